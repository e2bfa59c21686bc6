// SPDX-License-Identifier: MIT
// A window on Win32: a tool window with a small title bar and only a close button, hidden on close, with
// one hint window for itself and its controls.
#include "tform.h"
#include "win32peer.h"

#include <windowsx.h>

namespace {

constexpr DWORD FormExStyle = WS_EX_TOOLWINDOW;

void forEachPeer(const TWinControl& parent, const std::function<void(Win32Window&)>& visit)
{
    for (TControl* child : parent.Controls()) {
        if (auto* window = dynamic_cast<Win32Window*>(child->Peer())) {
            visit(*window);
        }
        if (const auto* container = dynamic_cast<const TWinControl*>(child)) {
            forEachPeer(*container, visit);
        }
    }
}

TRect toLogical(const RECT& rect, int dpi)
{
    return { Win32::ToLogical(rect.left, dpi), Win32::ToLogical(rect.top, dpi), Win32::ToLogical(rect.right, dpi),
             Win32::ToLogical(rect.bottom, dpi) };
}

} // namespace

Win32FormPeer::Win32FormPeer(TForm& form) : Win32Peer(form)
{
    const wchar_t* cls = Win32::RegisterClassOnce(L"TavrinForm", ClassProc<Win32FormPeer>,
                                                  reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // Owned by the application's window: it has the task-bar button, and its forms go and come with it.
    const HWND window = CreateWindowExW(FormExStyle, cls, L"", style(), 0, 0, 0, 0, Win32::AppWindow(), nullptr,
                                        Win32::Instance(), nullptr);
    m_dpi = window ? Win32::MonitorDpi(window) : 96;
    attach(window);
}

Win32FormPeer::~Win32FormPeer()
{
    Win32::FormDestroyed(hwnd());
    if (m_tooltip) {
        DestroyWindow(m_tooltip);
        m_tooltip = nullptr;
    }
}

TForm& Win32FormPeer::form() const
{
    return static_cast<TForm&>(control());
}

HWND Win32FormPeer::tooltip() const
{
    return m_tooltip;
}

int Win32FormPeer::formDpi() const
{
    return m_dpi;
}

DWORD Win32FormPeer::style() const
{
    // No minimize or maximize box: a caption, the close button and, for a resizable window, the frame.
    return WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | (form().FixedSize() ? 0 : WS_THICKFRAME);
}

namespace {

TTTOOLINFOW toolInfo(HWND form, HWND tool, std::wstring& text)
{
    TTTOOLINFOW info {};
    // The older layout: version 6 takes it as well, and the hints need nothing newer.
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    // The tool is the window itself. Its mouse messages are relayed by our window procedures: the hint
    // window's own subclassing would look its data up in a window property on every message.
    info.uFlags = TTF_IDISHWND;
    info.hwnd = form;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = text.data();
    return info;
}

} // namespace

void Win32FormPeer::setToolText(HWND tool, const std::string& text)
{
    std::wstring wide = Win32::Wide(text);
    const bool known = m_tools.count(tool) != 0;
    if (text.empty()) {
        m_tools.erase(tool);
    } else {
        m_tools[tool] = wide;
    }
    if (!m_tooltip) {
        return;
    }
    TTTOOLINFOW info = toolInfo(hwnd(), tool, wide);
    if (text.empty()) {
        if (known) {
            SendMessageW(m_tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
        }
    } else {
        SendMessageW(m_tooltip, known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
}

HWND Win32FormPeer::ensureTooltip()
{
    if (m_tooltip || m_tools.empty() || !Win32::CommonControls()) {
        return m_tooltip;
    }
    // Owned by the form, so it goes with it; shown for inactive windows too, as the hints are help.
    m_tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr,
                                Win32::Instance(), nullptr);
    for (auto& [tool, text] : m_tools) {
        TTTOOLINFOW info = toolInfo(hwnd(), tool, text);
        SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
    return m_tooltip;
}

void Win32FormPeer::relayToHint(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_tools.count(window) || !ensureTooltip()) {
        return;
    }
    MSG msg { window, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {} };
    const DWORD position = GetMessagePos();
    msg.pt = { static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position)) };
    SendMessageW(m_tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

void Win32FormPeer::setPendingFocus(HWND child)
{
    m_pendingFocus = child;
}

void Win32FormPeer::SetBounds(const TRect& /*bounds*/)
{
    // A window's size is its client size, set apart; its place is MoveTo's.
}

void Win32FormPeer::SetTabStop(bool /*tabStop*/)
{
}

void Win32FormPeer::SetFocus(TFocusReason reason)
{
    if (GetActiveWindow() == hwnd()) {
        const Win32::FocusReasonScope scope(reason);
        ::SetFocus(hwnd());
    } else {
        m_pendingFocus = nullptr;
    }
}

void Win32FormPeer::SetClientSize(TSize size, TSize minimum, bool fixed)
{
    // Before the size: the system holds every size of a framed window to the minimum, those set here too.
    m_minimum = fixed ? TSize {} : minimum;
    // Only the sizing frame changes: the rest of the style (visible, disabled) is the window's state.
    const LONG_PTR current = GetWindowLongPtrW(hwnd(), GWL_STYLE);
    const bool restyle = ((current & WS_THICKFRAME) == 0) != fixed;
    if (restyle) {
        SetWindowLongPtrW(hwnd(), GWL_STYLE, fixed ? (current & ~LONG_PTR(WS_THICKFRAME)) : (current | WS_THICKFRAME));
    }
    const int d = dpi();
    const RECT outer = Win32::AdjustedRect({ 0, 0, Win32::ToDevice(size.Width, d), Win32::ToDevice(size.Height, d) },
                                           style(), FormExStyle, d);
    SetWindowPos(hwnd(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (restyle ? SWP_FRAMECHANGED : 0));
}

TRect Win32FormPeer::FrameMargins() const
{
    // Worked out from the style rather than measured, so it holds before the window is first shown.
    const int d = dpi();
    const RECT frame = Win32::AdjustedRect({ 0, 0, 0, 0 }, style(), FormExStyle, d);
    return { Win32::ToLogical(-frame.left, d), Win32::ToLogical(-frame.top, d), Win32::ToLogical(frame.right, d),
             Win32::ToLogical(frame.bottom, d) };
}

TRect Win32FormPeer::OuterRect() const
{
    RECT rect {};
    GetWindowRect(hwnd(), &rect);
    return toLogical(rect, dpi());
}

void Win32FormPeer::MoveTo(TPoint outerTopLeft)
{
    const int d = dpi();
    SetWindowPos(hwnd(), nullptr, Win32::ToDevice(outerTopLeft.X, d), Win32::ToDevice(outerTopLeft.Y, d), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TRect Win32FormPeer::WorkArea() const
{
    MONITORINFO info {};
    info.cbSize = sizeof(info);
    RECT area { 0, 0, 1024, 768 };
    if (GetMonitorInfoW(MonitorFromWindow(hwnd(), MONITOR_DEFAULTTONEAREST), &info)) {
        area = info.rcWork;
    } else {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    }
    return toLogical(area, dpi());
}

void Win32FormPeer::SetVisible(bool visible)
{
    if (visible) {
        Win32::ShowTaskbarButton();
    } else {
        Win32::StopWaitingForRestore(hwnd());
    }
    ShowWindow(hwnd(), visible ? SW_SHOWNA : SW_HIDE);
}

void Win32FormPeer::ShowActivate()
{
    Win32::ShowTaskbarButton();
    // Shown by the program, it waits for no restore any more.
    Win32::StopWaitingForRestore(hwnd());
    // The program's first window follows the show command Windows started it with. Minimized, it is the
    // program's window that waits on the task bar, as when the user minimizes it; its button brings the
    // form up. Neither case takes the front from the window the user is in.
    switch (Win32::TakeStartupShowCommand().value_or(SW_SHOWNORMAL)) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        Win32::MinimizeUntilRestored(hwnd());
        return;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        ShowWindow(hwnd(), SW_SHOWNA);
        return;
    default:
        break;
    }
    ShowWindow(hwnd(), SW_SHOW);
    SetWindowPos(hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(hwnd());
    // Opened by the keyboard (the menu's keys, Enter on a dialog's OK): the focus shows before any Tab,
    // on an OK button that has it from the start too.
    if (Win32::KeyboardInUse()) {
        SendMessageW(hwnd(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    }
}

bool Win32FormPeer::Active() const
{
    return GetActiveWindow() == hwnd();
}

void Win32FormPeer::activated(bool active)
{
    if (!active) {
        // The focus comes back to the same control when the window is activated again.
        const HWND focus = GetFocus();
        if (focus && IsChild(hwnd(), focus)) {
            m_pendingFocus = focus;
        }
        return;
    }
    Win32::FormActivated(hwnd());
    const HWND target = m_pendingFocus;
    if (target && IsWindow(target) && IsChild(hwnd(), target) && IsWindowVisible(target) && IsWindowEnabled(target)) {
        const Win32::FocusReasonScope scope(TFocusReason::Window);
        ::SetFocus(target);
    } else {
        ::SetFocus(hwnd());
    }
}

void Win32FormPeer::dpiChanged(int dpi, const RECT& suggested)
{
    if (dpi > 0) {
        m_dpi = dpi;
    }
    // The minimum was the old layout's, and may be larger than the new one: laying it out sets it again.
    m_minimum = {};
    SetWindowPos(hwnd(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    forEachPeer(form(), [](Win32Window& window) { window.DpiChanged(); });
    // The font's new size may fit the texts differently: the layout is measured and applied again.
    Guarded([this] { form().ScaleToContent(); });
}

SIZE Win32FormPeer::scaledSize(int dpi)
{
    // Measured as it will be laid out there: at the form's DPI, which is the new one for the moment, and
    // with the new DPI's font in every control, as a system control measures with its own (an edit box's
    // margins follow it). Both put back, whatever happens.
    class Trial
    {
    public:
        Trial(Win32FormPeer& form, int dpi) : m_form(form), m_dpi(form.m_dpi)
        {
            m_form.m_dpi = dpi;
            setFonts(dpi);
        }
        ~Trial()
        {
            m_form.m_dpi = m_dpi;
            setFonts(m_dpi);
        }
        Trial(const Trial&) = delete;
        Trial& operator=(const Trial&) = delete;

    private:
        void setFonts(int dpi) noexcept
        {
            const auto font = reinterpret_cast<WPARAM>(Win32::FormFont(dpi));
            forEachPeer(m_form.form(),
                        [font](Win32Window& window) { SendMessageW(window.hwnd(), WM_SETFONT, font, FALSE); });
        }

        Win32FormPeer& m_form;
        int m_dpi;
    };
    TSize client;
    {
        const Trial trial(*this, dpi);
        client = form().LaidOutClientSize();
    }
    const RECT outer = Win32::AdjustedRect(
        { 0, 0, Win32::ToDevice(client.Width, dpi), Win32::ToDevice(client.Height, dpi) }, style(), FormExStyle, dpi);
    return { outer.right - outer.left, outer.bottom - outer.top };
}

LRESULT Win32FormPeer::message(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND window = hwnd();
    LRESULT result = 0;
    if (RouteChildMessage(message, wParam, lParam, result)) {
        return result;
    }
    switch (message) {
    case WM_CLOSE:
        // The class library decides: a dialog hides, the main window ends the program.
        Guarded([this] { form().TitleBarClose(); });
        return 0;
    case WM_ACTIVATE:
        if (HIWORD(wParam) == 0) {
            activated(LOWORD(wParam) != WA_INACTIVE);
            return 0;
        }
        break;
    case WM_CONTEXTMENU: {
        // Children pass it up, so a right click anywhere on the window lands here; from the keyboard
        // (-1, -1) the menu opens at the focused control, else at the client area's corner.
        POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        if (point.x == -1 && point.y == -1) {
            const HWND focus = GetFocus();
            if (focus && IsChild(window, focus)) {
                RECT rect {};
                GetWindowRect(focus, &rect);
                point = { rect.left, rect.bottom };
            } else {
                point = {};
                ClientToScreen(window, &point);
            }
        }
        const int d = dpi();
        Guarded([&] { form().ContextPopup({ Win32::ToLogical(point.x, d), Win32::ToLogical(point.y, d) }); });
        return 0;
    }
    case WM_GETMINMAXINFO:
        // What a drag on the frame is held to.
        if (auto* limits = reinterpret_cast<MINMAXINFO*>(lParam); limits && m_minimum.Width > 0) {
            const int d = dpi();
            const RECT outer = Win32::AdjustedRect(
                { 0, 0, Win32::ToDevice(m_minimum.Width, d), Win32::ToDevice(m_minimum.Height, d) }, style(),
                FormExStyle, d);
            limits->ptMinTrackSize = { outer.right - outer.left, outer.bottom - outer.top };
            return 0;
        }
        break;
    case WM_DPICHANGED:
        // Where the system has no per-window DPI (before Windows 10 1607), the message is the only word
        // of the new one.
        dpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_GETDPISCALEDSIZE:
        // The size the content takes at the new DPI, its texts measured there: the window then keeps the
        // rectangle it is moved into, where a linear scaling would have it change size again, away from
        // the pointer that drags it.
        if (auto* size = reinterpret_cast<SIZE*>(lParam); size && wParam > 0) {
            *size = scaledSize(static_cast<int>(wParam));
            return TRUE;
        }
        break;
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED:
        // The frame's metrics may have changed with them; a task bar moved or grew changes the work area.
        Guarded([this, message, wParam] {
            form().FrameChanged();
            if (message == WM_SETTINGCHANGE && wParam == SPI_SETWORKAREA) {
                form().WorkAreaChanged();
            }
        });
        break;
    case WM_DISPLAYCHANGE:
        // A monitor went or the resolution changed: the window may now lie off the screens there are.
        Guarded([this] { form().WorkAreaChanged(); });
        break;
    default:
        break;
    }
    return commonMessage(message, wParam, lParam);
}

namespace Backend {

std::unique_ptr<FormPeer> CreateFormPeer(TForm& form)
{
    return std::make_unique<Win32FormPeer>(form);
}

} // namespace Backend
