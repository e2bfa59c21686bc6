// SPDX-License-Identifier: MIT
// What assistive technology sees of the class library's own widgets on Qt.
#pragma once

class QWidget;

// Registers the accessible interfaces of windows, gauges (a read-only range), shapes and images
// (pictures) and link labels. Runs once; later calls do nothing. It must run after the QApplication is
// made: the factory registered last is asked first, and the one for Qt's own widgets, which would answer
// for every QLabel, is registered by QApplication.
void InstallClassLibAccessibility();

// A widget announces itself as soon as it has a text, and the interface made for that stays cached;
// dropped here, the next query makes one for what the widget has become (a link).
void ForgetAccessibleInterface(QWidget* widget);
