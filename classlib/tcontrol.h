// SPDX-License-Identifier: MIT
// Controls: things with a place on a window. The portable part keeps every property and rule; the
// backend's peer only mirrors them onto the platform and reports what the user does.
#pragma once

#include "graphics.h"
#include "taccessible.h"
#include "tcomponent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ControlPeer;
class TForm;
class TWinControl;

// Why the focus moved; a few rules (select all on entry, the masked field's exit check) depend on it.
enum class TFocusReason : std::uint8_t {
    Tab,
    Backtab,
    Mouse,
    // The window came to the front or went behind another.
    Window,
    // The window was shown, and this is the first control the focus arrives at: entered anew.
    Shown,
    // A menu or popup opened or closed over the window.
    Popup,
    Other,
};

// The keys the class library itself acts on; every other key is the platform control's business.
enum class TKey : std::uint8_t { Other, Tab, Return, Escape, Space, Left, Right, Up, Down };

struct TKeyEvent
{
    TKey Key = TKey::Other;
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
    bool AutoRepeat = false;

    bool Plain() const
    {
        return !Shift && !Ctrl && !Alt;
    }
};

class TControl : public TComponent
{
public:
    ~TControl() override;

    TWinControl* Parent() const;
    // The window the control sits on; a form is its own.
    TForm* ParentForm() const;

    // Geometry in design units, relative to the parent's client area.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    TRect BoundsRect() const;
    void SetBounds(int left, int top, int width, int height);
    // Where the control is in logical pixels, after the form's scaling.
    TRect ScaledBounds() const;

    bool Visible() const;
    void SetVisible(bool visible);
    void Show();
    void Hide();
    // Visible itself and on a visible parent, up to the window.
    bool Showing() const;
    // Lies wholly beyond the edge of its window's client area, where no one sees it (the dial while the
    // main window is in its small mode).
    bool OutsideClientArea() const;
    bool Enabled() const;
    void SetEnabled(bool enabled);

    // The text the control shows (a window's title). UTF-8.
    const std::string& Caption() const;
    void SetCaption(const std::string& caption);
    // Shown as a tooltip while the pointer rests on the control.
    const std::string& Hint() const;
    void SetHint(const std::string& hint);
    TColor FontColor() const;
    void SetFontColor(TColor color);
    TCursor Cursor() const;
    void SetCursor(TCursor cursor);

    // Keyboard focus: a tab stop takes part in the window's Tab order, in TabOrder among its siblings.
    virtual bool TabStop() const;
    void SetTabStop(bool tabStop);
    int TabOrder() const;
    void SetTabOrder(int order);
    bool Focused() const;
    bool CanFocus() const;
    void SetFocus(TFocusReason reason = TFocusReason::Other);

    // What assistive technology announces where the caption says nothing (a radio button without one).
    void SetAccessibleName(const std::string& name, const std::string& description = {});
    // Makes the control a member of `group` (a group box it lies over without being inside it) for
    // assistive technology, which reads the group's caption with it. Null ends it.
    void SetAccessibleGroup(TControl* group);
    TControl* AccessibleGroup() const;
    // The control this one names for assistive technology, and the label that names this one; null for none.
    TControl* LabelFor() const;
    TControl* LabelledBy() const;
    // What assistive technology is told of the control as it is now; each kind of control says what it is.
    virtual TAccessibleInfo AccessibleInfo() const;
    // Assistive technology asked for the control's default action: a click, for a control that has one
    // and is enabled. Called by the backend once the request has been answered, never inside it.
    void AccessibleAction();

    // The size that shows the control's content whole in its font, in logical pixels; empty where the
    // content is free (an edit box). The window grows its layout until every such content fits.
    TSize ContentExtent() const;
    // Whether the designed box was made to hold the content exactly, so the content must fit it.
    virtual bool SizedToContent() const;

    TNotifyEvent OnClick;
    TNotifyEvent OnMouseMove;

    // Called by the backend when the user acts; each runs inside the default error handler.
    virtual void Click();
    void MouseMove();
    // A key while the control has the focus, before the platform control sees it. True when used.
    virtual bool KeyDown(const TKeyEvent& key);
    // The focus arrived: runs DoEnter, with the reason the window knows better (its showing).
    void Enter(TFocusReason reason);
    virtual void DoEnter(TFocusReason reason);
    // The focus is leaving for `next` (null: another window or none). False keeps it here.
    virtual bool DoExit(TFocusReason reason, TControl* next);
    // A right click or the menu key at `screen` (logical pixels).
    void ContextPopup(TPoint screen);

    ControlPeer* Peer() const;
    // The form's scaling, applied to a design rectangle of this control's parent.
    TRect Scale(const TRect& design) const;

protected:
    // Every control but a window has a parent; a window passes its owner and no parent.
    TControl(TWinControl* parent, TComponent* owner);
    void AttachPeer(std::unique_ptr<ControlPeer> peer);
    // Tells the peer the current geometry (after a change of bounds or of the form's scale).
    virtual void UpdateBounds();
    // Sends every property to a new peer.
    virtual void InitPeer();
    // After the caption changed (an auto-sized label follows it).
    virtual void CaptionChanged();
    void NameChanged() override;
    // Names `target` for assistive technology by this control's caption (a label naming the dial);
    // null ends it. A control has at most one such label, and a label names one control.
    void SetLabelFor(TControl* target);

private:
    friend class TWinControl;
    friend class TForm;

    TWinControl* m_parent;
    std::unique_ptr<ControlPeer> m_peer;
    TRect m_bounds;
    std::string m_caption;
    std::string m_hint;
    std::string m_accessibleName;
    std::string m_accessibleDescription;
    // The control this one names and the one that names this; whichever of a pair goes first clears
    // the other's pointer.
    TControl* m_labelFor = nullptr;
    TControl* m_labelledBy = nullptr;
    TControl* m_accessibleGroup = nullptr;
    TColor m_fontColor = clWindowText;
    TCursor m_cursor = TCursor::Default;
    int m_tabOrder = -1;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_tabStop = false;
};

// Names a control and puts it at its designed place; returns it, so a window declares each control in
// one statement.
template<class Control>
Control* Designed(Control* control, const char* name, int left, int top, int width, int height)
{
    control->SetName(name);
    control->SetBounds(left, top, width, height);
    return control;
}

// A control that holds others: a window or a group box.
class TWinControl : public TControl
{
public:
    ~TWinControl() override;

    // Children in creation order.
    const std::vector<TControl*>& Controls() const;
    // Children in Tab order: by TabOrder, creation order breaking ties.
    std::vector<TControl*> TabList() const;

protected:
    TWinControl(TWinControl* parent, TComponent* owner);
    void UpdateBounds() override;

private:
    friend class TControl;

    std::vector<TControl*> m_controls;
};

// A control that draws itself on a canvas: gauge, shape, image.
class TGraphicControl : public TControl
{
public:
    explicit TGraphicControl(TWinControl* parent);
    ~TGraphicControl() override;

    // Draws the control; the canvas covers it in logical pixels.
    virtual void Paint(TCanvas& canvas) = 0;
    // Asks for a repaint at the platform's next chance.
    void Invalidate();
};
