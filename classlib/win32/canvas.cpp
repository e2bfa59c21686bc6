// SPDX-License-Identifier: MIT
// Drawing on Win32: the class library's canvas on GDI, smoothed by supersampling, and the OK buttons' tick
// as an icon with soft edges.
#include "canvas.h"

#include "glyphs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

// GDI takes whole numbers; coordinates go in at 1/16 of a canvas unit and the world transform scales them
// back, so the half-unit insets of the drawings survive.
constexpr double Subunits = 16.0;
// Drawn at 4 x 4 samples per pixel and averaged: smooth enough for the dial's edge, and at 57 x 57 pixels
// still a few hundred microseconds.
constexpr int Samples = 4;

// A top-down 32-bit picture in memory (blue, green, red, unused or alpha per pixel).
struct Pixels
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> data;

    BITMAPINFO info() const
    {
        BITMAPINFO bitmap {};
        bitmap.bmiHeader.biSize = sizeof(bitmap.bmiHeader);
        bitmap.bmiHeader.biWidth = width;
        bitmap.bmiHeader.biHeight = -height;
        bitmap.bmiHeader.biPlanes = 1;
        bitmap.bmiHeader.biBitCount = 32;
        bitmap.bmiHeader.biCompression = BI_RGB;
        return bitmap;
    }
};

std::uint32_t pixelOf(COLORREF color)
{
    return (static_cast<std::uint32_t>(GetRValue(color)) << 16) | (static_cast<std::uint32_t>(GetGValue(color)) << 8)
        | GetBValue(color);
}

// Draws at `Samples` times the device size over `background`, then averages each block of samples.
Pixels render(int width, int height, TSize logicalSize, double devicePerLogical, COLORREF background,
              const std::function<void(TCanvas&)>& paint)
{
    Pixels result { width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height) };
    const int bigWidth = width * Samples;
    const int bigHeight = height * Samples;
    BITMAPINFO info = Pixels { bigWidth, bigHeight, {} }.info();
    void* bits = nullptr;
    const Win32::GdiObject bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap.get() || !bits) {
        return result;
    }
    auto* samples = static_cast<std::uint32_t*>(bits);
    std::fill(samples, samples + static_cast<std::size_t>(bigWidth) * bigHeight, pixelOf(background));
    const HDC dc = CreateCompatibleDC(nullptr);
    {
        const Win32::Selected selected(dc, bitmap.get());
        Win32::GdiCanvas canvas(dc, logicalSize, devicePerLogical * Samples);
        paint(canvas);
    }
    DeleteDC(dc);
    GdiFlush(); // GDI may batch; the bits are read directly below

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned red = 0;
            unsigned green = 0;
            unsigned blue = 0;
            for (int sy = 0; sy < Samples; ++sy) {
                const std::uint32_t* row
                    = samples + static_cast<std::size_t>(y * Samples + sy) * bigWidth + x * Samples;
                for (int sx = 0; sx < Samples; ++sx) {
                    red += (row[sx] >> 16) & 0xFF;
                    green += (row[sx] >> 8) & 0xFF;
                    blue += row[sx] & 0xFF;
                }
            }
            constexpr unsigned count = Samples * Samples;
            result.data[static_cast<std::size_t>(y) * width + x]
                = ((red / count) << 16) | ((green / count) << 8) | (blue / count);
        }
    }
    return result;
}

} // namespace

