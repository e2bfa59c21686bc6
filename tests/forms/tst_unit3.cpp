// SPDX-License-Identifier: MIT
#include "unit3.h"

#include "fakeexecplatform.h"
#include "qthelpers.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "timage.h"
#include "tlabel.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <memory>

// Exercises TForm3, the about box: its links and logo, its OK button and the way its window is
// placed and sized. Mouse events go to the real Qt widgets, while a fake launcher records what
// would have been opened and a replaced error box function records messages. init creates a new
// launcher and form for each test, and the form must go before the launcher it was given. Tests
// with mouse input call showForm first, then read the launcher's lists, the recorded boxes or the
// widgets' colours and geometry.
class TestUnit3 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void window();
    void clickOpensAddress_data();
    void clickOpensAddress();
    void otherReleasesOpenNothing_data();
    void otherReleasesOpenNothing();
    void pointerMarksLinkForGood_data();
    void pointerMarksLinkForGood();
    void launcherErrorShowsBoxAndSkipsRelease_data();
    void launcherErrorShowsBoxAndSkipsRelease();
    void okAndEnterHide();
    void centredOnlyOnFirstShowingAndKeepsTheUsersSize();
    void cannotBeMadeSmallerThanDesigned();

private:
    TControl* component(const QString& name) const;
    QWidget* control(const QString& name) const;
    void showForm();
    QSize outerSize() const;

    TApplication m_application;
    QStringList m_boxes;
    // Declared before the form so that it is destroyed after it.
    std::unique_ptr<FakeExecPlatform> m_launcher;
    std::unique_ptr<TForm3> m_form;
};

namespace {

const QColor Navy(0x00, 0x00, 0x80);
const QColor Red(0xFF, 0x00, 0x00);

// The four text links and the logo; the data functions below build their rows from these names,
// which must match the component names in the form.
const char* const Clickables[] = { "Label6", "Label7", "Label8", "Label12", "Image1" };

// Reads the palette role that a label draws its text with, so a colour change made through the
// palette shows up here.
QColor textColor(const QWidget* control)
{
    return control->palette().color(QPalette::WindowText);
}

// Delivers the move straight to the widget and returns once it is handled. No button is set, so it
// is a plain hover, and the result does not depend on where the real pointer is.
void sendMove(QWidget* target, const QPoint& local)
{
    QMouseEvent move(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

} // namespace

void TestUnit3::initTestCase()
{
    m_application.SetTitle("Tavrin");
}

void TestUnit3::init()
{
    m_boxes.clear();
    // Replaces the modal box, which would otherwise block the test until somebody closed it. Only
    // the message is kept, not the first argument.
    TApplication::SetErrorBoxFunction(
        [this](const std::string&, const std::string& message) { m_boxes << QString::fromStdString(message); });
    m_launcher = std::make_unique<FakeExecPlatform>();
    m_form = std::make_unique<TForm3>(*m_launcher);
    Form3 = m_form.get();
}

void TestUnit3::cleanup()
{
    m_form.reset();
    // Destroying the form must clear the global, or Form3 would point at freed memory between
    // tests.
    QVERIFY(!Form3);
    m_launcher.reset();
    TApplication::ResetErrorBoxFunction();
}

// Finds a control by its component name. The cast gives null both for an unknown name and for a
// component that is not a control; either one aborts the run, so callers need no null check.
TControl* TestUnit3::component(const QString& name) const
{
    auto* found = dynamic_cast<TControl*>(m_form->FindComponent(name.toStdString()));
    if (!found) {
        qFatal("no control %s", qPrintable(name));
    }
    return found;
}

QWidget* TestUnit3::control(const QString& name) const
{
    return QtWidget(component(name));
}

// A failed QVERIFY leaves only this helper: the calling test is marked as failed but carries on.
void TestUnit3::showForm()
{
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(QtWidget(m_form.get())));
}

// The designed outer size, grown with the layout where the font runs wider than the design's.
QSize TestUnit3::outerSize() const
{
    const double factor = m_form->ScaleFactor();
    // Rounds to the nearest pixel: a factor of 1 gives 457 x 192, a factor of 1.25 gives 571 x
    // 240.
    return { int(std::lround(457 * factor)), int(std::lround(192 * factor)) };
}

void TestUnit3::window()
{
    TForm3& form = *m_form;
    QWidget* window = QtWidget(&form);
    QCOMPARE(text(&form), QStringLiteral("About Tavrin 1.0"));
    QCOMPARE(window->windowTitle(), QStringLiteral("About Tavrin 1.0"));
    QVERIFY(window->minimumSize() != window->maximumSize()); // the user may resize it
    QVERIFY(window->windowFlags().testFlag(Qt::Tool));
    QCOMPARE(window->font(), QtFormFont());
    QCOMPARE(form.DefaultButton(), form.BitBtn1);
    QCOMPARE(textColor(QtWidget(form.Label11)), Red);
    QCOMPARE(form.Image1->PictureSize(), (TSize { 71, 41 }));

    showForm();
    // The designed size is the outer one: without a window manager there is no frame to take off.
    QCOMPARE(window->frameGeometry().size(), outerSize());
    // Every link shows the whole address it stands for.
    for (const TLabel* link : { form.Label6, form.Label7, form.Label8, form.Label12 }) {
        // Compares the width the text needs with the scaled width of its label, so a wider font
        // that cuts off an address fails here and names the link.
        QVERIFY2(link->ContentExtent().Width <= link->ScaledBounds().Width(), qPrintable(text(link)));
    }
    QCOMPARE(form.TabChain().front(), form.BitBtn1);
    QCOMPARE(window->focusWidget(), QtWidget(form.BitBtn1));
}

// The address cannot be derived from the caption: the homepage adds "/index.html", the mail link
// adds "mailto:", and the logo has no caption but shares the sponsor's address.
void TestUnit3::clickOpensAddress_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("address");

