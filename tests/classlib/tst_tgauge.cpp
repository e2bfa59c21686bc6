// SPDX-License-Identifier: MIT
#include "tgauge.h"

#include "qthelpers.h"
#include "tform.h"

#include <QTest>

namespace {

// Checks a round gauge in three respects: the percentage it derives from progress and range, when
// it repaints, and which pixels it fills. The percentage is rounded down and held between 0 and
// 100, while the progress itself is kept as given. The repaint test counts paint events of a shown
// gauge, and the rendering test grabs a gauge that is never shown and looks at single pixels. This
// colour is given to that gauge's background, so that a pixel outside the disc can be told from
// ink and paper.
const QColor WindowColour(0x20, 0x80, 0x40);
} // namespace

class TestTGauge : public QObject
{
    Q_OBJECT

private slots:
    void percentFollowsProgress_data();
    void percentFollowsProgress();
    void rangeChangesMovePercent();
    void repaintsOnlyWhenPercentChanges_data();
    void repaintsOnlyWhenPercentChanges();
    void rendering_data();
    void rendering();
};

void TestTGauge::percentFollowsProgress_data()
{
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("percent");

    QTest::newRow("below range") << -5 << 0;
    QTest::newRow("far below range") << -4000 << 0;
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("under first step") << 9 << 0;
    QTest::newRow("first step") << 10 << 1;
    QTest::newRow("last step") << 990 << 99;
    // 999 of 1000 is 99.9 %, which is rounded down: 100 appears only once the maximum is reached.
    QTest::newRow("under full") << 999 << 99;
    QTest::newRow("full") << 1000 << 100;
    QTest::newRow("above range") << 1500 << 100;
}

void TestTGauge::percentFollowsProgress()
{
    QFETCH(int, progress);
    QFETCH(int, percent);

    TGauge gauge(nullptr);
    gauge.SetMaxValue(1000);
    gauge.SetProgress(progress);
    QCOMPARE(gauge.Progress(), progress); // kept as given, however far out of range
    QCOMPARE(gauge.Percent(), percent);
}

void TestTGauge::rangeChangesMovePercent()
{
    TGauge gauge(nullptr);
    gauge.SetMaxValue(1000);
    gauge.SetProgress(1500);
    QCOMPARE(gauge.Percent(), 100);
    // The out-of-range progress was kept, so a wider range shows it again.
    gauge.SetMaxValue(2000);
    // 1500 of 2000 is 75 %. Had the progress been cut to the old maximum of 1000, this would give
    // 50.
    QCOMPARE(gauge.Percent(), 75);
    gauge.SetMinValue(1000);
    // The percentage counts from the minimum: (1500 - 1000) / (2000 - 1000) is 50 %.
    QCOMPARE(gauge.Percent(), 50);
    gauge.SetMinValue(3000); // reversed range: nothing to fill
    QCOMPARE(gauge.Percent(), 0);
    QCOMPARE(gauge.Progress(), 1500);
}

void TestTGauge::repaintsOnlyWhenPercentChanges_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("repaint");

    QTest::newRow("within the first step") << 0 << 9 << false;
    QTest::newRow("onto the first step") << 0 << 10 << true;
    QTest::newRow("within a step") << 510 << 519 << false;
    // One unit of progress is enough if it crosses a step: 519 is still 51 %, 520 is 52 %.
    QTest::newRow("next step") << 519 << 520 << true;
    QTest::newRow("beyond full") << 1000 << 1500 << false;
    QTest::newRow("below empty") << -5 << 0 << false;
    QTest::newRow("back into range") << 1500 << 999 << true;
}

