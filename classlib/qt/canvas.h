// SPDX-License-Identifier: MIT
// Drawing on Qt: the class library's canvas over a painter, and the pictures drawn in code (or shipped as
// PNGs) that the backend hands to Qt as icons.
#pragma once

#include "graphics.h"

#include <QIcon>
#include <QTransform>

class QPainter;

// The green tick of OK buttons as an icon drawn at whatever size and pixel ratio is asked for.
QIcon CheckMarkGlyph();
// The stop sign of the error box, drawn alike.
QIcon StopSignGlyph();
// The globe of the window and task bar, from PNGs rendered at 16..256 pixels.
QIcon GlobeIcon();

// A canvas over a painter, for the class library's own drawing. Smoothed edges; system colours from
// `palette`.
class QtCanvas final : public TCanvas
{
public:
    QtCanvas(QPainter& painter, TSize size, const QPalette& palette);

    TSize Size() const override;
    void SetTransform(TPointF origin, double scale) override;
    void SetPen(TColor color, double width, bool round) override;
    void SetNoPen() override;
    void SetBrush(TColor color) override;
    void SetNoBrush() override;
    void FillRect(const TRectF& rect, TColor color) override;
    void Ellipse(const TRectF& bounds) override;
    void RoundRect(const TRectF& rect, double radius) override;
    void Pie(const TRectF& bounds, double startDegrees, double sweepDegrees) override;
    void Polyline(std::span<const TPointF> points) override;

private:
    QPainter& m_painter;
    QTransform m_base;
    TSize m_size;
    const QPalette& m_palette;
};
