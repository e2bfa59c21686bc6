// SPDX-License-Identifier: MIT
// The yardstick for tavrin.exe under Wine: the least a Win32 clock can be, one static label whose text a
// free-running one-second timer sets. Whatever the real clock costs above this is its own doing.
#include <windows.h>

#include <cwchar>

namespace {

constexpr UINT_PTR TimerId = 1;
// Global because windowProc is handed only the parent's handle; wWinMain sets it before the first
// showTime call.
HWND label = nullptr;

void showTime()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t text[16];
    // The size is counted in wide characters, not bytes; a text such as 09:05:07 takes 8 plus the
    // terminator, well within 16.
    std::swprintf(text, sizeof text / sizeof text[0], L"%02u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);
    SetWindowTextW(label, text);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        showTime();
        return 0;
    case WM_DESTROY:
        KillTimer(window, TimerId);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // A system colour passed as a class brush must be its index plus one, so that index 0 differs
    // from a null brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"BareClock";
    RegisterClassW(&windowClass);

    RECT frame { 0, 0, 122, 77 };
    // Grows the 122 by 77 client area by the borders and caption; the styles must match those
    // given to CreateWindowExW.
    AdjustWindowRectEx(&frame, WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOOLWINDOW);
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, L"BareClock", L"Bare Win32 clock", WS_CAPTION | WS_SYSMENU,
                                  CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                  nullptr, nullptr, instance, nullptr);
    label = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_CENTER, 8, 8, 106, 16, window, nullptr,
                            instance, nullptr);
    // Fills the label at once, since the first WM_TIMER comes only after a second.
    showTime();
    SetTimer(window, TimerId, 1000, nullptr);
    ShowWindow(window, show);

    MSG message;
    // Ends on WM_QUIT (0) and on an error (-1) alike.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
