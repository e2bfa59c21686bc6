// SPDX-License-Identifier: MIT
// What every window of ours has in common on Win32: the window classes, the table from handle to peer,
// the DPI and fonts they are laid out with, the system colours, and the base of every control's peer.
#include "tform.h"
#include "win32peer.h"

#include <map>
#include <unordered_map>

namespace {

struct State
{
    std::map<int, HFONT> fonts; // by DPI * 2 + underline
    std::unordered_map<HWND, Win32Window*> windows;
    unsigned long lastSerial = 0;
    std::optional<TFocusReason> focusReason;
    // The window the focus is leaving with the leave checked already; its WM_KILLFOCUS checks no more.
    HWND agreedExit = nullptr;
    std::optional<bool> highContrast; // a test's answer in place of the system's
    std::optional<bool> systemHighContrast; // the system's, as last read
};

State& state()
{
    static State instance;
    return instance;
}

// GetDpiForWindow and AdjustWindowRectExForDpi came with Windows 10 (1607); looked up at run time so the
// program still starts on older systems.
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
// GetDpiForMonitor of shcore came with Windows 8.1; its second argument is MONITOR_DPI_TYPE, of which the
// effective DPI (0) is the one windows are scaled by.
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int EffectiveDpi = 0;

// An entry point of user32 (which the program imports, so it is loaded), or null where that Windows lacks it.
template<class Function>
Function user32Function(const char* name)
{
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

} // namespace

namespace Win32 {

HINSTANCE Instance()
{
    return GetModuleHandleW(nullptr);
}

const wchar_t* RegisterClassOnce(const wchar_t* name, WNDPROC proc, HBRUSH background)
{
    WNDCLASSEXW existing {};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(Instance(), name, &existing)) {
        return name;
    }
    WNDCLASSEXW wc {};
    wc.cbSize = sizeof(wc);
    // Drawn whole again after a change of size, as a new DPI brings.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = proc;
    wc.hInstance = Instance();
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    // The program's icon (resource 1), where the executable has one.
    wc.hIcon = LoadIconW(Instance(), MAKEINTRESOURCEW(1));
    RegisterClassExW(&wc);
    return name;
}

std::wstring WindowText(HWND hwnd)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

SIZE TextExtent(HWND hwnd, std::initializer_list<std::wstring_view> texts, int dpi)
{
    SIZE widest {};
    const HDC dc = GetDC(hwnd);
    {
        const Selected font(dc, FormFont(dpi));
        for (const std::wstring_view text : texts) {
            SIZE extent {};
            GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent);
            widest = { std::max(widest.cx, extent.cx), std::max(widest.cy, extent.cy) };
        }
    }
    ReleaseDC(hwnd, dc);
    return widest;
}

int WindowDpi(HWND hwnd)
{
    const auto* form
        = hwnd ? dynamic_cast<const Win32FormPeer*>(Win32Window::FromHandle(GetAncestor(hwnd, GA_ROOT))) : nullptr;
    return form ? form->formDpi() : MonitorDpi(hwnd);
}

int MonitorDpi(HWND hwnd)
{
    static const auto getDpiForWindow = user32Function<GetDpiForWindowFn>("GetDpiForWindow");
    if (getDpiForWindow && hwnd) {
        if (const UINT dpi = getDpiForWindow(hwnd)) {
            return static_cast<int>(dpi);
        }
    }
    // Windows 8.1 and 10 before 1607: asked of the monitor. The library is loaded only there.
    static const auto getDpiForMonitor = [] {
        const HMODULE shcore = getDpiForWindow ? nullptr : LoadSystemLibrary(L"shcore.dll");
        return shcore
            ? reinterpret_cast<GetDpiForMonitorFn>(reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
            : nullptr;
    }();
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (getDpiForMonitor && hwnd
        && SUCCEEDED(getDpiForMonitor(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), EffectiveDpi, &dpiX, &dpiY))
        && dpiY > 0) {
        return static_cast<int>(dpiY);
    }
    const HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : 96;
}

