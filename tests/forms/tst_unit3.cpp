// SPDX-License-Identifier: MIT
#include "unit3.h"

#include "fakeexecplatform.h"
#include "tapplication.h"
#include "tbitbtn.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <memory>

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
    void centredOnlyOnFirstShowing();

private:
    QWidget* control(const QString& name) const;
    void showForm();

    TApplication m_application;
    QStringList m_boxes;
    std::unique_ptr<FakeExecPlatform> m_launcher;
    std::unique_ptr<TForm3> m_form;
};

namespace {

const QColor Navy(0x00, 0x00, 0x80);
const QColor Red(0xFF, 0x00, 0x00);

const char* const Clickables[] = { "Label6", "Label7", "Label8", "Label12", "Image1" };

QColor textColor(const QWidget* control)
{
    return control->palette().color(QPalette::WindowText);
}

void sendMove(QWidget* target, const QPoint& local)
{
    QMouseEvent move(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

} // namespace

void TestUnit3::initTestCase()
{
    m_application.setTitle(QStringLiteral("Tavrin"));
}

void TestUnit3::init()
{
    m_boxes.clear();
    TApplication::setErrorBoxFunction([this](const QString&, const QString& message) { m_boxes << message; });
    m_launcher = std::make_unique<FakeExecPlatform>();
    m_form = std::make_unique<TForm3>(*m_launcher);
    Form3 = m_form.get();
}

void TestUnit3::cleanup()
{
    m_form.reset();
    QVERIFY(!Form3);
    m_launcher.reset();
    TApplication::resetErrorBoxFunction();
}

QWidget* TestUnit3::control(const QString& name) const
{
    auto* found = m_form->findChild<QWidget*>(name);
    if (!found) {
        qFatal("no control %s", qPrintable(name));
    }
    return found;
}

void TestUnit3::showForm()
{
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestUnit3::window()
{
    TForm3& form = *m_form;
    QCOMPARE(form.windowTitle(), QStringLiteral("About Tavrin 1.0"));
    QCOMPARE(form.size(), QSize(457, 192));
    QVERIFY(form.minimumSize() != form.maximumSize()); // the user may resize it
    QVERIFY(form.windowFlags().testFlag(Qt::Tool));
    QCOMPARE(form.font(), TForm::formFont());
    QCOMPARE(form.defaultButton(), static_cast<QAbstractButton*>(form.BitBtn1));
    QCOMPARE(textColor(form.Label11), Red);
    QCOMPARE(form.Image1->pixmap().deviceIndependentSize(), QSizeF(71, 41));

    // The links keep their designed boxes: a long address is clipped, never widens its label.
    QCOMPARE(form.Label8->geometry(), QRect(232, 28, 115, 13));
    QVERIFY(form.Label8->fontMetrics().horizontalAdvance(form.Label8->text()) > form.Label8->width());

    showForm();
    QWidget* firstStop = &form;
    do {
        firstStop = firstStop->nextInFocusChain();
    } while (firstStop != &form && !(firstStop->focusPolicy() & Qt::TabFocus));
    QCOMPARE(firstStop, static_cast<QWidget*>(form.BitBtn1));
    QCOMPARE(form.focusWidget(), static_cast<QWidget*>(form.BitBtn1));
}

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
                                   << "https://en.wikipedia.org/wiki/Decimal_time"
                                   << QByteArray("https://en.wikipedia.org/wiki/Decimal_time");
    QTest::newRow("sponsor") << "Label12"
                             << "https://sponsor.example.org" << QByteArray("https://sponsor.example.org");
    QTest::newRow("sponsor logo") << "Image1" << QString() << QByteArray("https://sponsor.example.org");
}

void TestUnit3::clickOpensAddress()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, address);
    auto* label = qobject_cast<QLabel*>(control(name));
    QVERIFY(label);
    QTEST(label->text(), "caption");
    if (!label->text().isEmpty()) {
        QCOMPARE(textColor(label), Navy);
    }
    showForm();

    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));

    QCOMPARE(m_launcher->shellExRequests.size(), std::size_t { 1 });
    const auto& request = m_launcher->shellExRequests.front();
    QCOMPARE(request.wnd, Application->Handle());
    QCOMPARE(request.verb, std::string("open"));
    QCOMPARE(request.file, address.toStdString());
    QCOMPARE(request.params, std::string());
    QCOMPARE(request.dir, std::string("c:\\"));
    QCOMPARE(request.show, 5);
    QCOMPARE(m_launcher->launchedHandles.size(), std::size_t { 1 });
    QCOMPARE(m_launcher->closedHandles, m_launcher->launchedHandles);
    QVERIFY(m_boxes.isEmpty());
}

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
        QTest::newRow(name) << name << (QByteArray(name) != "Image1");
    }
}

