// SPDX-License-Identifier: MIT
// The class library's contract with a platform backend. Each portable object owns one peer, made by the
// factories below; the peer mirrors the object's properties onto a platform control and reports what
// the user does by calling the object's event methods. The build links exactly one backend.
// Only the portable classes and the backends include this header; the windows never do.
//
// Where each portable class meets its backend: the same file name in qt/ and in win32/.
//   TForm                             form.cpp
//   TLabel                            label.cpp (and textline.cpp on Qt)
//   TEdit, TMaskEdit                  edit.cpp
//   TBitBtn, TRadioButton, TGroupBox  button.cpp
//   TGauge, TShape, TImage            paintbox.cpp (every TGraphicControl)
//   TTimer                            timer.cpp
//   TPopupMenu                        popupmenu.cpp (and columnmenu.cpp on Qt)
//   TApplication                      application.cpp (event loop, keys, clipboard, clock)
//   the error box                     errorbox.cpp
//   TFormatSettings                   formatsettings.cpp
//   TCanvas                           canvas.cpp (with the drawn icons)
//   TAccessibleInfo                   accessibility.cpp
// What every control's platform window shares is in window.cpp, declared in qtpeer.h on Qt and in
// win32peer.h on Win32; the canvas's class, for the backend's own drawing, in canvas.h.
#pragma once

#include "clock.h"
#include "executil.h"
#include "formatsettings.h"
#include "graphics.h"
#include "tcontrol.h"

#include <functional>
#include <memory>
#include <string>

class TBitBtn;
class TEdit;
class TGroupBox;
class TLabel;
class TPopupMenu;
class TRadioButton;
class TTimer;

class ControlPeer
{
public:
    virtual ~ControlPeer();

    // Logical pixels, relative to the parent's client area.
    virtual void SetBounds(const TRect& bounds) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // A label's, button's or group box's caption, a window's title, an edit box's contents.
    virtual void SetText(const std::string& text) = 0;
    virtual void SetHint(const std::string& hint) = 0;
    virtual void SetFontColor(TColor color) = 0;
    virtual void SetCursor(TCursor cursor) = 0;
    virtual void SetTabStop(bool tabStop) = 0;
    virtual void SetAccessibleName(const std::string& name, const std::string& description) = 0;
    virtual void SetFocus(TFocusReason reason) = 0;
    virtual bool Focused() const = 0;
    // The size that shows the content whole in the control's font, the platform's chrome (a radio
    // button's circle, a frame's inset) included; {0, 0} for content that may be anything.
    virtual TSize ContentExtent() const = 0;
    // Paints a drawn control again soon.
    virtual void Invalidate() = 0;
    // A range control's value moved (assistive technology follows values, not pictures).
    virtual void ValueChanged(int value);
    // The designer's name, for tools that find controls by it.
    virtual void SetName(const std::string& name);
    // The group box the control belongs to for assistive technology (TControl::SetAccessibleGroup),
    // where the platform tells it by other means than the description's Group; null for none.
    virtual void SetGroup(ControlPeer* group);

protected:
    ControlPeer() = default;
};

class FormPeer : public ControlPeer
{
public:
    // A resizable window can be made no smaller than `minimum` by the user.
    virtual void SetClientSize(TSize size, TSize minimum, bool fixed) = 0;
    // What the window frame adds on each side of the client area (title bar included), in logical
    // pixels; all zero where nothing decorates the window.
    virtual TRect FrameMargins() const = 0;
    // The outer rectangle on the screen.
    virtual TRect OuterRect() const = 0;
    virtual void MoveTo(TPoint outerTopLeft) = 0;
    // The screen area windows may use, for centring.
    virtual TRect WorkArea() const = 0;
    // Shows the window, brings it to the front and activates it.
    virtual void ShowActivate() = 0;
    virtual bool Active() const = 0;
};

class LabelPeer : public ControlPeer
{
public:
    // A link takes the focus by Tab only and shows it by an underline; assistive technology sees a link.
    virtual void SetLink(bool link) = 0;
    virtual void SetFocusControl(ControlPeer* control) = 0;
};

class EditPeer : public ControlPeer
{
public:
    virtual std::string Text() const = 0;
    // In code points of the shown text: the selection's fixed end and the end the cursor stands at.
    virtual void SetSelection(int anchor, int cursor) = 0;
    virtual int SelectionStart() const = 0;
    virtual int SelectionEnd() const = 0;
    virtual int CursorPosition() const = 0;
};

class ButtonPeer : public ControlPeer
{
public:
    virtual void SetChecked(bool checked) = 0;
    // The look of the window's default button.
    virtual void SetDefault(bool isDefault) = 0;
};

class TimerPeer
{
public:
    virtual ~TimerPeer();
    // Fires every `milliseconds` from now on, replacing any earlier count.
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;

protected:
    TimerPeer() = default;
};

class MenuPeer
{
public:
    virtual ~MenuPeer();
    // Builds the menu from the items as they are now and opens it at `screen`.
    virtual void Popup(TPoint screen) = 0;

protected:
    MenuPeer() = default;
};

namespace Backend {

std::unique_ptr<FormPeer> CreateFormPeer(TForm& form);
std::unique_ptr<LabelPeer> CreateLabelPeer(TLabel& label);
// Plain and masked edit boxes alike; a masked one (a TMaskEdit, still being made) feeds its keys to the mask.
std::unique_ptr<EditPeer> CreateEditPeer(TEdit& edit, bool masked);
std::unique_ptr<ButtonPeer> CreateRadioButtonPeer(TRadioButton& button);
std::unique_ptr<ButtonPeer> CreateBitBtnPeer(TBitBtn& button);
std::unique_ptr<ControlPeer> CreateGroupBoxPeer(TGroupBox& box);
std::unique_ptr<ControlPeer> CreateGraphicPeer(TGraphicControl& control);
std::unique_ptr<TimerPeer> CreateTimerPeer(TTimer& timer);
std::unique_ptr<MenuPeer> CreateMenuPeer(TPopupMenu& menu);

// False when the platform cannot start here; it has said why on standard error.
bool Initialize(int& argc, char** argv);
// After the last window has gone.
void Finalize();
int RunEventLoop();
void QuitEventLoop();
void ProcessEvents();
void SetApplicationTitle(const std::string& title);
TWnd ApplicationHandle();
// Stop icon, one OK button, the program's windows disabled until it is closed; timers run on behind it.
void ShowErrorBox(const std::string& caption, const std::string& message);
// Runs `call` on the event loop's thread once the loop gets to it; callable from any thread once Initialize
// has returned. A call posted while no loop is left to run it is dropped.
void Post(std::function<void()> call);
void Beep();
// Local time as the platform keeps it.
TimeSource& SystemClock();
std::u32string ClipboardText();
void SetClipboardText(const std::u32string& text);
TFormatSettings ReadFormatSettings();

} // namespace Backend

// What the error box shows of a message: the message as it is while the box, wrapping its lines at
// `maxWidth` as `width` measures them, shows it in at most `maxLines` lines; a word wider than that is
// broken where it reaches the edge. A longer message loses lines from its middle, so its start and its
// end stay readable. The stored message stays whole. Portable, for every backend's box.
std::string FitErrorText(const std::string& message, int maxWidth, const std::function<int(const std::string&)>& width,
                         int maxLines = 10);
