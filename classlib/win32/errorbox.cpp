// SPDX-License-Identifier: MIT
// The error box on Win32: the system's message box, its text cut to fit the screen, with the program's
// other windows disabled behind it.
#include "win32peer.h"

#include <vector>

namespace {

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

namespace Backend {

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

} // namespace Backend