void TestUnit3::pointerMarksLinkForGood()
{
    QFETCH(QString, name);
    QFETCH(bool, marked);
    showForm();
    QMap<QString, QColor> before;
    for (const char* other : Clickables) {
        before[QLatin1String(other)] = textColor(control(QLatin1String(other)));
    }

    QWidget* target = control(name);
    QCOMPARE(target->hasMouseTracking(), marked); // moves without a pressed button must reach a link
    sendMove(target, QPoint(2, 2));
    m_form->BitBtn1->click();
    QVERIFY(m_form->isHidden());
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    sendMove(m_form->Label9, QPoint(2, 2)); // leaving the link takes nothing back

    for (auto it = before.cbegin(); it != before.cend(); ++it) {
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
    QTest::newRow("link, ends in quote") << "Label8" << invalidType << QString::fromUtf8(invalidType);
    QTest::newRow("logo, ends in letter") << "Image1" << noAccess << QStringLiteral("Zugriff verweigert.");
}

void TestUnit3::launcherErrorShowsBoxAndSkipsRelease()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, message);
    showForm();
    m_launcher->raiseOnNextLaunch(message.toStdString());

    QTest::mouseClick(control(name), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));

    QTEST(m_boxes.join(QLatin1Char('\n')), "box");
    QCOMPARE(m_launcher->shellExRequests.size(), std::size_t { 1 });
    QVERIFY(m_launcher->closedHandles.empty());
    QVERIFY(m_form->isVisible());

    // The next click launches again as usual.
    m_boxes.clear();
    QTest::mouseClick(control(name), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(m_launcher->closedHandles.size(), std::size_t { 1 });
}

void TestUnit3::okAndEnterHide()
{
    showForm();
    QTest::mouseClick(m_form->BitBtn1, Qt::LeftButton);
    QVERIFY(m_form->isHidden());
    QCOMPARE(Form3, m_form.get());

    showForm();
    QTest::keyClick(m_form->BitBtn1, Qt::Key_Return);
    QVERIFY(m_form->isHidden());
    QVERIFY(m_launcher->shellExRequests.empty());
}

void TestUnit3::centredOnlyOnFirstShowing()
{
    showForm();
    const QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // The frame's size is only known once shown, so the first placement may be off by the frame width.
    const QPointF offCentre = QRectF(m_form->frameGeometry()).center() - QRectF(screen->availableGeometry()).center();
    QVERIFY2(qAbs(offCentre.x()) <= 3 && qAbs(offCentre.y()) <= 3,
             qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));

    const QPoint moved = m_form->pos() + QPoint(-37, 23);
    m_form->move(moved);
    QTRY_COMPARE(m_form->pos(), moved);
    m_form->BitBtn1->click();
    QVERIFY(m_form->isHidden());
    showForm();
    QCOMPARE(m_form->pos(), moved);
    QCOMPARE(m_form->size(), QSize(457, 192));
}

QTEST_MAIN(TestUnit3)
#include "tst_unit3.moc"
