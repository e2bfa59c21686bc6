// SPDX-License-Identifier: MIT
#include "tshape.h"

#include "qthelpers.h"
#include "tform.h"

#include <QTest>

namespace {

enum class Setter { Shape, Brush, Pen };
} // namespace

class TestTShape : public QObject
{
    Q_OBJECT

private slots:
    void settersRepaintOnlyOnChange_data();
    void settersRepaintOnlyOnChange();
    void rendering_data();
    void rendering();
};

void TestTShape::settersRepaintOnlyOnChange_data()
{
    QTest::addColumn<int>("setter");
    QTest::newRow("shape") << int(Setter::Shape);
    QTest::newRow("brush colour") << int(Setter::Brush);
    QTest::newRow("pen colour") << int(Setter::Pen);
}

// A setter repaints when the value changes and not when it is set again: the dot is set every second.
void TestTShape::settersRepaintOnlyOnChange()
{
    QFETCH(int, setter);
    // A sibling in the same window: its repaint is flushed together with any pending repaint of the
    // shape, so once it has painted, a shape that asked for a repaint has painted too.
    TForm window;
    window.SetClientSize(40, 20);
    auto* shape = Designed(new TShape(&window), "shape", 0, 0, 10, 10);
    auto* sentinel = new QWidget(QtWidget(&window));
    sentinel->setGeometry(20, 0, 10, 10);
    const auto* shapePaints = new PaintCounter(QtWidget(shape));
    const auto* sentinelPaints = new PaintCounter(sentinel);
    window.Show();
    QVERIFY(QTest::qWaitForWindowExposed(QtWidget(&window)));
    QTRY_VERIFY(shapePaints->count > 0 && sentinelPaints->count > 0);

    const auto set = [&] {
        switch (Setter(setter)) {
        case Setter::Shape:
            shape->SetShape(TShape::Kind::Circle);
            break;
        case Setter::Brush:
            shape->SetBrushColor(clRed);
            break;
        case Setter::Pen:
            shape->SetPenColor(clRed);
            break;
        }
    };
    for (const bool changes : { true, false }) {
        const int shapeBefore = shapePaints->count;
        const int sentinelBefore = sentinelPaints->count;
        set();
        sentinel->update();
        QTRY_VERIFY(sentinelPaints->count > sentinelBefore);
        QCOMPARE(shapePaints->count > shapeBefore, changes);
    }
}

void TestTShape::rendering_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("expected");

    const QColor window(Qt::white);
    const QColor brush(Qt::yellow);
    const QColor pen(Qt::blue);

    // The alarm light: a 10 x 10 circle.
    QTest::newRow("circle: centre") << int(TShape::Kind::Circle) << QSize(10, 10) << QPoint(5, 5) << brush;
    QTest::newRow("circle: corner") << int(TShape::Kind::Circle) << QSize(10, 10) << QPoint(0, 0) << window;
    // In a wide widget a circle stays round and centred, an ellipse stretches.
    QTest::newRow("wide circle: left end") << int(TShape::Kind::Circle) << QSize(20, 10) << QPoint(2, 5) << window;
    QTest::newRow("wide circle: centre") << int(TShape::Kind::Circle) << QSize(20, 10) << QPoint(10, 5) << brush;
    QTest::newRow("wide ellipse: left end") << int(TShape::Kind::Ellipse) << QSize(20, 10) << QPoint(2, 5) << brush;
    QTest::newRow("rectangle: corner") << int(TShape::Kind::Rectangle) << QSize(20, 10) << QPoint(0, 0) << pen;
    QTest::newRow("rectangle: far corner") << int(TShape::Kind::Rectangle) << QSize(20, 10) << QPoint(19, 9) << pen;
    QTest::newRow("rectangle: inside") << int(TShape::Kind::Rectangle) << QSize(20, 10) << QPoint(1, 1) << brush;
}

void TestTShape::rendering()
{
    QFETCH(int, kind);
    QFETCH(QSize, size);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, expected);

    TShape shape(nullptr);
    QWidget* widget = QtWidget(&shape);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    shape.SetShape(TShape::Kind(kind));
    shape.SetBrushColor(RGBColor(255, 255, 0));
    shape.SetPenColor(RGBColor(0, 0, 255));
    shape.SetBounds(0, 0, size.width(), size.height());
    const QImage image = widget->grab().toImage();
    QCOMPARE(image.pixelColor(pixel), expected);
}

QTEST_MAIN(TestTShape)
#include "tst_tshape.moc"
