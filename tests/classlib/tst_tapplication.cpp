// SPDX-License-Identifier: MIT
#include "sysutils.h"
#include "tapplication.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

// Checks how exceptions become error boxes: the text made from a message, the routing of whatever
// a protected action throws, and the real modal box. The routing test replaces the static box
// function with a recorder, which cleanup() takes out again. The tests of the real box must queue
// a zero timer before calling HandleException(), because that call returns only when the box is
// closed; the timer's lambda then runs inside the box's event loop, reads the box and closes it.
class TestTApplication : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void fullStop_data();
    void fullStop();
    void protectRoutesEveryErrorToTheBox();
    void boxIsModalStopBoxAndTimersRunOn();
    void longMessageStillFitsTheScreen();
};

void TestTApplication::cleanup()
{
    // Runs after every test function and data row, failed ones included. Without it the static
    // function would keep a lambda that refers to a finished test's local list.
    TApplication::ResetErrorBoxFunction();
}

void TestTApplication::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // The last character decides: a full stop is added if it sorts after '.' (0x2E). Blank (0x20),
    // quote (0x27) and comma (0x2C) come before it, '7' (0x37) and the letters after it.
    QTest::newRow("letter") << "'x' ist kein gültiger Integerwert"
                            << "'x' ist kein gültiger Integerwert.";
    QTest::newRow("quote sorts before") << "Ungültiger Datentyp für ''"
                                        << "Ungültiger Datentyp für ''";
    QTest::newRow("full stop kept") << "machen."
                                    << "machen.";
    QTest::newRow("blank sorts before") << "end "
                                        << "end ";
    QTest::newRow("comma sorts before") << "a,"
                                        << "a,";
    QTest::newRow("digit sorts after") << "7"
                                       << "7.";
    // In UTF-8 this text ends in the byte 0xA4, which sorts after 0x2E only if it is compared as
    // an unsigned value.
    QTest::newRow("non-ASCII sorts after") << QString::fromUtf8("ä") << QString::fromUtf8("ä.");
    QTest::newRow("empty") << ""
                           << "";
}

void TestTApplication::fullStop()
{
    QFETCH(QString, message);
    QTEST(QString::fromStdString(TApplication::MessageFor(std::make_exception_ptr(Exception(message.toStdString())))),
          "shown");
}

void TestTApplication::protectRoutesEveryErrorToTheBox()
{
    TApplication application;
    application.SetTitle("Tavrin");
    QStringList boxes;
    TApplication::SetErrorBoxFunction([&boxes](const std::string& caption, const std::string& message) {
        boxes << QString::fromStdString(caption + '|' + message);
    });
    application.Protect([] { throw EConvertError("'' ist kein gültiger Integerwert"); });
    application.Protect([] { throw std::runtime_error("plain"); });
    // A thrown int carries no message at all, so the general text "Unbekannter Fehler" is expected
    // for it.
    application.Protect([] { throw 42; });
    bool ran = false;
    // An action that throws nothing must run to its end and add no fourth entry to the list.
    application.Protect([&ran] { ran = true; });
    QVERIFY(ran);
    QCOMPARE(
        boxes,
        QStringList({ "Tavrin|'' ist kein gültiger Integerwert.", "Tavrin|plain.", "Tavrin|Unbekannter Fehler." }));
}

// The box blocks our windows but its own loop keeps delivering timer events, so a clock behind it runs on.
void TestTApplication::boxIsModalStopBoxAndTimersRunOn()
{
    TApplication application;
    application.SetTitle("Tavrin");
    QWidget window;
    window.show();
    int ticks = 0;
    QTimer clock;
    connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
    clock.start(10);

    QString caption, text;
    Qt::WindowModality modality = Qt::NonModal;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    int ticksWhileOpen = 0;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        caption = box->windowTitle();
        text = box->text();
        modality = box->windowModality();
        icon = box->icon();
        buttons = int(box->buttons().size());
        // Counted from here, with the box already open, so ticks from before it cannot satisfy the
        // check.
        const int before = ticks;
        QTRY_VERIFY(ticks > before + 2);
        ticksWhileOpen = ticks - before;
        // Ends the box's loop; only then does HandleException() below return and the comparisons
        // run.
        box->button(QMessageBox::Ok)->click();
    });
    application.HandleException(std::make_exception_ptr(Exception("'5 ' ist kein gültiger Integerwert")));
    QCOMPARE(caption, QStringLiteral("Tavrin"));
    QCOMPARE(text, QStringLiteral("'5 ' ist kein gültiger Integerwert."));
    QCOMPARE(modality, Qt::ApplicationModal);
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
    QVERIFY(ticksWhileOpen > 2);
}

void TestTApplication::longMessageStillFitsTheScreen()
{
    TApplication application;
    // A default QSize is invalid, which lets isValid() below tell whether the lambda ever measured
    // a box.
    QSize boxSize;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        boxSize = box->frameGeometry().size();
        box->accept();
    });
    // One run of 10000 letters has no blank at which a line could be broken, the hard case for
    // keeping the box narrow.
    const std::string text(10000, 'x');
    application.HandleException(std::make_exception_ptr(Exception("'" + text + "' ist kein gültiger Integerwert")));
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    QVERIFY(boxSize.isValid());
    QVERIFY2(boxSize.width() <= screen.width() && boxSize.height() <= screen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(boxSize.width()).arg(boxSize.height())));
}

QTEST_MAIN(TestTApplication)
#include "tst_tapplication.moc"