RECT AdjustedRect(RECT client, DWORD style, DWORD exStyle, int dpi)
{
    static const auto adjustForDpi = user32Function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
    if (!adjustForDpi || !adjustForDpi(&client, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
        AdjustWindowRectEx(&client, style, FALSE, exStyle);
    }
    return client;
}

HFONT FormFont(int dpi, bool underline)
{
    HFONT& font = state().fonts[dpi * 2 + (underline ? 1 : 0)];
    if (!font) {
        // The design's 8-point sans, 11 pixels at 96 DPI. MS Sans Serif is a bitmap font made for 96 DPI;
        // at other resolutions its outline twin with the same metrics is sharper. Where neither exists
        // (Wine) the font mapper picks a metric-compatible sans.
        const wchar_t* face = dpi == 96 ? L"MS Sans Serif" : L"Microsoft Sans Serif";
        font = CreateFontW(-MulDiv(11, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, underline, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
    }
    return font;
}

COLORREF ColorRef(TColor color)
{
    // The low byte of a system colour is the platform's own colour index.
    return IsSystemColor(color) ? GetSysColor(static_cast<int>(color & 0xFF)) : static_cast<COLORREF>(color);
}

bool HighContrast()
{
    if (const std::optional<bool> answer = state().highContrast) {
        return *answer;
    }
    std::optional<bool>& known = state().systemHighContrast;
    if (!known) {
        HIGHCONTRASTW contrast {};
        contrast.cbSize = sizeof(contrast);
        known = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0)
            && (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
    }
    return *known;
}

void HighContrastChanged()
{
    state().systemHighContrast.reset();
}

void OverrideHighContrast(std::optional<bool> answer)
{
    state().highContrast = answer;
}

HCURSOR CursorFor(TCursor cursor)
{
    return LoadCursorW(nullptr, MAKEINTRESOURCEW(cursor == TCursor::HandPoint ? 32649 : 32512)); // IDC_HAND, IDC_ARROW
}

FocusReasonScope::FocusReasonScope(TFocusReason reason) : m_outer(state().focusReason)
{
    state().focusReason = reason;
}

FocusReasonScope::~FocusReasonScope()
{
    state().focusReason = m_outer;
}

std::optional<TFocusReason> FocusReasonScope::Current()
{
    return state().focusReason;
}

void RepaintForms()
{
    for (const auto& [hwnd, window] : state().windows) {
        if (!(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)) {
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
    }
}

void ReleaseFormFonts()
{
    for (auto& [key, font] : state().fonts) {
        DeleteObject(font);
    }
    state().fonts.clear();
}

} // namespace Win32

// --- Win32Window --------------------------------------------------------------------------------------

Win32Window::Win32Window(TControl& control) : m_control(control)
{
}

Win32Window::~Win32Window() = default;

HWND Win32Window::hwnd() const
{
    return m_hwnd;
}

TControl& Win32Window::control() const
{
    return m_control;
}

unsigned long Win32Window::serial() const
{
    return m_serial;
}

Win32Window* Win32Window::FromHandle(HWND hwnd)
{
    if (!hwnd) {
        return nullptr;
    }
    const auto& windows = state().windows;
    const auto found = windows.find(hwnd);
    return found == windows.end() ? nullptr : found->second;
}

Win32FormPeer* Win32Window::formPeer() const
{
    return m_hwnd ? dynamic_cast<Win32FormPeer*>(FromHandle(GetAncestor(m_hwnd, GA_ROOT))) : nullptr;
}

int Win32Window::dpi() const
{
    return Win32::WindowDpi(m_hwnd);
}

void Win32Window::Command(WORD /*code*/)
{
}

void Win32Window::DrawItem(const DRAWITEMSTRUCT& /*item*/)
{
}

bool Win32Window::PaintingWhole() const
{
    return true;
}

bool Win32Window::TakesFocusOnPress() const
{
    return false;
}

HBRUSH Win32Window::ControlColor(HDC dc, UINT message)
{
    const int background = message == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE;
    SetTextColor(dc, Win32::ColorRef(m_control.FontColor()));
    SetBkColor(dc, GetSysColor(background));
    return GetSysColorBrush(background);
}

void Win32Window::DpiChanged()
{
    // Only the font: the form lays every control out again right after, at the new scale.
    SendMessageW(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(Win32::FormFont(dpi())), FALSE);
}

bool Win32Window::RouteChildMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_COMMAND:
        if (Win32Window* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
            child->Command(HIWORD(wParam));
            result = 0;
            return true;
        }
        return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
        if (Win32Window* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
            result = reinterpret_cast<LRESULT>(child->ControlColor(reinterpret_cast<HDC>(wParam), message));
            return true;
        }
        return false;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (Win32Window* child = item ? FromHandle(item->hwndItem) : nullptr) {
            child->DrawItem(*item);
            result = TRUE;
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void Win32Window::attach(HWND hwnd)
{
    m_hwnd = hwnd;
    if (!hwnd) {
        return;
    }
    m_serial = ++state().lastSerial;
    state().windows[hwnd] = this;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(Win32::FormFont(dpi())), FALSE);
    if (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) {
        // A new window goes below its siblings; the design puts later controls on top (the fields over
        // their group box), so it is raised.
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void Win32Window::destroy()
{
    const HWND hwnd = m_hwnd;
    if (!hwnd) {
        return; // gone with its parent already
    }
    if (Win32FormPeer* form = formPeer(); form && form != this) {
        form->setToolText(hwnd, {});
    }
    state().windows.erase(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    if (m_originalProc) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_originalProc));
        m_originalProc = nullptr;
    }
    m_hwnd = nullptr;
    DestroyWindow(hwnd);
}

// The plain way, by replacing the window procedure: the library's subclass helpers find their data in a
// window property on every message, and under Wine each such lookup is a trip to the server.
void Win32Window::subclass()
{
    m_originalProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Window::SubclassProc)));
}

