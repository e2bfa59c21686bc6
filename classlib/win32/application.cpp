// SPDX-License-Identifier: MIT
// The application's platform side on Win32: the hidden application window, the message loop with the
// class library's keys, the error box, the clipboard, and what every control's window has in common.
#include "tapplication.h"
#include "tform.h"
#include "unicode.h"
#include "win32peer.h"

#include <cwchar>
#include <iterator>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

struct State
{
    HWND appWindow = nullptr;
    bool appWindowShown = false;
    // The form the user was in last, for the task bar's button to bring back.
    HWND lastActiveForm = nullptr;
    std::exception_ptr pendingError; // caught at the system's edge, not yet reported
    std::wstring title;
    std::map<int, HFONT> fonts; // by DPI * 2 + underline
    std::unordered_map<HWND, Win32Window*> windows;
    unsigned long lastSerial = 0;
    std::optional<TFocusReason> focusReason;
    std::optional<bool> highContrast; // a test's answer in place of the system's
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

// An entry point of a system DLL the program imports (so it is loaded), or null where that Windows lacks it.
template<class Function>
Function systemFunction(const wchar_t* module, const char* name)
{
    const HMODULE loaded = GetModuleHandleW(module);
    return loaded ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(loaded, name))) : nullptr;
}

template<class Function>
Function user32Function(const char* name)
{
    return systemFunction<Function>(L"user32.dll", name);
}

// SetDefaultDllDirectories came with Windows 8, and to Vista and 7 with an update (KB2533623), together
// with LoadLibraryEx's flags that name the folders to search; SetDllDirectoryW with XP SP1.
using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
using SetDllDirectoryFn = BOOL(WINAPI*)(const wchar_t*);

// Every later load by a bare name, the system DLLs' own loads included, looks in the system directory
// only: not beside the program, where a download folder may hold a DLL of any name, nor in the current
// directory. Where that can't be had (XP), at least the current directory goes.
void restrictDllSearch()
{
    if (const auto setDefault
        = systemFunction<SetDefaultDllDirectoriesFn>(L"kernel32.dll", "SetDefaultDllDirectories")) {
        setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    } else if (const auto setDllDirectory = systemFunction<SetDllDirectoryFn>(L"kernel32.dll", "SetDllDirectoryW")) {
        setDllDirectory(L"");
    }
}

// The form the application's button should bring forward: the one the user was in last, else the main
// form; null while none is shown.
HWND formToActivate()
{
    HWND form = state().lastActiveForm;
    if (!form || !IsWindow(form) || !IsWindowVisible(form)) {
        form = Application && Application->MainForm() ? Win32Handle(Application->MainForm()) : nullptr;
    }
    return form && IsWindowVisible(form) ? form : nullptr;
}

// Every form of ours drawn again, its controls included: after a switch of high contrast, the labels'
// colours are others.
void repaintForms()
{
    for (const auto& [hwnd, window] : state().windows) {
        if (!(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)) {
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
    }
}

LRESULT appWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        Win32::TimerFired(wParam);
        return 0;
    case WM_SETTINGCHANGE:
        // Sent to every top-level window, so this one hears it once for the whole program.
        if (lParam && lstrcmpiW(reinterpret_cast<const wchar_t*>(lParam), L"intl") == 0) {
            Guarded(UpdateFormatSettings);
        }
        if (wParam == SPI_SETHIGHCONTRAST) {
            repaintForms();
        }
        return 0;
    case WM_ACTIVATE:
        // The task bar's button (or Alt+Tab) activates this window, which shows nothing of its own: the
        // activation goes on to the form the user was in, or to what that form's error box is.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            if (const HWND form = formToActivate()) {
                SetActiveWindow(GetLastActivePopup(form));
                return 0;
            }
        }
        break;
    case WM_CLOSE:
        // Closing the program's button closes the program, as the main form's close button does.
        if (const HWND main = Application && Application->MainForm() ? Win32Handle(Application->MainForm()) : nullptr) {
            PostMessageW(main, WM_CLOSE, 0, 0);
        }
        return 0;
    case Win32::WM_TAVRIN_ERROR:
        if (const std::exception_ptr error = std::exchange(state().pendingError, nullptr); error && Application) {
            Application->HandleException(error);
        }
        return 0;
    default:
        break;
    }
    // Minimizing hides the forms it owns and restoring shows them again: the system does both.
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK appWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Win32::Shielded([&] { return appWindowMessage(hwnd, message, wParam, lParam); },
                           [&] { return DefWindowProcW(hwnd, message, wParam, lParam); });
}

