// SPDX-License-Identifier: MIT
// A tool window: small title bar with only a close button, a client area of a designed size, an
// optional default button, centred on its first showing if asked, hidden (never destroyed) on close.
#pragma once

#include "tcontrol.h"

#include <cstdint>

class TPopupMenu;

class TForm : public TWinControl
{
public:
    enum class Position : std::uint8_t { Designed, ScreenCenter };

    explicit TForm(TComponent* owner = nullptr);
    ~TForm() override;

    // The designed client area. A fixed window can't be resized by the user.
    void SetClientSize(int width, int height, bool fixed = true);
    int ClientWidth() const;
    int ClientHeight() const;
    bool FixedSize() const;
    // The designed outer size, frame included; the client area is what the frame leaves.
    void SetOuterSize(int width, int height, bool fixed = true);
    // Keeps the width and makes the outer height `height`, frame included. With `maxClientHeight` (design
    // units) the client area grows no taller than that, however thin a frame the platform draws: what the
    // design puts below it stays out of sight.
    void SetOuterHeight(int height, int maxClientHeight = 0);
    // The frame the designed outer sizes count with (both sides, title bar and edges), in design units.
    // Stands in for the platform's where that shows none: no window manager, or a compositor that
    // draws the frame itself and never tells its size.
    void SetDesignedFrame(TSize frame);
    // The outer rectangle on the screen and the client area's size, in logical pixels.
    TRect OuterRect() const;
    TSize ClientSizePixels() const;
    // The part of the window's screen that windows may use (without task bars and panels), logical pixels.
    TRect WorkArea() const;

    void SetPosition(Position position);
    // Where a Designed window's outer top-left goes on the screen, in logical pixels. Every window keeps
    // its place only while it fits the work area of its screen; otherwise it is moved inside.
    void SetDesignedPlace(int left, int top);

    // The button Enter clicks wherever the focus is, unless the focused control uses Enter itself.
    void SetDefaultButton(TControl* button);
    TControl* DefaultButton() const;
    // Where the focus goes when the window is first shown.
    void SetActiveControl(TControl* control);
    // Opened by a right click anywhere on the window, its controls included.
    void SetPopupMenu(TPopupMenu* menu);
    TPopupMenu* PopupMenu() const;

    // Makes the window visible, brings it to the front and activates it, also when already visible.
    void Show();
    // Whether Escape closes the window as its title bar's close button does, once the focused control
    // has left the key alone (a changed masked field takes it first, to undo the change).
    void SetCloseByEscape(bool closes);
    // Hides the window, or ends the program when it is the application's main window. Its controls
    // keep their contents for the next showing.
    void Close();
    bool Active() const;

    // Design units to logical pixels. Above 1 where the font in use runs wider than the one the window
    // was designed with: the whole layout grows alike, so every text fits and the proportions stay.
    double ScaleFactor() const;
    // Measures every control sized to its content against its designed box and scales the layout by
    // the largest overrun. Runs before the first showing; again after a change of font or resolution.
    void ScaleToContent();
    // The client size ScaleToContent would give the window now, in logical pixels, without laying it
    // out: what the window will take at a resolution the backend is about to move it to.
    TSize LaidOutClientSize() const;

    // The next control in Tab order from `from` (null: the start), skipping what can't take the focus
    // and every radio button of a pair but the checked one; null when there is none.
    TControl* FindNextControl(TControl* from, bool forward) const;
    // Every stop of the Tab order, from the first.
    std::vector<TControl*> TabChain() const;

    TAccessibleInfo AccessibleInfo() const override;

    // Called by the backend: the title bar's close button.
    void TitleBarClose();
    // Called by the backend when the frame around the client area may have changed (a window manager
    // decorated the window): a size given with the frame is applied again.
    void FrameChanged();
    // Called by the backend when a screen came or went, or the work area of one changed: a visible window
    // that no longer fits its screen's work area is moved inside.
    void WorkAreaChanged();
    // A key for `focused` (or the window itself when null): the control first, then the window's own
    // keys (Tab, Shift+Tab, Enter, Escape). True when used.
    bool FormKeyDown(TControl* focused, const TKeyEvent& key);
    // Called by the backend: a key pressed while `target` (a control, or a form itself) has the focus,
    // handed to its window. True when used.
    static bool KeyDownAt(TControl& target, const TKeyEvent& key);

protected:
    void UpdateBounds() override;
    void InitPeer() override;

private:
    friend class TControl;

    void applyClientSize();
    double measuredScale() const;
    TSize clientSizeFor(double scale, const TRect& frame) const;
    void keepInsideWorkArea();
    void collectTabStops(const TWinControl& parent, std::vector<TControl*>& chain) const;

    TControl* m_defaultButton = nullptr;
    TPopupMenu* m_popupMenu = nullptr;
    TSize m_clientSize { 0, 0 };
    TSize m_outerSize { 0, 0 }; // designed outer size, when given
    TSize m_designedFrame { 0, 0 };
    TPoint m_designedPlace { 0, 0 };
    double m_scale = 1.0;
    Position m_position = Position::Designed;
    bool m_fixed = true;
    bool m_scaled = false;
    bool m_shownBefore = false;
    bool m_entering = false; // shown, and no control has had the focus since
    bool m_closeByEscape = false;
    TRect m_appliedFrame; // the frame the last client size was worked out with
    int m_outerHeight = 0; // a height set by SetOuterHeight, kept across rescaling
    int m_maxClientHeight = 0; // and the client height it may not exceed, in design units; 0: none
};

// Where a window whose outer rectangle is `outer` goes to lie inside `area`: where it is while it fits,
// else moved in by the least. One larger than the area keeps its top-left corner, and with it the title
// bar, inside.
TPoint PlaceInside(const TRect& outer, const TRect& area);
