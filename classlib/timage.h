// SPDX-License-Identifier: MIT
// A picture, centred in the control. The picture is drawn by code at whatever resolution the screen
// has, so it is never a scaled bitmap.
#pragma once

#include "tcontrol.h"

#include <functional>

class TImage : public TGraphicControl
{
public:
    using Drawing = std::function<void(TCanvas&)>;

    explicit TImage(TWinControl* parent);
    ~TImage() override;

    // The picture's size in logical pixels and how to draw it on a canvas of that size.
    void SetPicture(TSize size, Drawing drawing);
    TSize PictureSize() const;

    void Paint(TCanvas& canvas) override;

private:
    TSize m_pictureSize;
    Drawing m_drawing;
};
