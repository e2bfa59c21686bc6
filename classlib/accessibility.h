// SPDX-License-Identifier: MIT
// What assistive technology sees of the class library's own widgets, and labels that work as links.
#pragma once

#include <functional>

class QLabel;

// Registers the accessible interfaces of TForm (a window), TGauge (a read-only range), TShape (a picture)
// and link labels. Runs once; later calls do nothing. The class library's widgets call it themselves.
// It must run after the QApplication is made: the factory registered last is asked first, and the one
// for Qt's own widgets, which would answer for every QLabel, is registered by QApplication.
void InstallClassLibAccessibility();

// Makes a label that opens something when clicked usable without a mouse: it becomes a tab stop
// (its place in the chain is the caller's, through setTabOrder), Enter and Space open it, it is
// underlined while it has the focus, and assistive technology sees a link with a "press" action.
// `open` is what the click does; the label's own mouse handling stays with the caller.
void MakeLinkLabel(QLabel* label, std::function<void()> open);