namespace Win32 {

GdiCanvas::GdiCanvas(HDC dc, TSize logicalSize, double devicePerLogical)
    : m_dc(dc)
    , m_size(logicalSize)
    , m_devicePerLogical(devicePerLogical)
    , m_oldMode(SetGraphicsMode(dc, GM_ADVANCED))
    , m_oldPen(SelectObject(dc, GetStockObject(NULL_PEN)))
    , m_oldBrush(SelectObject(dc, GetStockObject(NULL_BRUSH)))
{
    GetWorldTransform(dc, &m_oldTransform);
    m_pen = GetStockObject(NULL_PEN);
    m_brush = GetStockObject(NULL_BRUSH);
    SetTransform({ 0, 0 }, 1.0);
    SetPen(clBlack, 1.0, false);
}

GdiCanvas::~GdiCanvas()
{
    SelectObject(m_dc, m_oldPen);
    SelectObject(m_dc, m_oldBrush);
    if (m_ownPen) {
        DeleteObject(m_pen);
    }
    if (m_ownBrush) {
        DeleteObject(m_brush);
    }
    if (m_oldMode == GM_ADVANCED) {
        SetWorldTransform(m_dc, &m_oldTransform);
    } else {
        // The compatible mode only comes back with an identity transform.
        ModifyWorldTransform(m_dc, nullptr, MWT_IDENTITY);
        SetGraphicsMode(m_dc, m_oldMode);
    }
}

int GdiCanvas::fixed(double value) const
{
    return static_cast<int>(std::lround(value * Subunits));
}

void GdiCanvas::selectPen(HGDIOBJ pen, bool own)
{
    SelectObject(m_dc, pen);
    if (m_ownPen) {
        DeleteObject(m_pen);
    }
    m_pen = pen;
    m_ownPen = own;
}

void GdiCanvas::selectBrush(HGDIOBJ brush, bool own)
{
    SelectObject(m_dc, brush);
    if (m_ownBrush) {
        DeleteObject(m_brush);
    }
    m_brush = brush;
    m_ownBrush = own;
}

TSize GdiCanvas::Size() const
{
    return m_size;
}

void GdiCanvas::SetTransform(TPointF origin, double scale)
{
    const auto factor = static_cast<FLOAT>(m_devicePerLogical * scale / Subunits);
    const XFORM transform { factor,
                            0,
                            0,
                            factor,
                            static_cast<FLOAT>(m_devicePerLogical * origin.X),
                            static_cast<FLOAT>(m_devicePerLogical * origin.Y) };
    SetWorldTransform(m_dc, &transform);
}

void GdiCanvas::SetPen(TColor color, double width, bool round)
{
    // A geometric pen: its width is in world units and scales with the transform, as a canvas pen must.
    LOGBRUSH brush { BS_SOLID, ColorRef(color), 0 };
    const DWORD style
        = PS_GEOMETRIC | PS_SOLID | (round ? (PS_ENDCAP_ROUND | PS_JOIN_ROUND) : (PS_ENDCAP_SQUARE | PS_JOIN_BEVEL));
    const HPEN pen = ExtCreatePen(style, static_cast<DWORD>(std::max(1, fixed(width))), &brush, 0, nullptr);
    if (pen) {
        selectPen(pen, true);
    }
}

void GdiCanvas::SetNoPen()
{
    selectPen(GetStockObject(NULL_PEN), false);
}

void GdiCanvas::SetBrush(TColor color)
{
    if (const HBRUSH brush = CreateSolidBrush(ColorRef(color))) {
        selectBrush(brush, true);
    }
}

void GdiCanvas::SetNoBrush()
{
    selectBrush(GetStockObject(NULL_BRUSH), false);
}

void GdiCanvas::FillRect(const TRectF& rect, TColor color)
{
    const RECT area { fixed(rect.Left), fixed(rect.Top), fixed(rect.Left + rect.Width), fixed(rect.Top + rect.Height) };
    const GdiObject brush(CreateSolidBrush(ColorRef(color)));
    ::FillRect(m_dc, &area, static_cast<HBRUSH>(brush.get()));
}

void GdiCanvas::Ellipse(const TRectF& bounds)
{
    ::Ellipse(m_dc, fixed(bounds.Left), fixed(bounds.Top), fixed(bounds.Left + bounds.Width),
              fixed(bounds.Top + bounds.Height));
}

void GdiCanvas::RoundRect(const TRectF& rect, double radius)
{
    ::RoundRect(m_dc, fixed(rect.Left), fixed(rect.Top), fixed(rect.Left + rect.Width), fixed(rect.Top + rect.Height),
                fixed(2 * radius), fixed(2 * radius));
}

void GdiCanvas::Pie(const TRectF& bounds, double startDegrees, double sweepDegrees)
{
    if (sweepDegrees >= 360.0) {
        Ellipse(bounds);
        return;
    }
    if (sweepDegrees <= 0.0) {
        return;
    }
    // GDI runs counter-clockwise from the first radial to the second, so the clockwise sector from start
    // to end is given end first. The radials only need the right direction; they reach past the rim.
    const double cx = bounds.Left + bounds.Width / 2.0;
    const double cy = bounds.Top + bounds.Height / 2.0;
    const double reach = bounds.Width + bounds.Height;
    const auto radial = [&](double degrees) {
        const double radians = degrees * std::numbers::pi / 180.0;
        return POINT { fixed(cx + std::sin(radians) * reach), fixed(cy - std::cos(radians) * reach) };
    };
    const POINT start = radial(startDegrees);
    const POINT end = radial(startDegrees + sweepDegrees);
    // Equal radials would mean the whole disc to GDI; a sweep that small shows nothing anyway.
    if (start.x == end.x && start.y == end.y) {
        return;
    }
    ::Pie(m_dc, fixed(bounds.Left), fixed(bounds.Top), fixed(bounds.Left + bounds.Width),
          fixed(bounds.Top + bounds.Height), end.x, end.y, start.x, start.y);
}

void GdiCanvas::Polyline(std::span<const TPointF> points)
{
    std::vector<POINT> device;
    device.reserve(points.size());
    for (const TPointF& point : points) {
        device.push_back({ fixed(point.X), fixed(point.Y) });
    }
    ::Polyline(m_dc, device.data(), static_cast<int>(device.size()));
}

void PaintSmooth(HDC dc, const RECT& device, TSize logicalSize, int dpi, COLORREF background,
                 const std::function<void(TCanvas&)>& paint)
{
    const int width = device.right - device.left;
    const int height = device.bottom - device.top;
    if (width <= 0 || height <= 0) {
        return;
    }
    const Pixels pixels = render(width, height, logicalSize, dpi / 96.0, background, paint);
    const BITMAPINFO info = pixels.info();
    SetDIBitsToDevice(dc, device.left, device.top, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), pixels.data.data(), &info, DIB_RGB_COLORS);
}

