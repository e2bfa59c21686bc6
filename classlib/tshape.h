// SPDX-License-Identifier: MIT
// A plain filled figure (rectangle, ellipse or circle) with an outline, drawn over its parent. Assistive
// technology sees a picture; what it means goes in the accessible name.
#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class TShape : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(Shape shape READ shape WRITE setShape NOTIFY shapeChanged)
    Q_PROPERTY(QColor brushColor READ brushColor WRITE setBrushColor NOTIFY brushColorChanged)
    Q_PROPERTY(QColor penColor READ penColor WRITE setPenColor NOTIFY penColorChanged)

public:
    enum class Shape {
        Rectangle, // fills the widget
        Ellipse, // touches all four sides
        Circle, // the largest circle centred in the widget
    };
    Q_ENUM(Shape)

    explicit TShape(QWidget* parent = nullptr);
    ~TShape() override;

    Shape shape() const;
    void setShape(Shape shape);
    QColor brushColor() const;
    void setBrushColor(const QColor& color);
    // The one-pixel outline.
    QColor penColor() const;
    void setPenColor(const QColor& color);

    QSize sizeHint() const override;

signals:
    void shapeChanged(TShape::Shape shape);
    void brushColorChanged(const QColor& color);
    void penColorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateOutline();

    Shape m_shape = Shape::Rectangle;
    QColor m_brushColor = Qt::white;
    QColor m_penColor = Qt::black;
    QRectF m_outline; // centre line of an ellipse's outline, in widget coordinates
};