LRESULT CALLBACK Win32Window::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Where the body fails, it may have passed the message on already: the default procedure answers, which
    // never does a thing twice.
    const auto standard = [=] { return DefWindowProcW(hwnd, message, wParam, lParam); };
    return Win32::Shielded(
        [&] {
            auto* window = FromUserData<Win32Window>(hwnd);
            if (!window || window->m_hwnd != hwnd || !window->m_originalProc) {
                return standard();
            }
            return window->subclassMessage(message, wParam, lParam);
        },
        standard);
}

LRESULT Win32Window::subclassMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return commonMessage(message, wParam, lParam, m_originalProc);
}

LRESULT Win32Window::commonMessage(UINT message, WPARAM wParam, LPARAM lParam, WNDPROC nextProc)
{
    // Taken now: a window's last message clears both before the caller is done.
    const HWND hwnd = m_hwnd;
    const auto next = [=] {
        return nextProc ? CallWindowProcW(nextProc, hwnd, message, wParam, lParam)
                        : DefWindowProcW(hwnd, message, wParam, lParam);
    };
    switch (message) {
    case WM_SETFOCUS: {
        const LRESULT result = next();
        const TFocusReason reason = Win32::FocusReasonScope::Current().value_or(TFocusReason::Other);
        Guarded([&] { m_control.Enter(reason); });
        return result;
    }
    case WM_KILLFOCUS: {
        const LRESULT result = next();
        if (state().agreedExit == m_hwnd) {
            state().agreedExit = nullptr;
            return result;
        }
        const auto to = reinterpret_cast<HWND>(wParam);
        const bool sameWindow = to && GetAncestor(to, GA_ROOT) == GetAncestor(m_hwnd, GA_ROOT);
        const TFocusReason reason
            = Win32::FocusReasonScope::Current().value_or(sameWindow ? TFocusReason::Other : TFocusReason::Window);
        // The check may show a message box, which must not run inside a focus change: it runs once the
        // focus has arrived where it was going.
        PostMessageW(m_hwnd, Win32::WM_TAVRIN_EXIT, static_cast<WPARAM>(reason), reinterpret_cast<LPARAM>(to));
        return result;
    }
    case Win32::WM_TAVRIN_EXIT: {
        Win32Window* to = FromHandle(reinterpret_cast<HWND>(lParam));
        TControl* nextControl = to ? &to->control() : nullptr;
        Guarded([&] { m_control.DoExit(static_cast<TFocusReason>(wParam), nextControl); });
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        relayMouse(message, wParam, lParam);
        return next();
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        relayMouse(message, wParam, lParam);
        // A press that takes the focus here from a field that refuses to be left goes no further.
        if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && TakesFocusOnPress() && m_control.CanFocus()
            && !focusMayCome(TFocusReason::Mouse)) {
            return 0;
        }
        const Win32::FocusReasonScope scope(TFocusReason::Mouse);
        const LRESULT result = next();
        state().agreedExit = nullptr;
        return result;
    }
    case WM_SETCURSOR:
        if (m_control.Cursor() != TCursor::Default && LOWORD(lParam) == HTCLIENT) {
            ::SetCursor(Win32::CursorFor(m_control.Cursor()));
            return TRUE;
        }
        return next();
    case WM_GETOBJECT:
    case Win32::WM_TAVRIN_ACTION: {
        LRESULT result = 0;
        return Win32::AccessibleMessage(*this, message, wParam, lParam, result) ? result : next();
    }
    case WM_NCDESTROY: {
        // Destroyed with its parent: the peer forgets the handle, which may soon name another window.
        state().windows.erase(m_hwnd);
        const LRESULT result = next();
        m_hwnd = nullptr;
        m_originalProc = nullptr;
        return result;
    }
    default:
        return next();
    }
}

