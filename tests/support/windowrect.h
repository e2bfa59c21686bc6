// SPDX-License-Identifier: MIT
// Where a control sits in its window's client area, through the group boxes around it. Needs the class
// library; for the tests that link it.
#pragma once

#include "tcontrol.h"

inline TRect BoundsInWindow(const TControl& control)
{
    TRect box = control.ScaledBounds();
    for (const TWinControl* parent = control.Parent(); parent && parent->Parent(); parent = parent->Parent()) {
        const TRect offset = parent->ScaledBounds();
        box = { box.Left + offset.Left, box.Top + offset.Top, box.Right + offset.Left, box.Bottom + offset.Top };
    }
    return box;
}
