// SPDX-License-Identifier: MIT
#include "graphics.h"

TCanvas::~TCanvas() = default;
