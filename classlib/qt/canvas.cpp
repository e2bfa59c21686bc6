// SPDX-License-Identifier: MIT
#include "glyphs.h"

#include "canvas.h"
#include "qtpeer.h"

#include <QApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPolygonF>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

QRectF toQt(const TRectF& rect)
{
    return { rect.Left, rect.Top, rect.Width, rect.Height };
}

// An icon drawn in code at whatever size and pixel ratio it is asked for, so it is sharp at every scale.
class DrawnIconEngine final : public QIconEngine
{
public:
    using Draw = void (*)(QPainter& painter, const QSize& size, QIcon::Mode mode);

    DrawnIconEngine(Draw draw, const QString& key) : m_draw(draw), m_key(key)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State /*state*/) override
    {
        painter->save();
        painter->translate(rect.topLeft());
        m_draw(*painter, rect.size(), mode);
        painter->restore();
    }

    // The base class paints onto an uninitialised pixmap; a drawn icon needs a transparent ground.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap result(size);
        result.fill(Qt::transparent);
        QPainter painter(&result);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return result;
    }

    QIconEngine* clone() const override
    {
        return new DrawnIconEngine(m_draw, m_key);
    }

    QString key() const override
    {
        return m_key;
    }

private:
    Draw m_draw;
    QString m_key;
};

void drawCheckMark(QPainter& painter, const QSize& size, QIcon::Mode mode)
{
    const QPalette palette;
    QtCanvas canvas(painter, { size.width(), size.height() }, palette);
    DrawCheckMark(canvas, { 0, 0, double(size.width()), double(size.height()) }, mode != QIcon::Disabled);
}

// The error box's stop sign: a red disc with a white cross, on a 32 x 32 grid.
void drawStopSign(QPainter& painter, const QSize& size, QIcon::Mode /*mode*/)
{
    const qreal side = qMin(size.width(), size.height());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate((size.width() - side) / 2, (size.height() - side) / 2);
    painter.scale(side / 32, side / 32);
    painter.setPen(QPen(QColor(0x9e, 0x10, 0x10), 1.5));
    painter.setBrush(QColor(0xdc, 0x24, 0x24));
    painter.drawEllipse(QPointF(16, 16), 15, 15);
    painter.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
    painter.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
}

} // namespace

QIcon CheckMarkGlyph()
{
    return QIcon(new DrawnIconEngine(drawCheckMark, QStringLiteral("TavrinCheckMark")));
}

QIcon StopSignGlyph()
{
    return QIcon(new DrawnIconEngine(drawStopSign, QStringLiteral("TavrinStopSign")));
}

namespace {

// The globe from its PNGs, each read when a size is asked for and not kept: every window's icon is made
// from it once, and the six sizes, decoded, would stay in memory for the whole run (the largest alone a
// quarter of a megabyte).
class GlobeIconEngine final : public QIconEngine
{
public:
    QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override
    {
        QList<QSize> sizes;
        for (const int side : Sides) {
            sizes << QSize(side, side);
        }
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override
    {
        const int side = std::min(size.width(), size.height());
        return { std::min(side, Sides.back()), std::min(side, Sides.back()) };
    }

    // The PNG drawn for the smallest size that holds `size`, scaled down where it is larger.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State /*state*/) override
    {
        const int wanted = std::min(size.width(), size.height());
        int side = Sides.back();
        for (const int candidate : Sides) {
            if (candidate >= wanted) {
                side = candidate;
                break;
            }
        }
        // Read as PNG outright: the reader would otherwise load every image plugin (and the libraries behind
        // them, for the whole run) to ask which one reads it.
        QImageReader reader(QStringLiteral(":/tavrin-%1.png").arg(side), "png");
        reader.setAutoDetectImageFormat(false);
        QPixmap result = QPixmap::fromImage(reader.read());
        if (!result.isNull() && side > wanted) {
            result = result.scaled(wanted, wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        if (mode == QIcon::Disabled && qApp) {
            QStyleOption option;
            option.palette = QApplication::palette();
            result = QApplication::style()->generatedIconPixmap(mode, result, &option);
        }
        return result;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap(rect.size() * scale, mode, state);
        picture.setDevicePixelRatio(scale);
        painter->drawPixmap(rect, picture);
    }

    QIconEngine* clone() const override
    {
        return new GlobeIconEngine;
    }

    QString key() const override
    {
        return QStringLiteral("TavrinGlobe");
    }

private:
    static constexpr std::array<int, 6> Sides { 16, 32, 48, 64, 128, 256 };
};

} // namespace

QIcon GlobeIcon()
{
    return QIcon(new GlobeIconEngine);
}

QtCanvas::QtCanvas(QPainter& painter, TSize size, const QPalette& palette)
    : m_painter(painter), m_base(painter.worldTransform()), m_size(size), m_palette(palette)
{
    m_painter.setRenderHint(QPainter::Antialiasing);
}

TSize QtCanvas::Size() const
{
    return m_size;
}

void QtCanvas::SetTransform(TPointF origin, double scale)
{
    QTransform transform;
    transform.translate(origin.X, origin.Y);
    transform.scale(scale, scale);
    // Relative to what the painter had on arrival (an icon's place in its pixmap).
    m_painter.setWorldTransform(transform * m_base, false);
}

void QtCanvas::SetPen(TColor color, double width, bool round)
{
    m_painter.setPen(QPen(QtColor(color, m_palette), width, Qt::SolidLine, round ? Qt::RoundCap : Qt::SquareCap,
                          round ? Qt::RoundJoin : Qt::BevelJoin));
}

void QtCanvas::SetNoPen()
{
    m_painter.setPen(Qt::NoPen);
}

void QtCanvas::SetBrush(TColor color)
{
    m_painter.setBrush(QtColor(color, m_palette));
}

void QtCanvas::SetNoBrush()
{
    m_painter.setBrush(Qt::NoBrush);
}

void QtCanvas::FillRect(const TRectF& rect, TColor color)
{
    m_painter.fillRect(toQt(rect), QtColor(color, m_palette));
}

void QtCanvas::Ellipse(const TRectF& bounds)
{
    m_painter.drawEllipse(toQt(bounds));
}

void QtCanvas::RoundRect(const TRectF& rect, double radius)
{
    m_painter.drawRoundedRect(toQt(rect), radius, radius);
}

void QtCanvas::Pie(const TRectF& bounds, double startDegrees, double sweepDegrees)
{
    // Qt counts 1/16 degree from 3 o'clock, counter-clockwise.
    const int start = 90 * 16 - static_cast<int>(std::lround(startDegrees * 16));
    const int span = -static_cast<int>(std::lround(sweepDegrees * 16));
    m_painter.drawPie(toQt(bounds), start, span);
}

void QtCanvas::Polyline(std::span<const TPointF> points)
{
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const TPointF& point : points) {
        polygon << QPointF(point.X, point.Y);
    }
    m_painter.drawPolyline(polygon);
}
