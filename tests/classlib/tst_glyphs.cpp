// SPDX-License-Identifier: MIT
#include "canvas.h"

#include <QTest>

namespace {
// Checks the check mark and globe pictures by probing their pixels, without any stored reference
// image. The check mark is drawn at several sizes and ratios, and census() sorts its opaque pixels
// so that the tests can ask for enough green, or for none when the glyph is disabled. The globe
// icon is asked for each expected size in turn and probed at one corner and at its centre.
struct PixelCensus
{
    int green = 0; // opaque, clearly green
    int grey = 0; // opaque, no colour cast
};

PixelCensus census(const QImage& image)
{
    PixelCensus result;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 255) {
                continue;
            }
            // Green must lead both other channels by more than 40, while grey needs neighbouring
            // channels less than 8 apart. A pixel like (100, 135, 90) meets neither condition and
            // is counted nowhere.
            if (c.green() > c.red() + 40 && c.green() > c.blue() + 40) {
                ++result.green;
            } else if (std::abs(c.red() - c.green()) < 8 && std::abs(c.green() - c.blue()) < 8) {
                ++result.grey;
            }
        }
    }
    return result;
}
} // namespace

class TestGlyphs : public QObject
{
    Q_OBJECT

private slots:
    void checkMarkAtEachScale_data();
    void checkMarkAtEachScale();
    void checkMarkDisabledIsGrey();
    void globeIconHasEverySize();
};

void TestGlyphs::checkMarkAtEachScale_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<qreal>("ratio");

    QTest::newRow("14 @1x") << 14 << 1.0;
    QTest::newRow("16 @1x") << 16 << 1.0;
    QTest::newRow("16 @2x") << 16 << 2.0;
    // 48 * 1.5 gives 72, a whole number of device pixels, so the size comparison involves no
    // rounding.
    QTest::newRow("48 @1.5x") << 48 << 1.5;
}

void TestGlyphs::checkMarkAtEachScale()
{
    QFETCH(int, side);
    QFETCH(qreal, ratio);

    const QPixmap pixmap = CheckMarkGlyph().pixmap(QSize(side, side), ratio);
    const QImage image = pixmap.toImage();
    // Drawn for the device pixels asked for, not a 1x picture stretched.
    QCOMPARE(image.size(), QSize(side, side) * ratio);
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    // At least one row's worth of green, so the bar rises with the device size: 16 pixels for 16
    // @1x, 32 for 16 @2x.
    QVERIFY(census(image).green >= image.width());
}

void TestGlyphs::checkMarkDisabledIsGrey()
{
    const QImage image = CheckMarkGlyph().pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
    const PixelCensus pixels = census(image);
    QCOMPARE(pixels.green, 0);
    QVERIFY(pixels.grey >= 16);
}

void TestGlyphs::globeIconHasEverySize()
{
    const QIcon icon = GlobeIcon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (const int side : { 16, 32, 48, 64, 128, 256 }) {
        QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
        // Each entry must load: a missing resource only shows when the pixmap is asked for.
        const QImage image = icon.pixmap(QSize(side, side), 1.0).toImage();
        QCOMPARE(image.size(), QSize(side, side));
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0); // round globe, transparent corners
        const QColor centre = image.pixelColor(side / 2, side / 2);
        QCOMPARE(centre.alpha(), 255);
        QVERIFY(centre.blue() > centre.red() || centre.green() > centre.red());
    }
}

QTEST_MAIN(TestGlyphs)
#include "tst_glyphs.moc"