TKeyEvent translateKey(const MSG& msg)
{
    TKeyEvent key;
    switch (msg.wParam) {
    case VK_TAB:
        key.Key = TKey::Tab;
        break;
    case VK_RETURN:
        key.Key = TKey::Return;
        break;
    case VK_ESCAPE:
        key.Key = TKey::Escape;
        break;
    case VK_SPACE:
        key.Key = TKey::Space;
        break;
    case VK_LEFT:
        key.Key = TKey::Left;
        break;
    case VK_RIGHT:
        key.Key = TKey::Right;
        break;
    case VK_UP:
        key.Key = TKey::Up;
        break;
    case VK_DOWN:
        key.Key = TKey::Down;
        break;
    default:
        return key;
    }
    // GetKeyState is the state as of this message, not of the keyboard now.
    key.Shift = GetKeyState(VK_SHIFT) < 0;
    key.Ctrl = GetKeyState(VK_CONTROL) < 0;
    key.Alt = GetKeyState(VK_MENU) < 0;
    key.AutoRepeat = (msg.lParam & (1 << 30)) != 0;
    return key;
}

// The windows the error box disables besides its owner, each enabled again when the object goes, whatever
// way ShowErrorBox is left.
struct DisabledWindows
{
    explicit DisabledWindows(HWND owner) : keep(owner)
    {
    }
    ~DisabledWindows()
    {
        enableAgain();
    }
    DisabledWindows(const DisabledWindows&) = delete;
    DisabledWindows& operator=(const DisabledWindows&) = delete;

    void enableAgain()
    {
        for (const HWND window : windows) {
            if (IsWindow(window)) {
                EnableWindow(window, TRUE);
            }
        }
        windows.clear();
    }

    HWND keep;
    std::vector<HWND> windows;
    bool complete = true; // false once a window could not be noted
};

// For EnumThreadWindows: disables a top-level window of this thread unless it is the one to keep or
// disabled already. Noted first, so a window is never left disabled unnoted; where noting fails, the
// enumeration stops. A stdcall callback on 32-bit Windows, which no lambda converts to.
BOOL CALLBACK disableOtherWindow(HWND hwnd, LPARAM data)
{
    auto& disabled = *reinterpret_cast<DisabledWindows*>(data);
    if (hwnd == disabled.keep || !IsWindowEnabled(hwnd)) {
        return TRUE;
    }
    try {
        disabled.windows.push_back(hwnd);
    } catch (...) {
        disabled.complete = false;
        return FALSE;
    }
    EnableWindow(hwnd, FALSE);
    return TRUE;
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

void ReportLater(std::exception_ptr error) noexcept
{
    State& s = state();
    if (!s.pendingError && s.appWindow) {
        s.pendingError = error;
        PostMessageW(s.appWindow, WM_TAVRIN_ERROR, 0, 0);
    }
}

HMODULE LoadSystemLibrary(const wchar_t* name) noexcept
{
    // Where the loader takes the flags (they came with SetDefaultDllDirectories), it searches the system
    // directory itself.
    static const bool searchFlags = systemFunction<void*>(L"kernel32.dll", "SetDefaultDllDirectories") != nullptr;
    return searchFlags ? LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32) : LoadSystemLibraryByPath(name);
}

