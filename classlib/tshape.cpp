// SPDX-License-Identifier: MIT
#include "tshape.h"

#include "accessibility.h"

#include <QPainter>

#include <algorithm>

TShape::TShape(QWidget* parent) : QWidget(parent)
{
    updateOutline();
    InstallClassLibAccessibility();
}

TShape::~TShape() = default;

TShape::Shape TShape::shape() const
{
    return m_shape;
}

void TShape::setShape(Shape shape)
{
    if (shape == m_shape) {
        return;
    }
    m_shape = shape;
    emit shapeChanged(shape);
    updateOutline();
    update();
}

QColor TShape::brushColor() const
{
    return m_brushColor;
}

void TShape::setBrushColor(const QColor& color)
{
    if (color == m_brushColor) {
        return;
    }
    m_brushColor = color;
    emit brushColorChanged(color);
    update();
}

QColor TShape::penColor() const
{
    return m_penColor;
}

void TShape::setPenColor(const QColor& color)
{
    if (color == m_penColor) {
        return;
    }
    m_penColor = color;
    emit penColorChanged(color);
    update();
}

QSize TShape::sizeHint() const
{
    return QSize(65, 65);
}

void TShape::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateOutline();
}

void TShape::updateOutline()
{
    // The one-pixel pen is centred on the outline, so inset by half a pixel to keep it all inside.
    QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_shape == Shape::Circle) {
        const qreal side = std::min(box.width(), box.height());
        box = QRectF(box.center().x() - side / 2.0, box.center().y() - side / 2.0, side, side);
    }
    m_outline = box;
}

void TShape::paintEvent(QPaintEvent* /*event*/)
{
    if (m_outline.isEmpty()) {
        return;
    }
    QPainter painter(this);
    if (m_shape == Shape::Rectangle) {
        // Whole pixels filled rather than stroked: an antialiased one-pixel stroke leaves the
        // corner pixels partly covered.
        painter.fillRect(rect(), m_penColor);
        painter.fillRect(rect().adjusted(1, 1, -1, -1), m_brushColor);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_penColor, 1.0));
    painter.setBrush(m_brushColor);
    painter.drawEllipse(m_outline);
}
