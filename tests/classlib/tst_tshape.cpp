// SPDX-License-Identifier: MIT
#include "tshape.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

class TestTShape : public QObject
{
    Q_OBJECT

private slots:
    void settersNotifyOnlyOnChange_data();
    void settersNotifyOnlyOnChange();
    void rendering_data();
    void rendering();
};

void TestTShape::settersNotifyOnlyOnChange_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("shape") << QByteArray("shape") << QVariant::fromValue(TShape::Shape::Circle);
    QTest::newRow("brushColor") << QByteArray("brushColor") << QVariant(QColor(Qt::red));
    QTest::newRow("penColor") << QByteArray("penColor") << QVariant(QColor(Qt::red));
}

void TestTShape::settersNotifyOnlyOnChange()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);

    TShape shape;
    const QMetaProperty meta = shape.metaObject()->property(shape.metaObject()->indexOfProperty(property));
    QVERIFY(meta.hasNotifySignal());
    QSignalSpy spy(&shape, meta.notifySignal());
    QVERIFY(meta.write(&shape, value));
    QVERIFY(meta.write(&shape, value));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(meta.read(&shape), value);
}

void TestTShape::rendering_data()
{
    QTest::addColumn<TShape::Shape>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("expected");

    const QColor window(Qt::white);
    const QColor brush(Qt::yellow);
    const QColor pen(Qt::blue);

    // The alarm light: a 10 x 10 circle.
    QTest::newRow("circle: centre") << TShape::Shape::Circle << QSize(10, 10) << QPoint(5, 5) << brush;
    QTest::newRow("circle: corner") << TShape::Shape::Circle << QSize(10, 10) << QPoint(0, 0) << window;
    // In a wide widget a circle stays round and centred, an ellipse stretches.
    QTest::newRow("wide circle: left end") << TShape::Shape::Circle << QSize(20, 10) << QPoint(2, 5) << window;
    QTest::newRow("wide circle: centre") << TShape::Shape::Circle << QSize(20, 10) << QPoint(10, 5) << brush;
    QTest::newRow("wide ellipse: left end") << TShape::Shape::Ellipse << QSize(20, 10) << QPoint(2, 5) << brush;
    QTest::newRow("rectangle: corner") << TShape::Shape::Rectangle << QSize(20, 10) << QPoint(0, 0) << pen;
    QTest::newRow("rectangle: far corner") << TShape::Shape::Rectangle << QSize(20, 10) << QPoint(19, 9) << pen;
    QTest::newRow("rectangle: inside") << TShape::Shape::Rectangle << QSize(20, 10) << QPoint(1, 1) << brush;
}

void TestTShape::rendering()
{
    QFETCH(TShape::Shape, kind);
    QFETCH(QSize, size);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, expected);

    TShape shape;
    QPalette palette = shape.palette();
    palette.setColor(QPalette::Window, Qt::white);
    shape.setPalette(palette);
    shape.setShape(kind);
    shape.setBrushColor(Qt::yellow);
    shape.setPenColor(Qt::blue);
    shape.resize(size);
    const QImage image = shape.grab().toImage();
    QCOMPARE(image.pixelColor(pixel), expected);
}

QTEST_MAIN(TestTShape)
#include "tst_tshape.moc"
