// SPDX-License-Identifier: MIT
// Small pictures shared by the windows: the OK tick and the application's globe.
#pragma once

#include <QIcon>

// The green tick shown on OK buttons. Drawn from a path at whatever size and pixel ratio is
// asked for, so it is never a scaled bitmap. Disabled buttons get a grey tick.
QIcon CheckMarkGlyph();

// The globe of the window and task bar, from PNGs rendered at 16..256 pixels (no SVG support
// is needed at run time). Needs the tavrin_resources library linked in.
QIcon GlobeIcon();
