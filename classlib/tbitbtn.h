// SPDX-License-Identifier: MIT
// A push button of the OK kind: caption "OK" with the green check-mark glyph.
#pragma once

#include "tcontrol.h"

class TBitBtn : public TControl
{
public:
    explicit TBitBtn(TWinControl* parent);
    ~TBitBtn() override;

    bool SizedToContent() const override;
    TAccessibleInfo AccessibleInfo() const override;
    // Space clicks a focused button; the platform's own button does that, Enter is the window's.
};
