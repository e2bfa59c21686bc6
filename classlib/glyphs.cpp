// SPDX-License-Identifier: MIT
#include "glyphs.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The tick on a 16 x 16 grid: short arm down to the bottom point, long arm up to the right.
constexpr qreal GridSize = 16.0;

QPainterPath tickPath()
{
    QPainterPath path;
    path.moveTo(3.0, 8.5);
    path.lineTo(6.5, 12.0);
    path.lineTo(13.0, 4.0);
    return path;
}

class CheckMarkEngine final : public QIconEngine
{
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State /*state*/) override
    {
        const bool disabled = mode == QIcon::Disabled;
        // A dark rim under a lighter core keeps the tick readable on light and dark buttons alike.
        const QColor rim = disabled ? QColor(0x80, 0x80, 0x80) : QColor(0x1b, 0x6e, 0x1b);
        const QColor core = disabled ? QColor(0xb8, 0xb8, 0xb8) : QColor(0x3c, 0xb9, 0x3c);

        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const qreal side = std::min(rect.width(), rect.height());
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / GridSize, side / GridSize);
        const QPainterPath tick = tickPath();
        painter->strokePath(tick, QPen(rim, 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->strokePath(tick, QPen(core, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->restore();
    }

    // The base class paints onto an uninitialised pixmap; the tick needs a transparent ground.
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
        return new CheckMarkEngine;
    }

    QString key() const override
    {
        return QStringLiteral("TavrinCheckMark");
    }
};

} // namespace

QIcon CheckMarkGlyph()
{
    return QIcon(new CheckMarkEngine);
}

QIcon GlobeIcon()
{
    QIcon icon;
    for (const int size : { 16, 32, 48, 64, 128, 256 }) {
        icon.addFile(QStringLiteral(":/tavrin-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}
