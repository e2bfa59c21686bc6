// SPDX-License-Identifier: MIT
// The Win32 backend's side of the class library: the window behind each control. Used by the backend's
// own files and by tests that reach the windows themselves; the forms never see it.
// Sizes the class library gives are logical pixels (96 per inch); the windows get device pixels at the
// DPI of the monitor their form is on.
#pragma once

#include "backend.h"
#include "tapplication.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN 1
#endif
#ifndef NOMINMAX
#define NOMINMAX 1
#endif
#include <windows.h>

#include <commctrl.h>

// Messages of later Windows, left out by the headers where the build is capped at an older one. An older
// system never sends them.
#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

#include <exception>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

class TForm;
class TTimer;
class Win32FormPeer;
class Win32Window;

namespace Win32 {

// Private messages, each sent to one of our own windows only.
// Posted to a control by WM_KILLFOCUS: wParam the focus reason, lParam the window that got the focus.
inline constexpr UINT WM_TAVRIN_EXIT = WM_APP + 1;
// Posted to a control by its IAccessible: assistive technology asked for the default action.
inline constexpr UINT WM_TAVRIN_ACTION = WM_APP + 2;
// Posted to the application window: an error caught at the system's edge waits to be reported.
inline constexpr UINT WM_TAVRIN_ERROR = WM_APP + 3;
// Posted to the application window: lParam is a call (std::function<void()>, made with new) to run there.
inline constexpr UINT WM_TAVRIN_CALL = WM_APP + 4;

// An error caught where the system called us, reported through the application's handler once the
// message in hand is done: a box shown at once would run its loop inside whatever the system was doing
// (a paint, a window's creation). Further errors before that are dropped, so one failure shows one box.
void ReportLater(std::exception_ptr error) noexcept;

// Runs the body of a window procedure or another callback of the system. No exception may unwind through
// the system's frames: on 32-bit Windows that ends the program, on 64-bit the system may swallow it half
// way. The handlers' own errors are caught by Guarded; what comes here is the backend's (an allocation
// that failed), reported later, and `fallback()` answers in place of the body.
template<class Body, class Fallback>
auto Shielded(const Body& body, const Fallback& fallback) noexcept -> decltype(body())
{
    try {
        return body();
    } catch (...) {
        ReportLater(std::current_exception());
        return fallback();
    }
}

// IID_IAccessible, for the backend and for the tests that ask for it.
extern const IID AccessibleIid;
// WM_GETOBJECT for the window's client area, answered with an IAccessible that tells the control's
// accessible description, and the default action asked for through it. True when handled.
bool AccessibleMessage(Win32Window& window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// A window of ours that is no control and holds simple elements (the popup menu), described to assistive
// technology in the platform's own terms. Id 0 is the window itself, 1 to Count() its elements.
class AccessibleElements
{
public:
    struct Element
    {
        LONG role = 0;
        std::wstring name;
        LONG state = 0;
        std::wstring shortcut;
        // The default action's name; null for none.
        const wchar_t* action = nullptr;
        RECT screen {};
    };
    virtual int Count() const = 0;
    virtual Element Describe(int id) const = 0;
    // The element with the focus; 0 for none.
    virtual int Focus() const = 0;
    // The element at a point of the screen; 0 the window itself, -1 outside it.
    virtual int At(POINT screen) const = 0;
    // The default action of an element, done once the request has been answered; false when it has none.
    virtual bool Act(int id) = 0;

protected:
    ~AccessibleElements() = default;
};
// Ties `elements` to the window for WM_GETOBJECT, until it is called again with null (before the window
// goes). An object a screen reader holds on to answers no longer connected from then on.
void RegisterAccessibleElements(HWND hwnd, AccessibleElements* elements);
// WM_GETOBJECT for the client area of a window registered above. True when handled.
bool AccessibleElementsMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

HINSTANCE Instance();
// The application's window: the program's task-bar button, the owner of every form and of the timers,
// and the window that hears the system's broadcasts; made on first use.
HWND AppWindow();
// Shows the application's window, and with it the task-bar button, once the first form shows.
void ShowTaskbarButton();
// The show command the program was started with (start /min, a shortcut's "Run: Minimized"), for the first
// form shown; nullopt where the starter gave none, and from the second call on.
std::optional<int> TakeStartupShowCommand();
// Minimizes the application's window, and with it the task-bar button, with `form` hidden until it is
// restored; then the form shows.
void MinimizeUntilRestored(HWND form);
// The form shows or hides by other means: it waits for the restore no longer.
void StopWaitingForRestore(HWND form);
// Which form the task-bar button brings back: the one activated last.
void FormActivated(HWND form);
void FormDestroyed(HWND form);
// A WM_TIMER of the application window, for the timer with that id.
void TimerFired(UINT_PTR id);
// A DLL of the system, by its bare name ("oleacc.dll"), loaded from the system directory and nowhere else;
// null when it can't be had. A DLL is never loaded by a bare name alone: the search would start in the
// program's own folder.
HMODULE LoadSystemLibrary(const wchar_t* name) noexcept;
// The same by its full path in the system directory: the road where the loader has no flag for it (XP).
HMODULE LoadSystemLibraryByPath(const wchar_t* name) noexcept;
// The common controls library, loaded and its hint window class registered on first use; null when
// it can't be had.
HMODULE CommonControls();
// Registers a window class of ours once; returns its name.
const wchar_t* RegisterClassOnce(const wchar_t* name, WNDPROC proc, HBRUSH background);

std::wstring Wide(const std::string& utf8);
std::string Narrow(const std::wstring& text);
std::wstring WindowText(HWND hwnd);
// The widest of `texts` in the forms' font at `dpi` on the window's screen, and the font's line height;
// device pixels.
SIZE TextExtent(HWND hwnd, std::initializer_list<std::wstring_view> texts, int dpi);

// The DPI a window is laid out at: its form's, which follows the form from monitor to monitor; for any
// other window the DPI of its monitor.
int WindowDpi(HWND hwnd);
// The DPI of the monitor a window is on, as the system tells it: per window from Windows 10 (1607), per
// monitor from Windows 8.1, else the screen's one DPI.
int MonitorDpi(HWND hwnd);
inline int ToDevice(int logical, int dpi)
{
    return MulDiv(logical, dpi, 96);
}
inline int ToLogical(int device, int dpi)
{
    return MulDiv(device, 96, dpi);
}
// Rounded up, for sizes that must hold a content: a fraction of a pixel short would cut it.
inline int ToLogicalUp(int device, int dpi)
{
    return (device * 96 + dpi - 1) / dpi;
}
// The outer rectangle of a window with this client rectangle, at `dpi`.
RECT AdjustedRect(RECT client, DWORD style, DWORD exStyle, int dpi);

// The forms' font at `dpi`, shared and kept until Finalize; never delete it.
HFONT FormFont(int dpi, bool underline = false);
// Deletes the fonts FormFont made; Finalize, once the last window has gone.
void ReleaseFormFonts();
COLORREF ColorRef(TColor color);
// Whether the user asked the system for high contrast: the design's own colours then give way to the
// system's, which the user's scheme makes readable. Asked of the system once and again after each
// announced change (HighContrastChanged), not at every paint: the clock paints every second.
bool HighContrast();
// The system announced a change of its settings for high contrast.
void HighContrastChanged();
// For tests on a system that can't be switched (Wine): HighContrast answers this while it is set;
// nullopt hands the question back to the system.
void OverrideHighContrast(std::optional<bool> answer);
// Every form of ours drawn again, its controls included: after a switch of high contrast, the labels'
// colours are others.
void RepaintForms();
HCURSOR CursorFor(TCursor cursor);

// Why the focus is about to move, for the WM_SETFOCUS and WM_KILLFOCUS it causes. Nested scopes restore
// the outer reason; outside any, a move is Other (or Window when it leaves the form).
class FocusReasonScope
{
public:
    explicit FocusReasonScope(TFocusReason reason);
    ~FocusReasonScope();
    FocusReasonScope(const FocusReasonScope&) = delete;
    FocusReasonScope& operator=(const FocusReasonScope&) = delete;
    static std::optional<TFocusReason> Current();

private:
    std::optional<TFocusReason> m_outer;
};

// A key message for one of our windows, handed to its form's key handling first. True when used:
// the message then goes no further. Every message of the user's input passes here, for KeyboardInUse.
bool PreTranslate(const MSG& msg);
// Notes which the user used last, the keyboard or the pointer; a loop of our own that keeps messages from
// PreTranslate (the menu's) tells them here.
void NoteInput(UINT message);
// Whether the user's last input was a key: a window shown then shows its focus at once. Windows hides
// focus frames until the keyboard is used, and a window opened by the keyboard is a keyboard user's.
bool KeyboardInUse();

// Owns a GDI object (pen, brush, bitmap, font) and deletes it.
class GdiObject
{
public:
    explicit GdiObject(HGDIOBJ object = nullptr) : m_object(object)
    {
    }
    ~GdiObject()
    {
        if (m_object) {
            DeleteObject(m_object);
        }
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    HGDIOBJ get() const
    {
        return m_object;
    }

private:
    HGDIOBJ m_object;
};

// Selects a GDI object into a DC for a scope and puts the one it replaced back.
class Selected
{
public:
    Selected(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(SelectObject(dc, object))
    {
    }
    ~Selected()
    {
        SelectObject(m_dc, m_old);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

} // namespace Win32

// What every window of a control has in common. The peer object sits in the window's GWLP_USERDATA;
// a table of our windows lets the key handling and the focus bookkeeping find the control behind any
// window handle.
class Win32Window
{
public:
    explicit Win32Window(TControl& control);
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    HWND hwnd() const;
    TControl& control() const;
    // Tells this window apart from a later one of ours that the system gives the same handle.
    unsigned long serial() const;
    // The peer of a window of ours; null for any other window.
    static Win32Window* FromHandle(HWND hwnd);
    // The peer in a window's GWLP_USERDATA, for the window procedures of our own classes.
    template<class Peer>
    static Peer* FromUserData(HWND hwnd)
    {
        // Stored as the Win32Window base; the cast back adjusts for where that base sits in Peer.
        return static_cast<Peer*>(reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
    }
    // The window procedure of one of our own classes: messages before the peer is attached (WM_NCCREATE
    // and the like) and after it is gone go to the default procedure. Peer befriends Win32Window.
    template<class Peer>
    static LRESULT CALLBACK ClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        const auto standard = [=] { return DefWindowProcW(hwnd, message, wParam, lParam); };
        return Win32::Shielded(
            [&] {
                auto* peer = FromUserData<Peer>(hwnd);
                return peer ? peer->message(message, wParam, lParam) : standard();
            },
            standard);
    }
    Win32FormPeer* formPeer() const;
    int dpi() const;

    // From the parent: a WM_COMMAND notification, a WM_CTLCOLOR* asking for colours, a WM_DRAWITEM for
    // a control that draws itself.
    virtual void Command(WORD code);
    virtual HBRUSH ControlColor(HDC dc, UINT message);
    virtual void DrawItem(const DRAWITEMSTRUCT& item);
    // The form's DPI changed: fonts, pictures and geometry follow.
    virtual void DpiChanged();
    // Whether the window is drawing itself whole just now, so that what lies under it must be drawn first.
    // A system control also draws pieces of itself outside its paint (a focus frame, a check), over what
    // is already there.
    virtual bool PaintingWhole() const;
    // Whether a press of the left button gives the window the focus (the system's edit boxes and buttons
    // do; a group box, a label, a picture don't).
    virtual bool TakesFocusOnPress() const;
    // Routes WM_COMMAND, WM_CTLCOLOR* and WM_DRAWITEM of the children of a window of ours; true when
    // handled.
    static bool RouteChildMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

protected:
    // Takes the window made for the control; sets the font and registers it.
    void attach(HWND hwnd);
    // Hides the peer from every message still to come, then destroys the window.
    void destroy();
    // The handling shared by all our controls, before and after the window's own: focus reasons and
    // reports, the pointer's shape. `next` is the window's own procedure, a system control's original
    // one; null for the default. A procedure, not a callable: routing a message allocates nothing.
    LRESULT commonMessage(UINT message, WPARAM wParam, LPARAM lParam, WNDPROC next = nullptr);
    // For peers on system controls: runs commonMessage with the original window procedure as `next`.
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT subclassMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void subclass();
    void relayMouse(UINT message, WPARAM wParam, LPARAM lParam);
    // The pointer on a window of our own classes: moves reported, a press captured, a release over the
    // window a click (so dragging off is the way to cancel), all shown to the form's hint window. True
    // when the message was one of those.
    bool pointerMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The logical rectangle put in device pixels of this control's form.
    void placeWindow();
    void setHintOf(const std::string& hint);
    void setFocusOf(TFocusReason reason);
    // Asks the control that has the focus, if it is another of the same window, whether it may leave for
    // this one (a changed masked field checks its input, and may show the error box). False keeps the
    // focus where it is.
    bool focusMayCome(TFocusReason reason);

    TRect m_bounds;

private:
    TControl& m_control;
    HWND m_hwnd = nullptr;
    unsigned long m_serial = 0;
    WNDPROC m_originalProc = nullptr; // a system control's own procedure, once subclassed
};

// What every peer does the same way on its window.
template<class Base>
class Win32Peer : public Base, public Win32Window
{
public:
    explicit Win32Peer(TControl& control) : Win32Window(control)
    {
    }
    ~Win32Peer() override
    {
        destroy();
    }

    void SetBounds(const TRect& bounds) override
    {
        m_bounds = bounds;
        placeWindow();
    }
    void SetVisible(bool visible) override
    {
        ShowWindow(hwnd(), visible ? SW_SHOWNA : SW_HIDE);
    }
    void SetEnabled(bool enabled) override
    {
        EnableWindow(hwnd(), enabled);
    }
    void SetText(const std::string& text) override
    {
        SetWindowTextW(hwnd(), Win32::Wide(text).c_str());
    }
    void SetHint(const std::string& hint) override
    {
        setHintOf(hint);
    }
    void SetFontColor(TColor /*color*/) override
    {
        // Painting reads the colour from the control.
        InvalidateRect(hwnd(), nullptr, TRUE);
    }
    void SetCursor(TCursor /*cursor*/) override
    {
        // Read from the control at the next WM_SETCURSOR.
    }
    void SetTabStop(bool tabStop) override
    {
        // Tab is the form's own business; the style only tells tools which controls take part.
        const LONG_PTR style = GetWindowLongPtrW(hwnd(), GWL_STYLE);
        SetWindowLongPtrW(hwnd(), GWL_STYLE, tabStop ? (style | WS_TABSTOP) : (style & ~LONG_PTR(WS_TABSTOP)));
    }
    void SetAccessibleName(const std::string& /*name*/, const std::string& /*description*/) override
    {
        // Kept by the control; the window's IAccessible reads it from there.
    }
    void SetFocus(TFocusReason reason) override
    {
        setFocusOf(reason);
    }
    bool Focused() const override
    {
        return GetFocus() == hwnd();
    }
    TSize ContentExtent() const override
    {
        return {};
    }
    void Invalidate() override
    {
        InvalidateRect(hwnd(), nullptr, FALSE);
    }
};

class Win32FormPeer final : public Win32Peer<FormPeer>
{
public:
    explicit Win32FormPeer(TForm& form);
    ~Win32FormPeer() override;

    TForm& form() const;
    HWND tooltip() const;
    // Adds, changes or (with an empty text) removes the hint of one window of this form.
    void setToolText(HWND tool, const std::string& text);
    // Where the focus goes when the form is next activated.
    void setPendingFocus(HWND child);
    // A mouse message of one of the form's windows, for the hint window to time its showing by.
    void relayToHint(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The DPI the form and its controls are laid out at.
    int formDpi() const;

    void SetBounds(const TRect& bounds) override;
    void SetVisible(bool visible) override;
    void SetTabStop(bool tabStop) override;
    void SetFocus(TFocusReason reason) override;
    void SetClientSize(TSize size, TSize minimum, bool fixed) override;
    TRect FrameMargins() const override;
    TRect OuterRect() const override;
    void MoveTo(TPoint outerTopLeft) override;
    TRect WorkArea() const override;
    void ShowActivate() override;
    bool Active() const override;

private:
    friend class Win32Window;
    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam);
    void activated(bool active);
    void dpiChanged(int dpi, const RECT& suggested);
    SIZE scaledSize(int dpi);
    DWORD style() const;

    HWND ensureTooltip();

    HWND m_tooltip = nullptr;
    // The windows that have a hint and its text; the hint window is made only when the pointer first
    // comes by, so a clock nobody points at never loads the common controls.
    std::map<HWND, std::wstring> m_tools;
    HWND m_pendingFocus = nullptr;
    TSize m_minimum; // logical; none while zero
    // Taken from the system when the window is made, then from each WM_DPICHANGED: before Windows 10
    // (1607) the system can't be asked for a window's DPI, only told it in that message.
    int m_dpi = 96;
};

// For tests: the window behind a control (null for none), the hint window of a form.
HWND Win32Handle(const TControl* control);
HWND Win32Tooltip(const TForm* form);
