// SPDX-License-Identifier: MIT
#include "timage.h"

TImage::TImage(TWinControl* parent) : TGraphicControl(parent)
{
}

TImage::~TImage() = default;

void TImage::SetPicture(TSize size, Drawing drawing)
{
    m_pictureSize = size;
    m_drawing = std::move(drawing);
    Invalidate();
}

TSize TImage::PictureSize() const
{
    return m_pictureSize;
}

void TImage::Paint(TCanvas& canvas)
{
    // Calling an empty std::function would throw, so nothing is drawn until a drawing is set.
    if (!m_drawing) {
        return;
    }
    const TSize size = canvas.Size();
    // A picture 40 wide in a control 100 wide starts at 30; a wider one starts left of zero.
    canvas.SetTransform({ (size.Width - m_pictureSize.Width) / 2.0, (size.Height - m_pictureSize.Height) / 2.0 }, 1.0);
    m_drawing(canvas);
}
