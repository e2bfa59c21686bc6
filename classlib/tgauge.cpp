// SPDX-License-Identifier: MIT
#include "tgauge.h"

#include "accessibility.h"
#include "gauge.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>

namespace {
// The face is drawn on a fixed logical grid and scaled to the widget, so its proportions (and the
// one-unit outline) stay the same at every size and pixel ratio.
constexpr qreal FaceSize = 57.0;
// The outline is one unit wide and centred on the circle, so the circle is inset by half a unit
// to keep the whole stroke inside the face.
const QRectF CircleRect(0.5, 0.5, FaceSize - 1.0, FaceSize - 1.0);

// Painter angles: 1/16 degree, 0 at 3 o'clock, counter-clockwise positive.
constexpr int TwelveOClock = 90 * 16;
constexpr int FullTurn = 360 * 16;
} // namespace

TGauge::TGauge(QWidget* parent) : QWidget(parent)
{
    // paintEvent covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    updateFrame();
    InstallClassLibAccessibility();
}

TGauge::~TGauge() = default;

int TGauge::minValue() const
{
    return m_minValue;
}

void TGauge::setMinValue(int value)
{
    if (value == m_minValue) {
        return;
    }
    m_minValue = value;
    emit minValueChanged(value);
    updatePercent();
}

int TGauge::maxValue() const
{
    return m_maxValue;
}

void TGauge::setMaxValue(int value)
{
    if (value == m_maxValue) {
        return;
    }
    m_maxValue = value;
    emit maxValueChanged(value);
    updatePercent();
}

int TGauge::progress() const
{
    return m_progress;
}

void TGauge::setProgress(int value)
{
    if (value == m_progress) {
        return;
    }
    m_progress = value;
    emit progressChanged(value);
    // Screen readers follow the value itself, not just the painted percent.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, value);
        QAccessible::updateAccessibility(&event);
    }
    updatePercent();
}

int TGauge::percent() const
{
    return m_percent;
}

QColor TGauge::foregroundColor() const
{
    return m_foregroundColor;
}

void TGauge::setForegroundColor(const QColor& color)
{
    if (color == m_foregroundColor) {
        return;
    }
    m_foregroundColor = color;
    emit foregroundColorChanged(color);
    update();
}

QColor TGauge::backgroundColor() const
{
    return m_backgroundColor;
}

void TGauge::setBackgroundColor(const QColor& color)
{
    if (color == m_backgroundColor) {
        return;
    }
    m_backgroundColor = color;
    emit backgroundColorChanged(color);
    update();
}

QSize TGauge::sizeHint() const
{
    return QSize(int(FaceSize), int(FaceSize));
}

void TGauge::updatePercent()
{
    // Progress arrives many times a second but the picture only changes in whole percent, so
    // everything below this check is skipped for most calls.
    const int percent = GaugePercent(m_progress, m_minValue, m_maxValue);
    if (percent == m_percent) {
        return;
    }
    m_percent = percent;
    // Rounded to the nearest 1/16 degree; the sign makes the sector run clockwise.
    m_spanAngle = -(percent * FullTurn + 50) / 100;
    emit percentChanged(percent);
    update();
}

void TGauge::updateFrame()
{
    // The largest centred square keeps the disc round in a widget that is not square.
    const qreal side = std::min(width(), height());
    m_faceScale = side / FaceSize;
    m_faceOrigin = QPointF((width() - side) / 2.0, (height() - side) / 2.0);
}

void TGauge::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateFrame();
}

void TGauge::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (m_faceScale <= 0.0) {
        return;
    }

    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(m_faceOrigin);
    painter.scale(m_faceScale, m_faceScale);

    painter.setPen(QPen(m_foregroundColor, 1.0));
    painter.setBrush(m_backgroundColor);
    painter.drawEllipse(CircleRect);
    if (m_percent > 0) {
        painter.setBrush(m_foregroundColor);
        painter.drawPie(CircleRect, TwelveOClock, m_spanAngle);
    }
}