    QTest::newRow("homepage") << "Label6"
                              << "https://tavrin.example.org" << QByteArray("https://tavrin.example.org/index.html");
    QTest::newRow("mail") << "Label7"
                          << "tavrin@example.org" << QByteArray("mailto:tavrin@example.org");
    QTest::newRow("internet time") << "Label8"
                                   << "https://beat.example" << QByteArray("https://beat.example");
    QTest::newRow("sponsor") << "Label12"
                             << "https://sponsor.example" << QByteArray("https://sponsor.example");
    QTest::newRow("sponsor logo") << "Image1" << QString() << QByteArray("https://sponsor.example");
}

void TestUnit3::clickOpensAddress()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, address);
    const TControl* clickable = component(name);
    QTEST(text(clickable), "caption");
    // The logo has no caption and so no link colour to check.
    if (!clickable->Caption().empty()) {
        QCOMPARE(textColor(QtWidget(clickable)), Navy);
    }
    showForm();

    QTest::mouseClick(QtWidget(clickable), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));

    // The size is checked before front() is called, which needs a list that is not empty.
    QCOMPARE(m_launcher->shellExRequests.size(), std::size_t { 1 });
    const auto& request = m_launcher->shellExRequests.front();
    QCOMPARE(request.wnd, Application->Handle());
    QCOMPARE(request.verb, std::string("open"));
    QCOMPARE(request.file, address.toStdString());
    QCOMPARE(request.params, std::string());
    QCOMPARE(request.dir, std::string("c:\\"));
    QCOMPARE(request.show, 5);
    QCOMPARE(m_launcher->launchedHandles.size(), std::size_t { 1 });
    // Each handle a launch hands out has to be closed again; equal lists mean none is left open
    // and none is closed twice.
    QCOMPARE(m_launcher->closedHandles, m_launcher->launchedHandles);
    QVERIFY(m_boxes.isEmpty());
}

// Two rows for each clickable: a right click in place, and a left press that is released at x =
// -4, just outside the left edge.
void TestUnit3::otherReleasesOpenNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("release");

    for (const char* name : Clickables) {
        QTest::addRow("%s right button", name) << name << int(Qt::RightButton) << QPoint(3, 3);
        QTest::addRow("%s dragged off", name) << name << int(Qt::LeftButton) << QPoint(-4, 3);
    }
}

void TestUnit3::otherReleasesOpenNothing()
{
    QFETCH(QString, name);
    QFETCH(int, button);
    QFETCH(QPoint, release);
    showForm();
    QWidget* target = control(name);
    const auto mouseButton = static_cast<Qt::MouseButton>(button);
    // Press and release go to the same widget even when the release lies outside it, as Qt does
    // for a widget that holds the mouse. The control itself must therefore check the position.
    QTest::mousePress(target, mouseButton, Qt::NoModifier, QPoint(3, 3));
    QTest::mouseRelease(target, mouseButton, Qt::NoModifier, release);
    QVERIFY(m_launcher->shellExRequests.empty());
    QVERIFY(m_boxes.isEmpty());
}

void TestUnit3::pointerMarksLinkForGood_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("marked");

    for (const char* name : Clickables) {
        // The logo is the exception: hovering over it changes no colour.
        QTest::newRow(name) << name << (QByteArray(name) != "Image1");
    }
}

