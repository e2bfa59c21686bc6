// SPDX-License-Identifier: MIT
// Drawing on Win32: the class library's canvas on GDI, for the backend's own drawing, and the pictures it
// draws in code.
#pragma once

#include "win32peer.h"

#include <functional>
#include <span>

namespace Win32 {

// A GDI canvas: canvas units are the control's logical pixels, mapped onto the device by
// `devicePerLogical` (DPI scale times any supersampling). Selects its pens and brushes into `dc` and
// puts the DC's own back when it goes.
class GdiCanvas final : public TCanvas
{
public:
    GdiCanvas(HDC dc, TSize logicalSize, double devicePerLogical);
    ~GdiCanvas() override;
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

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
    int fixed(double value) const;
    void selectPen(HGDIOBJ pen, bool own);
    void selectBrush(HGDIOBJ brush, bool own);

    HDC m_dc;
    TSize m_size;
    double m_devicePerLogical;
    int m_oldMode;
    XFORM m_oldTransform {};
    HGDIOBJ m_oldPen;
    HGDIOBJ m_oldBrush;
    HGDIOBJ m_pen = nullptr; // ours, or a stock object
    HGDIOBJ m_brush = nullptr;
    bool m_ownPen = false;
    bool m_ownBrush = false;
};

// Draws `paint` on a canvas of `logicalSize` over `background` into `device` of `dc`, smoothed by drawing
// at several times the resolution and averaging down; the whole rectangle is written in one go.
void PaintSmooth(HDC dc, const RECT& device, TSize logicalSize, int dpi, COLORREF background,
                 const std::function<void(TCanvas&)>& paint);
// The OK buttons' tick as an icon of `pixels` square with smooth, transparent edges. The caller destroys it.
HICON CreateCheckMarkIcon(int pixels, bool enabled);

} // namespace Win32
