// SPDX-License-Identifier: MIT
// Every window as the user sees it: each text whole in its control, no control's visible part over
// another's, in every locale of the table. Registered twice, at 1x and at 2x.
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"

#include "fakeexecplatform.h"
#include "faketimesource.h"
#include "qthelpers.h"
#include "settings.h"
#include "tgroupbox.h"
#include "tlabel.h"
#include "tradiobutton.h"
#include "windowrect.h"

#include <QScopeGuard>
#include <QStyle>
#include <QTest>
#include <QtMath>

#include <memory>

namespace {

// How far into a label, in logical pixels from its left edge, its text leaves ink.
int inkRightEdge(QWidget& label)
{
    const QImage image = label.grab().toImage();
    const QRgb ground = label.palette().color(label.backgroundRole()).rgb();
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != ground) {
                return qCeil((x + 1) / image.devicePixelRatio());
            }
        }
    }
    return 0;
}

// Where a control draws something, in window coordinates. A group box only owns its caption (the
// controls inside its frame are meant to lie there); a label only its text; a radio button without a
// caption only its circle.
TRect visiblePart(const TControl& control)
{
    TRect box = BoundsInWindow(control);
    const TSize content = control.ContentExtent();
    if (dynamic_cast<const TLabel*>(&control)) {
        // Qt may set a text at the right of its box (one that starts in a right-to-left script, any in a
        // right-to-left layout): the pixels tell which side it went to.
        if (inkRightEdge(*QtWidget(&control)) > content.Width) {
            box.Left = box.Right - content.Width;
        }
        box.Right = box.Left + content.Width;
        box.Bottom = box.Top + content.Height;
    } else if (dynamic_cast<const TGroupBox*>(&control)) {
        box.Right = box.Left + content.Width;
        box.Bottom = box.Top + QtWidget(&control)->fontMetrics().height();
    } else if (dynamic_cast<const TRadioButton*>(&control) && control.Caption().empty()) {
        const QWidget* widget = QtWidget(&control);
        box.Right = box.Left + widget->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, widget);
    }
    return box;
}

void collect(const TWinControl& parent, std::vector<const TControl*>& controls)
{
    for (const TControl* control : parent.Controls()) {
        if (!control->Visible()) {
            continue;
        }
        controls.push_back(control);
        if (const auto* container = dynamic_cast<const TWinControl*>(control)) {
            collect(*container, controls);
        }
    }
}

QString describe(const TControl& control)
{
    return QString::fromStdString(control.Name() + " \"" + control.Caption() + "\"");
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void everyTextWholeNothingOverlaps_data();
    void everyTextWholeNothingOverlaps();
    void captionsAndFrames();

private:
    TApplication m_application;
};

void TestLayout::initTestCase()
{
    m_application.SetTitle("Tavrin");
    TApplication::SetErrorBoxFunction([](const std::string&, const std::string& message) { QFAIL(message.c_str()); });
}

void TestLayout::cleanup()
{
    useLocale(QLocale::c());
}

void TestLayout::everyTextWholeNothingOverlaps_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("form");
    const QStringList locales { "C",     "en_US", "en_GB", "de_DE", "fi_FI", "fr_CA", "bg_BG",
                                "ko_KR", "zh_CN", "ar_EG", "he_IL", "fa_IR", "ja_JP" };
    for (const QString& locale : locales) {
        // A desktop in a right-to-left language may lay every program out from the right.
        const bool rightToLeft = QLocale(locale).textDirection() == Qt::RightToLeft;
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            if (direction == Qt::RightToLeft && !rightToLeft) {
                continue;
            }
            for (int form = 1; form <= 4; ++form) {
                QTest::addRow("%s%s/Form%d", qPrintable(locale), direction == Qt::RightToLeft ? "/rtl" : "", form)
                    << locale << direction << form;
            }
        }
    }
}

void TestLayout::everyTextWholeNothingOverlaps()
{
    QFETCH(QString, locale);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, form);
    useLocale(QLocale(locale));
    QGuiApplication::setLayoutDirection(direction);
    const auto leftToRight = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
    ResetSharedSettings();
    // The widest texts of a day: the last beat, a two-digit 12-hour time, a two-digit day and month.
    FakeTimeSource clock({ 2026, 12, 31, 23, 59, 59, 5 });
    FakeExecPlatform launcher;
    std::unique_ptr<TForm> window;
    switch (form) {
    case 1: {
        auto main = std::make_unique<TForm1>(clock, launcher);
        main->Mode21Click(); // the dial and its marks too
        BellOn = true; // and the red dot
        main->Timer1Timer();
        window = std::move(main);
        break;
    }
    case 2:
        window = std::make_unique<TForm2>();
        break;
    case 3:
        window = std::make_unique<TForm3>(launcher);
        break;
    default:
        window = std::make_unique<TForm4>();
        break;
    }
    window->Show();
    QVERIFY(QTest::qWaitForWindowExposed(QtWidget(window.get())));
    const TSize client = window->ClientSizePixels();

    std::vector<const TControl*> controls;
    collect(*window, controls);
    QVERIFY(controls.size() >= 4);
    for (const TControl* control : controls) {
        const TRect box = control->ScaledBounds();
        const TRect shown = visiblePart(*control);
        if (control->SizedToContent()) {
            const TSize content = control->ContentExtent();
            QVERIFY2(content.Width <= box.Width(), qPrintable(describe(*control) + " is cut off"));
            QVERIFY2(content.Height <= box.Height(), qPrintable(describe(*control) + " is cut off below"));
        }
        QVERIFY2(shown.Right <= client.Width && shown.Bottom <= client.Height,
                 qPrintable(describe(*control) + " leaves the window"));
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            QVERIFY2(!visiblePart(*controls[i]).Intersects(visiblePart(*controls[j])),
                     qPrintable(describe(*controls[i]) + " overlaps " + describe(*controls[j])));
        }
    }
    // The proportions stay the designed ones: one factor for both directions, no wider than needed.
    QVERIFY(window->ScaleFactor() >= 1.0 && window->ScaleFactor() < 1.25);
    if (form == 1) {
        QCOMPARE(window->ScaleFactor(), 1.0); // the main window's texts fit its designed 122 pixels
        QCOMPARE(client.Width, 122);
    }
}

// Each window's title is its caption and nothing more, and each is a tool window: a close button only.
void TestLayout::captionsAndFrames()
{
    FakeTimeSource clock;
    FakeExecPlatform launcher;
    TForm1 form1(clock, launcher);
    TForm2 form2;
    TForm3 form3(launcher);
    TForm4 form4;
    const std::vector<std::pair<const TForm*, QString>> windows {
        { &form1, "Tavrin 1.0" }, { &form2, "BMT" }, { &form3, "About Tavrin 1.0" }, { &form4, "Bell" }
    };
    for (const auto& [form, caption] : windows) {
        const QWidget* window = QtWidget(form);
        QCOMPARE(window->windowTitle(), caption);
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags.testFlag(Qt::Tool));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    }
    // The platform would add an application display name to every title.
    QVERIFY(QGuiApplication::applicationDisplayName() != QStringLiteral("Tavrin"));
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