void TestUnit3::pointerMarksLinkForGood()
{
    QFETCH(QString, name);
    QFETCH(bool, marked);
    showForm();
    // Colours are taken before the pointer moves, so the final loop can tell the one link that
    // changed from the others that must not.
    QMap<QString, QColor> before;
    for (const char* other : Clickables) {
        before[QLatin1String(other)] = textColor(control(QLatin1String(other)));
    }

    QWidget* target = control(name);
    QVERIFY(target->hasMouseTracking()); // moves without a pressed button must reach a link
    sendMove(target, QPoint(2, 2));
    // Hides and shows the form again to prove that the mark survives a new showing.
    click(m_form->BitBtn1);
    QVERIFY(!shown(m_form.get()));
    showForm();
    sendMove(QtWidget(m_form->Label9), QPoint(2, 2)); // leaving the link takes nothing back

    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // In the Label6 row only Label6 is expected in red and the others in their earlier colour;
        // in the Image1 row all five keep it.
        const QColor expected = marked && it.key() == name ? Red : it.value();
        QCOMPARE(textColor(control(it.key())), expected);
    }
    QVERIFY(m_launcher->shellExRequests.empty());
}

void TestUnit3::launcherErrorShowsBoxAndSkipsRelease_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("box");

    // The full stop is added only after a character that sorts above "." (so not after a quote).
    const QByteArray invalidType("Ungültiger Datentyp für ''");
    const QByteArray noAccess("Zugriff verweigert");
    // The quote is character 39 and the full stop 46, so nothing is added; the "t" of the second
    // message is 116, so it gets one.
    QTest::newRow("link, ends in quote") << "Label8" << invalidType << QString::fromUtf8(invalidType);
    QTest::newRow("logo, ends in letter") << "Image1" << noAccess << QStringLiteral("Zugriff verweigert.");
}

void TestUnit3::launcherErrorShowsBoxAndSkipsRelease()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, message);
    showForm();
    // Affects one launch only, which the second click below relies on.
    m_launcher->raiseOnNextLaunch(message.toStdString());

    QTest::mouseClick(control(name), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));

    // Joining the messages also checks their number: a second box would add a line break and a
    // further text.
    QTEST(m_boxes.join(QLatin1Char('\n')), "box");
    QCOMPARE(m_launcher->shellExRequests.size(), std::size_t { 1 });
    // A launch that raised gave no handle, so there must be nothing to close, although the request
    // itself was recorded.
    QVERIFY(m_launcher->closedHandles.empty());
    QVERIFY(shown(m_form.get()));

    // The next click launches again as usual.
    m_boxes.clear();
    QTest::mouseClick(control(name), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(m_launcher->closedHandles.size(), std::size_t { 1 });
}

void TestUnit3::okAndEnterHide()
{
    showForm();
    QTest::mouseClick(QtWidget(m_form->BitBtn1), Qt::LeftButton);
    QVERIFY(!shown(m_form.get()));
    // OK hides the form without destroying it, so the global stays valid for the next showing.
    QCOMPARE(Form3, m_form.get());

    showForm();
    QTest::keyClick(QtWidget(m_form->BitBtn1), Qt::Key_Return);
    QVERIFY(!shown(m_form.get()));
    QVERIFY(m_launcher->shellExRequests.empty());
}

void TestUnit3::centredOnlyOnFirstShowingAndKeepsTheUsersSize()
{
    showForm();
    const QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // The frame's size is only known once shown, so the first placement may be off by the frame width.
    QWidget* window = QtWidget(m_form.get());
    // Floating point rectangles are used because the centre of an integer QRect is rounded. The
    // available geometry leaves out areas such as task bars.
    const QPointF offCentre = QRectF(window->frameGeometry()).center() - QRectF(screen->availableGeometry()).center();
    QVERIFY2(qAbs(offCentre.x()) <= 3 && qAbs(offCentre.y()) <= 3,
             qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));

    // Moved and resized by the user: neither the menu on an open window nor a new showing undoes it.
    QCOMPARE(window->frameGeometry().size(), outerSize());
    // pos() includes the frame and size() does not, so each value is changed and compared with its
    // own kind.
    const QPoint moved = window->pos() + QPoint(-37, 23);
    const QSize resized = window->size() + QSize(40, 20);
    window->move(moved);
    window->resize(resized);
    // A window manager may apply the move and the resize later, hence the waiting comparisons.
    QTRY_COMPARE(window->pos(), moved);
    QTRY_COMPARE(window->size(), resized);
    // The window is still open here; showing it again must not centre or resize it.
    m_form->Show();
    QCOMPARE(window->size(), resized);
    click(m_form->BitBtn1);
    QVERIFY(!shown(m_form.get()));
    showForm();
    QCOMPARE(window->pos(), moved);
    QCOMPARE(window->size(), resized);
}

// Smaller than designed, OK and the logo would be cut off: the designed size is the least the user gets.
void TestUnit3::cannotBeMadeSmallerThanDesigned()
{
    showForm();
    QWidget* window = QtWidget(m_form.get());
    const QSize designed = window->size();
    QCOMPARE(window->minimumSize(), designed);
    // Qt limits a resize to the minimum size, so asking for 100 x 50 less must leave the window as
    // it was.
    window->resize(designed - QSize(100, 50));
    QCOMPARE(window->size(), designed);
}

QTEST_MAIN(TestUnit3)
#include "tst_unit3.moc"
