// SPDX-License-Identifier: MIT
// The application's platform side on Win32: the hidden application window, the message loop with the
// class library's keys, the system's libraries, the clipboard and the clock.
#include "tapplication.h"
#include "tform.h"
#include "unicode.h"
#include "win32peer.h"

#include <cwchar>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>

namespace {

struct State
{
    HWND appWindow = nullptr;
    bool appWindowShown = false;
    // The form the user was in last, for the task bar's button to bring back.
    HWND lastActiveForm = nullptr;
    // A form first shown while the program started minimized, shown once its window is restored.
    HWND waitingForm = nullptr;
    std::exception_ptr pendingError; // caught at the system's edge, not yet reported
    bool keyboardInUse = false;
    std::wstring title;
};

State& state()
{
    static State instance;
    return instance;
}

// An entry point of a system DLL the program imports (so it is loaded), or null where that Windows lacks it.
template<class Function>
Function systemFunction(const wchar_t* module, const char* name)
{
    const HMODULE loaded = GetModuleHandleW(module);
    return loaded ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(loaded, name))) : nullptr;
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
            Win32::HighContrastChanged();
            Win32::RepaintForms();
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
    case WM_SIZE:
        // Restored (its button clicked, Alt+Tab, a restore command): a form that waited for it shows, in front.
        if (wParam != SIZE_MINIMIZED) {
            if (const HWND form = std::exchange(state().waitingForm, nullptr); form && IsWindow(form)) {
                ShowWindow(form, SW_SHOW);
                if (GetActiveWindow() == hwnd) {
                    SetActiveWindow(form);
                }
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
    case Win32::WM_TAVRIN_CALL: {
        const std::unique_ptr<std::function<void()>> call(reinterpret_cast<std::function<void()>*>(lParam));
        if (call && *call) {
            Guarded(*call);
        }
        return 0;
    }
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
} // namespace

namespace Win32 {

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

std::optional<int> TakeStartupShowCommand()
{
    static bool taken = false;
    if (std::exchange(taken, true)) {
        return std::nullopt;
    }
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    if (!(startup.dwFlags & STARTF_USESHOWWINDOW)) {
        return std::nullopt;
    }
    return static_cast<int>(startup.wShowWindow);
}

void MinimizeUntilRestored(HWND form)
{
    // Hidden by hand: minimizing its owner hides an owned window on some systems and not on others (Wine).
    state().waitingForm = form;
    ShowWindow(form, SW_HIDE);
    ShowTaskbarButton();
    ShowWindow(AppWindow(), SW_SHOWMINNOACTIVE);
}

void StopWaitingForRestore(HWND form)
{
    if (state().waitingForm == form) {
        state().waitingForm = nullptr;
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

void NoteInput(UINT message)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        state().keyboardInUse = true;
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        state().keyboardInUse = false;
        break;
    default:
        break;
    }
}

bool KeyboardInUse()
{
    return state().keyboardInUse;
}

bool PreTranslate(const MSG& msg)
{
    NoteInput(msg.message);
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
    Win32::ReleaseFormFonts();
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

void Beep()
{
    MessageBeep(MB_OK);
}

void Post(std::function<void()> call)
{
    // The application window is made by Initialize, on the loop's thread, before anything can post; it is
    // only read here.
    const HWND window = state().appWindow;
    auto posted = std::make_unique<std::function<void()>>(std::move(call));
    if (window && PostMessageW(window, Win32::WM_TAVRIN_CALL, 0, reinterpret_cast<LPARAM>(posted.get()))) {
        posted.release(); // the window procedure owns it now
    }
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
