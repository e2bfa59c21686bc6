// SPDX-License-Identifier: MIT
#include "glyphs.h"

#include <array>

namespace {
// The tick on a 16 x 16 grid: short arm down to the bottom point, long arm up to the right.
constexpr double GridSize = 16.0;
constexpr std::array<TPointF, 3> Tick { { { 3.0, 8.5 }, { 6.5, 12.0 }, { 13.0, 4.0 } } };
} // namespace

void DrawCheckMark(TCanvas& canvas, const TRectF& bounds, bool enabled)
{
    // A dark rim under a lighter core keeps the tick readable on light and dark buttons alike.
    const TColor rim = enabled ? RGBColor(0x1b, 0x6e, 0x1b) : RGBColor(0x80, 0x80, 0x80);
    const TColor core = enabled ? RGBColor(0x3c, 0xb9, 0x3c) : RGBColor(0xb8, 0xb8, 0xb8);
    const TRectF square = CenteredSquare(bounds);
    if (square.Width <= 0) {
        return;
    }
    canvas.SetTransform({ square.Left, square.Top }, square.Width / GridSize);
    canvas.SetNoBrush();
    canvas.SetPen(rim, 3.4, true);
    canvas.Polyline(Tick);
    canvas.SetPen(core, 2.0, true);
    canvas.Polyline(Tick);
}
