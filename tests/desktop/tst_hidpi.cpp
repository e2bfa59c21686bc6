// SPDX-License-Identifier: MIT
// The main window and the icons at 200 %: run with QT_SCALE_FACTOR=2.
#include "unit1.h"

#include "backend.h"
#include "canvas.h"
#include "fakeexecplatform.h"
#include "faketimesource.h"
#include "qtpeer.h"
#include "settings.h"
#include "tapplication.h"
#include "tgauge.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyle>
#include <QTest>
#include <QTimer>

class TestHiDpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void analogWindowIsDrawnAtTwice();
    void iconsHaveTwiceThePixels();
    void errorBoxStopSignHasTwiceThePixels();

private:
    TApplication m_application;
};

void TestHiDpi::initTestCase()
{
    ResetSharedSettings();
    m_application.SetTitle("Tavrin");
    TApplication::SetErrorBoxFunction([](const std::string&, const std::string& message) { QFAIL(message.c_str()); });
}

void TestHiDpi::analogWindowIsDrawnAtTwice()
{
    FakeTimeSource clock({ 2026, 12, 15, 12, 0, 0, 5 }); // beat 500: the right half is filled
    FakeExecPlatform launcher;
    TForm1 form(clock, launcher);
    form.Timer1Timer();
    form.Mode21Click();
    form.Show();
    QWidget* window = QtWidget(&form);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->devicePixelRatio(), 2.0);

    // The layout is the designed one in logical pixels, so every device size is exactly double.
    QCOMPARE(window->frameGeometry().height(), 208);
    QCOMPARE(window->width(), 122);
    const QImage image = window->grab().toImage();
    QCOMPARE(image.size(), window->size() * 2);

    // The dial sits at (32, 98), 57 x 57: in device pixels its disc starts at (64, 196). Across the
    // middle the outline, one logical pixel wide, is two device pixels of ink with paper inside.
    const QPoint face(64, 196);
    const int middle = face.y() + 57;
    QVERIFY2(qGray(image.pixel(face.x() - 1, middle)) > 128, "window left of the disc");
    QVERIFY2(qGray(image.pixel(face.x(), middle)) < 64, "outline");
    QVERIFY2(qGray(image.pixel(face.x() + 1, middle)) < 64, "outline");
    QCOMPARE(QColor(image.pixel(face.x() + 4, middle)), QColor(Qt::white));

    // Drawn at device resolution, not a 1x picture blown up: in a blown-up picture every aligned 2 x 2
    // block is one colour. And the round edge is antialiased: it has shades between ink and paper.
    int detailedBlocks = 0;
    int shades = 0;
    for (int y = face.y(); y < face.y() + 114; y += 2) {
        for (int x = face.x(); x < face.x() + 114; x += 2) {
            const QRgb corner = image.pixel(x, y);
            if (image.pixel(x + 1, y) != corner || image.pixel(x, y + 1) != corner
                || image.pixel(x + 1, y + 1) != corner) {
                ++detailedBlocks;
            }
            for (const QPoint& p : { QPoint(x, y), QPoint(x + 1, y), QPoint(x, y + 1), QPoint(x + 1, y + 1) }) {
                const int gray = qGray(image.pixel(p));
                shades += gray > 48 && gray < 208 ? 1 : 0;
            }
        }
    }
    QVERIFY2(detailedBlocks > 50, qPrintable(QString::number(detailedBlocks)));
    QVERIFY2(shades > 50, qPrintable(QString::number(shades)));
}

void TestHiDpi::iconsHaveTwiceThePixels()
{
    // The globe comes from the PNG drawn for the device size, not a smaller one scaled up.
    const QPixmap globe = GlobeIcon().pixmap(QSize(16, 16), 2.0);
    QCOMPARE(globe.devicePixelRatio(), 2.0);
    QImage pixels = globe.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    pixels.setDevicePixelRatio(1.0);
    QCOMPARE(pixels, QImage(QStringLiteral(":/tavrin-32.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied));

    // The OK tick is drawn at the device size.
    const QPixmap tick = CheckMarkGlyph().pixmap(QSize(14, 14), 2.0);
    QCOMPARE(tick.size(), QSize(28, 28));
    QCOMPARE(tick.devicePixelRatio(), 2.0);
}

void TestHiDpi::errorBoxStopSignHasTwiceThePixels()
{
    QPixmap icon;
    int iconSize = 0;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        icon = box->iconPixmap();
        iconSize = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
        box->accept();
    });
    Backend::ShowErrorBox("Tavrin", "'abc' ist kein g\xc3\xbcltiger Integerwert.");

    QVERIFY(iconSize > 0);
    QCOMPARE(icon.devicePixelRatio(), 2.0);
    QCOMPARE(icon.size(), QSize(iconSize, iconSize) * 2);
    // Drawn at the device size, not a smaller picture blown up, in which every aligned 2 x 2 block of
    // pixels is one colour.
    const QImage pixels = icon.toImage();
    int detailedBlocks = 0;
    for (int y = 0; y + 1 < pixels.height(); y += 2) {
        for (int x = 0; x + 1 < pixels.width(); x += 2) {
            const QRgb corner = pixels.pixel(x, y);
            if (pixels.pixel(x + 1, y) != corner || pixels.pixel(x, y + 1) != corner
                || pixels.pixel(x + 1, y + 1) != corner) {
                ++detailedBlocks;
            }
        }
    }
    QVERIFY2(detailedBlocks > iconSize, qPrintable(QString::number(detailedBlocks)));
}

QTEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