HICON CreateCheckMarkIcon(int pixels, bool enabled)
{
    if (pixels <= 0) {
        return nullptr;
    }
    // GDI draws no alpha. Drawn once on black and once on white, each pixel tells its coverage by how far
    // the two differ, and its colour by the black one.
    const auto draw = [pixels, enabled](TCanvas& canvas) {
        DrawCheckMark(canvas, { 0, 0, static_cast<double>(pixels), static_cast<double>(pixels) }, enabled);
    };
    const Pixels onBlack = render(pixels, pixels, { pixels, pixels }, 1.0, RGB(0, 0, 0), draw);
    const Pixels onWhite = render(pixels, pixels, { pixels, pixels }, 1.0, RGB(255, 255, 255), draw);

    Pixels icon { pixels, pixels, std::vector<std::uint32_t>(onBlack.data.size()) };
    for (std::size_t i = 0; i < icon.data.size(); ++i) {
        const std::uint32_t black = onBlack.data[i];
        const std::uint32_t white = onWhite.data[i];
        const auto channel = [](std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); };
        const int spread = (channel(white, 16) - channel(black, 16) + channel(white, 8) - channel(black, 8)
                            + channel(white, 0) - channel(black, 0))
            / 3;
        const int alpha = std::clamp(255 - spread, 0, 255);
        if (alpha == 0) {
            continue;
        }
        // Icons keep their colours unmultiplied by the alpha.
        const auto straight = [&](int shift) {
            return static_cast<std::uint32_t>(std::min(255, channel(black, shift) * 255 / alpha)) << shift;
        };
        icon.data[i] = (static_cast<std::uint32_t>(alpha) << 24) | straight(16) | straight(8) | straight(0);
    }

    const BITMAPINFO info = icon.info();
    void* bits = nullptr;
    const GdiObject color(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!color.get() || !bits) {
        return nullptr;
    }
    std::copy(icon.data.begin(), icon.data.end(), static_cast<std::uint32_t*>(bits));
    // The alpha decides; the mask must exist but is left clear.
    const std::vector<std::uint8_t> clear(static_cast<std::size_t>((pixels + 15) / 16 * 2) * pixels, 0);
    const GdiObject mask(CreateBitmap(pixels, pixels, 1, 1, clear.data()));
    ICONINFO iconInfo { TRUE, 0, 0, static_cast<HBITMAP>(mask.get()), static_cast<HBITMAP>(color.get()) };
    return CreateIconIndirect(&iconInfo); // copies both bitmaps
}

} // namespace Win32
