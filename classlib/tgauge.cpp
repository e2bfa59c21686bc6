// SPDX-License-Identifier: MIT
#include "tgauge.h"

#include "backend.h"
#include "gauge.h"

#include <string>

namespace {
// The face is drawn on a fixed logical grid and scaled to the control, so its proportions (and the
// one-unit outline) stay the same at every size and resolution.
constexpr double FaceSize = 57.0;
// The outline is one unit wide and centred on the circle, so the circle is inset by half a unit to
// keep the whole stroke inside the face.
constexpr TRectF CircleRect { 0.5, 0.5, FaceSize - 1.0, FaceSize - 1.0 };
// The outline and the filled sector; the inside of the disc where it is not filled.
constexpr TColor ForeColor = clBlack;
constexpr TColor BackColor = clWhite;
} // namespace

TGauge::TGauge(TWinControl* parent) : TGraphicControl(parent)
{
}

TGauge::~TGauge() = default;

void TGauge::SetMinValue(int value)
{
    if (value != m_minValue) {
        m_minValue = value;
        updatePercent();
    }
}

void TGauge::SetMaxValue(int value)
{
    if (value != m_maxValue) {
        m_maxValue = value;
        updatePercent();
    }
}

int TGauge::Progress() const
{
    return m_progress;
}

void TGauge::SetProgress(int value)
{
    if (value == m_progress) {
        return;
    }
    m_progress = value;
    Peer()->ValueChanged(value);
    updatePercent();
}

int TGauge::Percent() const
{
    return m_percent;
}

void TGauge::updatePercent()
{
    // Progress arrives every second but the picture changes only in whole percent, so most calls
    // end here.
    const int percent = GaugePercent(m_progress, m_minValue, m_maxValue);
    if (percent != m_percent) {
        m_percent = percent;
        Invalidate();
    }
}

TAccessibleInfo TGauge::AccessibleInfo() const
{
    // Only shows a value: a progress bar to assistive technology, read-only, never a control the user
    // moves. The value is Progress itself, not the drawn percent.
    TAccessibleInfo info = TGraphicControl::AccessibleInfo();
    info.Role = TAccessibleRole::ProgressBar;
    info.ReadOnly = true;
    info.HasRange = true;
    info.Minimum = m_minValue;
    info.Maximum = m_maxValue;
    info.Position = m_progress;
    info.HasValue = true;
    info.Value = std::to_string(m_progress);
    return info;
}

void TGauge::Paint(TCanvas& canvas)
{
    const TSize size = canvas.Size();
    canvas.FillRect({ 0, 0, static_cast<double>(size.Width), static_cast<double>(size.Height) }, clBtnFace);
    // The disc stays round in a control that is not square.
    const TRectF square = CenteredSquare({ 0, 0, static_cast<double>(size.Width), static_cast<double>(size.Height) });
    if (square.Width <= 0) {
        return;
    }
    canvas.SetTransform({ square.Left, square.Top }, square.Width / FaceSize);
    canvas.SetPen(ForeColor, 1.0);
    canvas.SetBrush(BackColor);
    canvas.Ellipse(CircleRect);
    if (m_percent > 0) {
        canvas.SetBrush(ForeColor);
        canvas.Pie(CircleRect, 0.0, m_percent * 3.6);
    }
}
