// SPDX-License-Identifier: MIT
// Colours, geometry and the canvas that controls paint on. Toolkit-neutral: a backend supplies the
// canvas and resolves the system colours.
#pragma once

#include <cstdint>
#include <span>

// 0x00BBGGRR, or a system colour: the top bit set and the platform's colour index in the low byte.
using TColor = std::uint32_t;

constexpr TColor RGBColor(int r, int g, int b)
{
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(TColor c)
{
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(TColor c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(TColor c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}
constexpr bool IsSystemColor(TColor c)
{
    return (c & 0x80000000u) != 0;
}

inline constexpr TColor clBlack = RGBColor(0, 0, 0);
inline constexpr TColor clWhite = RGBColor(255, 255, 255);
inline constexpr TColor clRed = RGBColor(255, 0, 0);
inline constexpr TColor clNavy = RGBColor(0, 0, 128);
// The face of buttons and dialogs, and the text on windows.
inline constexpr TColor clBtnFace = 0x8000000Fu;
inline constexpr TColor clWindowText = 0x80000008u;
// Links, in the user's colour scheme.
inline constexpr TColor clHotLight = 0x8000001Au;

enum class TCursor : std::uint8_t { Default, HandPoint };

struct TPoint
{
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize
{
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

// Left/top inclusive, right/bottom exclusive.
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    static constexpr TRect FromBounds(int left, int top, int width, int height)
    {
        return { left, top, left + width, top + height };
    }
    constexpr int Width() const
    {
        return Right - Left;
    }
    constexpr int Height() const
    {
        return Bottom - Top;
    }
    constexpr bool Intersects(const TRect& other) const
    {
        return Left < other.Right && other.Left < Right && Top < other.Bottom && other.Top < Bottom;
    }
    friend bool operator==(const TRect&, const TRect&) = default;
};

struct TPointF
{
    double X = 0;
    double Y = 0;
};

struct TRectF
{
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
};

// The largest square centred in `rect`: what keeps a round or square drawing true in a box that is not.
constexpr TRectF CenteredSquare(const TRectF& rect)
{
    const double side = rect.Width < rect.Height ? rect.Width : rect.Height;
    return { rect.Left + (rect.Width - side) / 2.0, rect.Top + (rect.Height - side) / 2.0, side, side };
}

// What a control draws on. Coordinates are in canvas units: logical pixels of the control until
// SetTransform maps them otherwise. A backend may smooth edges; the geometry is the same either way.
class TCanvas
{
public:
    virtual ~TCanvas();

    // The control's size in logical pixels.
    virtual TSize Size() const = 0;
    // Later drawing is scaled by `scale` and then moved by `origin` (logical pixels).
    virtual void SetTransform(TPointF origin, double scale) = 0;

    // Outlines: colour and width in canvas units. Round caps and joins for strokes that must look drawn
    // by hand; square ones otherwise.
    virtual void SetPen(TColor color, double width, bool round = false) = 0;
    virtual void SetNoPen() = 0;
    virtual void SetBrush(TColor color) = 0;
    virtual void SetNoBrush() = 0;

    // Fills a rectangle without outline, whatever pen is set.
    virtual void FillRect(const TRectF& rect, TColor color) = 0;
    virtual void Ellipse(const TRectF& bounds) = 0;
    virtual void RoundRect(const TRectF& rect, double radius) = 0;
    // A sector of the ellipse in `bounds`: from `startDegrees` turning `sweepDegrees`, both measured
    // clockwise from 12 o'clock. A sweep of 360 is the whole disc.
    virtual void Pie(const TRectF& bounds, double startDegrees, double sweepDegrees) = 0;
    virtual void Polyline(std::span<const TPointF> points) = 0;

protected:
    TCanvas() = default;
};
