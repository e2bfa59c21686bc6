// SPDX-License-Identifier: MIT
#include "tshape.h"

TShape::TShape(TWinControl* parent) : TGraphicControl(parent)
{
}

TShape::~TShape() = default;

void TShape::SetShape(Kind shape)
{
    if (shape != m_shape) {
        m_shape = shape;
        Invalidate();
    }
}

void TShape::SetBrushColor(TColor color)
{
    if (color != m_brushColor) {
        m_brushColor = color;
        Invalidate();
    }
}

void TShape::SetPenColor(TColor color)
{
    if (color != m_penColor) {
        m_penColor = color;
        Invalidate();
    }
}

void TShape::Paint(TCanvas& canvas)
{
    const TSize size = canvas.Size();
    const double width = size.Width;
    const double height = size.Height;
    if (width <= 0 || height <= 0) {
        return;
    }
    if (m_shape == Kind::Rectangle) {
        // Whole pixels filled rather than stroked: a smoothed one-pixel stroke leaves the corner
        // pixels partly covered.
        canvas.FillRect({ 0, 0, width, height }, m_penColor);
        canvas.FillRect({ 1, 1, width - 2, height - 2 }, m_brushColor);
        return;
    }
    // The one-pixel pen is centred on the outline, so inset by half a pixel to keep it all inside.
    TRectF box { 0.5, 0.5, width - 1.0, height - 1.0 };
    if (m_shape == Kind::Circle) {
        box = CenteredSquare(box);
    }
    canvas.SetPen(m_penColor, 1.0);
    canvas.SetBrush(m_brushColor);
    canvas.Ellipse(box);
}
