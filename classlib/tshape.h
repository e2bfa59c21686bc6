// SPDX-License-Identifier: MIT
// A plain filled figure with a one-pixel outline, drawn over its parent.
#pragma once

#include "tcontrol.h"

#include <cstdint>

class TShape : public TGraphicControl
{
public:
    enum class Kind : std::uint8_t {
        Rectangle, // fills the control
        Ellipse, // touches all four sides
        Circle, // the largest circle centred in the control
    };

    explicit TShape(TWinControl* parent);
    ~TShape() override;

    void SetShape(Kind shape);
    void SetBrushColor(TColor color);
    void SetPenColor(TColor color);

    void Paint(TCanvas& canvas) override;

private:
    Kind m_shape = Kind::Rectangle;
    TColor m_brushColor = clWhite;
    TColor m_penColor = clBlack;
};
