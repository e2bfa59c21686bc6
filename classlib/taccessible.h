// SPDX-License-Identifier: MIT
// What a control is to assistive technology, said once for every platform. Each kind of control fills
// this in (TControl::AccessibleInfo); each backend hands it to its platform's accessibility interface and
// maps the roles in one place. Asked afresh on every question, so a screen reader always hears the
// control as it is at that moment.
#pragma once

#include <cstdint>
#include <string>

class TControl;

enum class TAccessibleRole : std::uint8_t {
    Window,
    // A frame with a caption around other controls.
    Grouping,
    StaticText,
    // Opens an address.
    Link,
    PushButton,
    RadioButton,
    EditableText,
    // A range the program sets and the user only reads.
    ProgressBar,
    // A picture or a figure.
    Graphic,
};

struct TAccessibleInfo
{
    TAccessibleRole Role = TAccessibleRole::Graphic;
    std::string Name;
    // What the control is for, read on request after the name.
    std::string Description;
    // What is read after the name: an edit box's text, a range's position as a number.
    bool HasValue = false;
    std::string Value;
    // A range's bounds and position.
    bool HasRange = false;
    int Minimum = 0;
    int Maximum = 0;
    int Position = 0;
    bool Checkable = false;
    bool Checked = false;
    bool ReadOnly = false;
    // The window's default button, which Enter clicks.
    bool IsDefault = false;
    // Hidden itself or on a hidden parent, up to the window.
    bool Invisible = false;
    // Disabled itself or on a disabled parent.
    bool Unavailable = false;
    bool Focusable = false;
    bool Focused = false;
    // A request to act (a screen reader's press, check or follow link) clicks the control.
    bool Clickable = false;
    // The group box whose caption names the group this control belongs to, where the control is not
    // inside it but drawn over it (the Bell's time and beat choices): a member of that group, read with
    // its name. Null where the control's parent says it all.
    const TControl* Group = nullptr;
};