void TestTGauge::repaintsOnlyWhenPercentChanges()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, repaint);

    // A sibling in the same window: its repaint is flushed together with any pending repaint of
    // the gauge, so once it has painted, a gauge that asked for a repaint has painted too.
    TForm window;
    window.SetClientSize(80, 60);
    auto* gauge = Designed(new TGauge(&window), "gauge", 0, 0, 57, 57);
    gauge->SetMaxValue(1000);
    auto* sentinel = new QWidget(QtWidget(&window));
    // Starts at x = 60, clear of the gauge's 57 columns, so that updating the sentinel does not
    // itself call for painting the gauge.
    sentinel->setGeometry(60, 0, 10, 10);
    gauge->SetProgress(from);
    const auto* gaugePaints = new PaintCounter(QtWidget(gauge));
    const auto* sentinelPaints = new PaintCounter(sentinel);
    window.Show();
    QVERIFY(QTest::qWaitForWindowExposed(QtWidget(&window)));
    // Both first paints must be over before the counts are taken, or a late one would pass for the
    // effect of the new progress.
    QTRY_VERIFY(gaugePaints->count > 0 && sentinelPaints->count > 0);
    const int gaugeBefore = gaugePaints->count;
    const int sentinelBefore = sentinelPaints->count;

    // The gauge goes first: its repaint request, if any, must already be pending when the
    // sentinel's is flushed.
    gauge->SetProgress(to);
    sentinel->update();
    QTRY_VERIFY(sentinelPaints->count > sentinelBefore);
    QCOMPARE(gaugePaints->count > gaugeBefore, repaint);
}

void TestTGauge::rendering_data()
{
    QTest::addColumn<int>("progress");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("expected"); // "ink" (black), "paper" (white) or "window"

    // 57 x 57, so the centre is (28.5, 28.5) and the radius about 28.
    QTest::newRow("corner outside the disc") << 500 << QPoint(0, 0) << "window";
    QTest::newRow("outline at 12 o'clock") << 0 << QPoint(28, 0) << "ink";
    QTest::newRow("empty: centre") << 0 << QPoint(28, 28) << "paper";
    // Angles run clockwise from 12 o'clock. Pixel (33, 10) lies 5 right of and 18 above the
    // centre, at about 16 degrees, inside the 36 degrees that 10 % fills; (40, 20) lies at about
    // 56 degrees, outside at 10 % but inside at 25 %.
    QTest::newRow("10%: just right of 12") << 100 << QPoint(33, 10) << "ink";
    QTest::newRow("10%: just left of 12") << 100 << QPoint(23, 10) << "paper";
    QTest::newRow("10%: past 36 degrees") << 100 << QPoint(40, 20) << "paper";
    QTest::newRow("25%: upper right") << 250 << QPoint(40, 20) << "ink";
    QTest::newRow("25%: lower right") << 250 << QPoint(40, 36) << "paper";
    QTest::newRow("25%: left side") << 250 << QPoint(16, 28) << "paper";
    QTest::newRow("50%: right of centre, above") << 500 << QPoint(31, 24) << "ink";
    QTest::newRow("50%: right of centre, below") << 500 << QPoint(31, 33) << "ink";
    QTest::newRow("50%: left of centre") << 500 << QPoint(25, 28) << "paper";
    QTest::newRow("above range draws full") << 1500 << QPoint(16, 28) << "ink";
    QTest::newRow("below range draws empty") << -5 << QPoint(33, 10) << "paper";
}

void TestTGauge::rendering()
{
    QFETCH(int, progress);
    QFETCH(QPoint, pixel);
    QFETCH(QString, expected);

    TGauge gauge(nullptr);
    QWidget* widget = QtWidget(&gauge);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, WindowColour);
    widget->setPalette(palette);
    gauge.SetBounds(0, 0, 57, 57);
    gauge.SetMaxValue(1000);
    gauge.SetProgress(progress);
    const QImage image = widget->grab().toImage();
    // Also makes sure that one picture pixel is one widget pixel, as the coordinates in the rows
    // assume.
    QCOMPARE(image.size(), QSize(57, 57));

    const QColor colour = image.pixelColor(pixel);
    if (expected == QLatin1String("window")) {
        QCOMPARE(colour, WindowColour);
    } else if (expected == QLatin1String("ink")) {
        // Leaves room for smoothed edges yet still excludes the background, whose qGray() is 85.
        QVERIFY2(qGray(colour.rgb()) < 64, qPrintable(colour.name()));
    } else {
        QCOMPARE(colour, QColor(Qt::white));
    }
}

QTEST_MAIN(TestTGauge)
#include "tst_tgauge.moc"
