// SPDX-License-Identifier: MIT
// Small pictures shared by the windows, drawn in code so they are crisp at every resolution.
#pragma once

#include "graphics.h"

// The green tick of OK buttons, centred in the largest square of `bounds`. Disabled buttons get a grey one.
void DrawCheckMark(TCanvas& canvas, const TRectF& bounds, bool enabled);