HMODULE LoadSystemLibraryByPath(const wchar_t* name) noexcept
{
    // The flag has the DLL's own imports looked for in its folder first, too.
    wchar_t path[MAX_PATH + 32];
    const UINT folder = GetSystemDirectoryW(path, MAX_PATH);
    const std::size_t length = std::wcslen(name);
    if (folder == 0 || folder >= MAX_PATH || folder + 1 + length >= std::size(path)) {
        return nullptr;
    }
    path[folder] = L'\\';
    std::wmemcpy(path + folder + 1, name, length + 1);
    return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

HMODULE CommonControls()
{
    // Only the hint window needs the library: loaded when a hint is first wanted, not with the program.
    static const HMODULE library = [] {
        const HMODULE module = LoadSystemLibrary(L"comctl32.dll");
        using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        const auto init = module
            ? reinterpret_cast<Init>(reinterpret_cast<void*>(GetProcAddress(module, "InitCommonControlsEx")))
            : nullptr;
        const INITCOMMONCONTROLSEX controls { sizeof(controls), ICC_WIN95_CLASSES };
        return init && init(&controls) ? module : nullptr;
    }();
    return library;
}

HWND AppWindow()
{
    State& s = state();
    if (!s.appWindow) {
        const wchar_t* cls = RegisterClassOnce(L"TavrinApplication", appWindowProc, nullptr);
        // The program's button on the task bar and its entry in Alt+Tab, titled with the application's
        // title and showing its icon: a top-level window of no size in the middle of the screen (nothing
        // of it is seen) that owns every form, so the forms, tool windows all, need no button of their own.
        // Minimizing it through its button hides them with it. Top-level rather than message-only also
        // because only top-level windows hear the system's broadcasts (WM_SETTINGCHANGE).
        s.appWindow = CreateWindowExW(0, cls, s.title.c_str(),
                                      WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                                      GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                                      nullptr, nullptr, Instance(), nullptr);
    }
    return s.appWindow;
}

void ShowTaskbarButton()
{
    State& s = state();
    if (!s.appWindowShown && AppWindow()) {
        s.appWindowShown = true;
        ShowWindow(s.appWindow, SW_SHOWNA);
    }
}

void FormActivated(HWND form)
{
    state().lastActiveForm = form;
}

void FormDestroyed(HWND form)
{
    if (state().lastActiveForm == form) {
        state().lastActiveForm = nullptr;
    }
}

std::wstring Wide(const std::string& utf8)
{
    const std::u16string text = Utf8ToUtf16(utf8);
    return { text.begin(), text.end() };
}

std::string Narrow(const std::wstring& text)
{
    return Utf16ToUtf8(std::u16string(text.begin(), text.end()));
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
    HIGHCONTRASTW contrast {};
    contrast.cbSize = sizeof(contrast);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0)
        && (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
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

bool PreTranslate(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN) {
        return false;
    }
    Win32Window* window = Win32Window::FromHandle(msg.hwnd);
    if (!window) {
        return false;
    }
    const TKeyEvent key = translateKey(msg);
    const TKey k = key.Key;
    if (k == TKey::Tab || k == TKey::Left || k == TKey::Right || k == TKey::Up || k == TKey::Down) {
        // Windows hides focus frames until the keyboard is used to move around, and only its dialog
        // manager (which these windows don't use) tells the controls so: done here in its place.
        SendMessageW(GetAncestor(msg.hwnd, GA_ROOT), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    }
    return TForm::KeyDownAt(window->control(), key);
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
    const HWND hwnd = m_hwnd;
    const WNDPROC original = m_originalProc;
    return commonMessage(message, wParam, lParam,
                         [=] { return CallWindowProcW(original, hwnd, message, wParam, lParam); });
}

LRESULT Win32Window::commonMessage(UINT message, WPARAM wParam, LPARAM lParam, const std::function<LRESULT()>& next)
{
    switch (message) {
    case WM_SETFOCUS: {
        const LRESULT result = next();
        const TFocusReason reason = Win32::FocusReasonScope::Current().value_or(TFocusReason::Other);
        Guarded([&] { m_control.Enter(reason); });
        return result;
    }
    case WM_KILLFOCUS: {
        const LRESULT result = next();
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
        const Win32::FocusReasonScope scope(TFocusReason::Mouse);
        return next();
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
    const Win32::FocusReasonScope scope(reason);
    ::SetFocus(m_hwnd);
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

// --- Backend --------------------------------------------------------------------------------------------

namespace Backend {

bool Initialize(int& /*argc*/, char** /*argv*/)
{
    restrictDllSearch();
    Win32::AppWindow();
    return true;
}

void Finalize()
{
    State& s = state();
    if (s.appWindow) {
        DestroyWindow(s.appWindow);
        s.appWindow = nullptr;
        s.appWindowShown = false;
    }
    for (auto& [key, font] : s.fonts) {
        DeleteObject(font);
    }
    s.fonts.clear();
}

int RunEventLoop()
{
    MSG msg;
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            return static_cast<int>(msg.wParam);
        }
        if (got == -1) {
            return -1;
        }
        if (!Win32::PreTranslate(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

void QuitEventLoop()
{
    PostQuitMessage(0);
}

void ProcessEvents()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // For the loop that runs the program, which ends on it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (!Win32::PreTranslate(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

void SetApplicationTitle(const std::string& title)
{
    state().title = Win32::Wide(title);
    if (state().appWindow) {
        SetWindowTextW(state().appWindow, state().title.c_str());
    }
}

TWnd ApplicationHandle()
{
    return reinterpret_cast<TWnd>(Win32::AppWindow());
}

void ShowErrorBox(const std::string& caption, const std::string& message)
{
    // A pasted text can make a message of many thousand characters; the box shows it cut so it still
    // fits on the screen. Measured in the font message boxes use.
    RECT area { 0, 0, 1024, 768 };
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    NONCLIENTMETRICSW metrics {};
    metrics.cbSize = sizeof(metrics);
    const Win32::GdiObject font(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)
                                    ? CreateFontIndirectW(&metrics.lfMessageFont)
                                    : nullptr);
    const HDC dc = GetDC(nullptr);
    std::string shown;
    {
        const Win32::Selected selected(dc, font.get() ? font.get() : GetStockObject(DEFAULT_GUI_FONT));
        shown = FitErrorText(message, (area.right - area.left) * 2 / 3, [dc](const std::string& line) {
            const std::wstring text = Win32::Wide(line);
            SIZE size {};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            return static_cast<int>(size.cx);
        });
    }
    ReleaseDC(nullptr, dc);
    // Whatever may fail comes before any window is disabled.
    const std::wstring text = Win32::Wide(shown);
    const std::wstring title = Win32::Wide(caption);
    // Owned by the window the user was in: when the box closes, the system gives the activation, and with
    // it the keyboard, back to its owner. An ownerless box hands it to whatever window comes next, maybe
    // another program's. The box disables only its owner, so the program's other windows are disabled
    // here; its message loop keeps dispatching the timers, so the clock ticks on behind it. With none of
    // ours active (a tick while the user is elsewhere), the box is task-modal and disables them itself;
    // so it is where the windows could not all be noted (those that were are enabled again at once).
    HWND owner = GetActiveWindow();
    if (owner && (!IsWindowVisible(owner) || GetWindowThreadProcessId(owner, nullptr) != GetCurrentThreadId())) {
        owner = nullptr;
    }
    DisabledWindows disabled(owner);
    if (owner) {
        EnumThreadWindows(GetCurrentThreadId(), disableOtherWindow, reinterpret_cast<LPARAM>(&disabled));
        if (!disabled.complete) {
            disabled.enableAgain();
            owner = nullptr;
        }
    }
    MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONSTOP | (owner ? MB_APPLMODAL : MB_TASKMODAL));
}

void Beep()
{
    MessageBeep(MB_OK);
}

TimeSource& SystemClock()
{
    // Asked of the system, not of the C runtime: that one reads a TZ variable in its own form, and takes
    // one in another (as Wine hands down from Linux) for UTC.
    class LocalClock final : public TimeSource
    {
    public:
        LocalDateTime now() const override
        {
            SYSTEMTIME time;
            GetLocalTime(&time);
            // A leap second shows as the last ordinary one.
            return { time.wYear,        time.wMonth,  time.wDay,
                     time.wHour,        time.wMinute, std::min<int>(time.wSecond, 59),
                     time.wMilliseconds };
        }
    };
    static LocalClock clock;
    return clock;
}

std::u32string ClipboardText()
{
    std::u32string text;
    if (!OpenClipboard(Win32::AppWindow())) {
        return text;
    }
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const char16_t*>(GlobalLock(data))) {
            // The block may be larger than the text; the text ends at its terminator.
            const std::size_t limit = GlobalSize(data) / sizeof(char16_t);
            std::size_t length = 0;
            while (length < limit && chars[length] != 0) {
                ++length;
            }
            text = Utf8ToU32(Utf16ToUtf8(std::u16string_view(chars, length)));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void SetClipboardText(const std::u32string& text)
{
    const std::u16string wide = Utf8ToUtf16(U32ToUtf8(text));
    if (!OpenClipboard(Win32::AppWindow())) {
        return;
    }
    EmptyClipboard();
    const std::size_t bytes = (wide.size() + 1) * sizeof(char16_t);
    if (const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (auto* chars = static_cast<char16_t*>(GlobalLock(data))) {
            std::copy(wide.begin(), wide.end(), chars);
            chars[wide.size()] = 0;
            GlobalUnlock(data);
            // The clipboard owns the block from here on, unless it refused it.
            if (!SetClipboardData(CF_UNICODETEXT, data)) {
                GlobalFree(data);
            }
        } else {
            GlobalFree(data);
        }
    }
    CloseClipboard();
}

} // namespace Backend