void Win32Window::relayMouse(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (Win32FormPeer* form = formPeer()) {
        form->relayToHint(m_hwnd, message, wParam, lParam);
    }
}

bool Win32Window::pointerMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
        relayMouse(message, wParam, lParam);
        Guarded([this] { m_control.MouseMove(); });
        return true;
    case WM_LBUTTONDOWN:
        relayMouse(message, wParam, lParam);
        SetCapture(m_hwnd);
        return true;
    case WM_LBUTTONUP: {
        relayMouse(message, wParam, lParam);
        const bool captured = GetCapture() == m_hwnd;
        if (captured) {
            ReleaseCapture();
        }
        RECT client {};
        GetClientRect(m_hwnd, &client);
        const POINT point { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
        if (captured && PtInRect(&client, point)) {
            Guarded([this] { m_control.Click(); });
        }
        return true;
    }
    default:
        return false;
    }
}

void Win32Window::placeWindow()
{
    const int d = dpi();
    const int left = Win32::ToDevice(m_bounds.Left, d);
    const int top = Win32::ToDevice(m_bounds.Top, d);
    // Edges are converted, not sizes, so controls that touch still touch at every DPI.
    SetWindowPos(m_hwnd, nullptr, left, top, Win32::ToDevice(m_bounds.Right, d) - left,
                 Win32::ToDevice(m_bounds.Bottom, d) - top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::setHintOf(const std::string& hint)
{
    if (Win32FormPeer* form = formPeer()) {
        form->setToolText(m_hwnd, hint);
    }
}

void Win32Window::setFocusOf(TFocusReason reason)
{
    Win32FormPeer* form = formPeer();
    if (!form) {
        return;
    }
    // An inactive or hidden window only learns where its focus goes; taking it now would activate
    // the window, and show it if hidden.
    if (!IsWindowVisible(form->hwnd()) || GetActiveWindow() != form->hwnd()) {
        form->setPendingFocus(m_hwnd);
        return;
    }
    if (!focusMayCome(reason)) {
        return;
    }
    const Win32::FocusReasonScope scope(reason);
    ::SetFocus(m_hwnd);
    state().agreedExit = nullptr;
}

bool Win32Window::focusMayCome(TFocusReason reason)
{
    // Asked before the focus moves, not after: a refusal then never takes the focus through this control
    // and back, which a screen reader would announce on the way.
    const HWND focus = GetFocus();
    Win32Window* current = FromHandle(focus);
    if (!current || current == this || GetAncestor(focus, GA_ROOT) != GetAncestor(m_hwnd, GA_ROOT)) {
        return true;
    }
    bool allowed = true;
    Guarded([&] { allowed = current->m_control.DoExit(reason, &m_control); });
    if (allowed) {
        state().agreedExit = focus;
    }
    return allowed;
}

// --- test access ----------------------------------------------------------------------------------------

HWND Win32Handle(const TControl* control)
{
    const auto* window = control ? dynamic_cast<const Win32Window*>(control->Peer()) : nullptr;
    return window ? window->hwnd() : nullptr;
}

HWND Win32Tooltip(const TForm* form)
{
    const auto* peer = form ? dynamic_cast<const Win32FormPeer*>(form->Peer()) : nullptr;
    return peer ? peer->tooltip() : nullptr;
}
