// SPDX-License-Identifier: MIT
// The Win32 backend on the real user32, gdi32 and comctl32 (under Wine): what only the windows themselves
// show. Keys and clicks are posted as the system would post them, so they take the same road through the
// message loop, the window procedures and the subclassed controls.
#include "canvas.h"
#include "formats.h"
#include "formatsettings.h"
#include "modalprobe.h"
#include "settings.h"
#include "support.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tgauge.h"
#include "tgroupbox.h"
#include "tlabel.h"
#include "tmaskedit.h"
#include "tpopupmenu.h"
#include "tradiobutton.h"
#include "ttimer.h"
#include "unicode.h"
#include "win32peer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// While set, every allocation through operator new fails (the nothrow forms go through it too).
bool failingAllocations = false;

} // namespace

void* operator new(std::size_t size)
{
    if (!failingAllocations) {
        if (void* block = std::malloc(size ? size : 1)) {
            return block;
        }
    }
    throw std::bad_alloc();
}

namespace {

// Every allocation fails while the object lives.
class FailingAllocations
{
public:
    FailingAllocations()
    {
        failingAllocations = true;
    }
    ~FailingAllocations()
    {
        failingAllocations = false;
    }
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};

std::wstring textOf(HWND hwnd)
{
    return Win32::WindowText(hwnd);
}

// Posts a key as the keyboard would: down, then the character the message loop's translation makes.
void postKey(HWND hwnd, WPARAM key)
{
    PostMessageW(hwnd, WM_KEYDOWN, key, 1);
}

void postChars(HWND hwnd, const std::wstring& text)
{
    for (const wchar_t ch : text) {
        PostMessageW(hwnd, WM_CHAR, ch, 1);
    }
}

// Holds a key (Shift, Ctrl) down in this thread's key state while it lives.
class KeyHeld
{
public:
    explicit KeyHeld(int key)
    {
        GetKeyboardState(m_saved);
        BYTE state[256];
        std::memcpy(state, m_saved, sizeof(state));
        state[key] = 0x80;
        SetKeyboardState(state);
    }
    ~KeyHeld()
    {
        SetKeyboardState(m_saved);
    }
    KeyHeld(const KeyHeld&) = delete;
    KeyHeld& operator=(const KeyHeld&) = delete;

private:
    BYTE m_saved[256] {};
};

LPARAM clientPoint(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

TEST(Win32Windows, AreToolWindowsWithOnlyACloseButton)
{
    Windows windows;
    struct Case
    {
        TForm* form;
        bool resizable;
    };
    for (const Case& c : { Case { windows.form1.get(), false }, Case { windows.form2.get(), false },
                           Case { windows.form3.get(), true }, Case { windows.form4.get(), false } }) {
        const HWND hwnd = Win32Handle(c.form);
        ASSERT_TRUE(hwnd) << c.form->Name();
        const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
        const LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
        EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW) << c.form->Name();
        EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU) << c.form->Name();
        EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) << c.form->Name();
        EXPECT_EQ((style & WS_THICKFRAME) != 0, c.resizable) << c.form->Name();
        EXPECT_FALSE(style & WS_CHILD) << c.form->Name();
    }
}

// The program's task-bar button is the application's window: titled with the application's title, no tool
// window, shown with the first form and owning every form, so the forms need none. Activated from its
// button it brings back the form the user was in; minimized it takes the forms with it, and restored it
// brings back those that were shown.
TEST(Win32TaskBar, TheApplicationsWindowStandsForTheForms)
{
    Windows windows;
    ASSERT_TRUE(ShowActive(*windows.form1));
    const auto app = reinterpret_cast<HWND>(Application->Handle());
    ASSERT_TRUE(app);
    EXPECT_EQ(textOf(app), L"Tavrin");
    EXPECT_TRUE(IsWindowVisible(app));
    EXPECT_FALSE(GetWindowLongPtrW(app, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindow(app, GW_OWNER), nullptr);
    for (const TForm* form : { static_cast<TForm*>(windows.form1.get()), static_cast<TForm*>(windows.form2.get()),
                               static_cast<TForm*>(windows.form3.get()), static_cast<TForm*>(windows.form4.get()) }) {
        EXPECT_EQ(GetWindow(Win32Handle(form), GW_OWNER), app) << form->Name();
    }

    const HWND clock = Win32Handle(windows.form1.get());
    const HWND bell = Win32Handle(windows.form4.get());
    ASSERT_TRUE(ShowActive(*windows.form4));
    // Another program's window in front, then the button.
    const HWND other = CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                       100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(other);
    SetForegroundWindow(other);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == other; }));
    SetForegroundWindow(app);
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == bell; })) << "active: " << GetActiveWindow();
    DestroyWindow(other);

    SendMessageW(app, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(clock) && !IsWindowVisible(bell); }));
    SendMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(clock) && IsWindowVisible(bell); }));
    EXPECT_FALSE(IsWindowVisible(Win32Handle(windows.form3.get()))) << "a dialog that was closed stays closed";
}

TEST(Win32Windows, CloseHidesADialogInsteadOfDestroyingIt)
{
    Windows windows;
    ASSERT_TRUE(ShowActive(*windows.form2));
    const HWND hwnd = Win32Handle(windows.form2.get());
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_FALSE(windows.form2->Visible());
}

TEST(Win32Windows, AWindowLeftOffTheScreensComesBackWhenTheyChange)
{
    // A monitor gone or the resolution changed (WM_DISPLAYCHANGE), a task bar grown (the work area's
    // setting changed): the window is brought inside the work area that is left.
    Windows windows;
    ASSERT_TRUE(ShowActive(*windows.form1));
    const HWND hwnd = Win32Handle(windows.form1.get());
    RECT area {};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    for (const UINT message : { WM_DISPLAYCHANGE, WM_SETTINGCHANGE }) {
        SetWindowPos(hwnd, nullptr, area.right + 200, area.bottom + 200, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        const WPARAM wParam = message == WM_DISPLAYCHANGE ? 32 : SPI_SETWORKAREA;
        SendMessageW(hwnd, message, wParam, message == WM_DISPLAYCHANGE ? MAKELPARAM(area.right, area.bottom) : 0);
        RECT rect {};
        GetWindowRect(hwnd, &rect);
        EXPECT_TRUE(rect.left >= area.left && rect.top >= area.top && rect.right <= area.right
                    && rect.bottom <= area.bottom)
            << std::hex << message << std::dec << ": at " << rect.left << ", " << rect.top;
    }
}

TEST(Win32Windows, DpiChangeTakesTheSuggestedPlaceAndKeepsTheLayout)
{
    // Dragged onto another monitor: the system suggests where the window goes. Same DPI here, so the
    // client size and the controls' places must come out as before.
    Windows windows;
    ASSERT_TRUE(ShowActive(*windows.form4));
    const HWND form = Win32Handle(windows.form4.get());
    const HWND edit = Win32Handle(windows.form4->Edit1);
    RECT before {}, client {}, field {};
    GetWindowRect(form, &before);
    GetClientRect(form, &client);
    GetWindowRect(edit, &field);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&field), 2);
    RECT suggested = before;
    OffsetRect(&suggested, 37, 23);
    SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));

    RECT after {}, clientAfter {}, fieldAfter {};
    GetWindowRect(form, &after);
    GetClientRect(form, &clientAfter);
    GetWindowRect(edit, &fieldAfter);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&fieldAfter), 2);
    EXPECT_EQ(after.left, suggested.left);
    EXPECT_EQ(after.top, suggested.top);
    EXPECT_EQ(clientAfter.right, client.right);
    EXPECT_EQ(clientAfter.bottom, client.bottom);
    EXPECT_TRUE(EqualRect(&fieldAfter, &field));
}

// Taken to a monitor of another resolution, the window is first asked what size it wants there, then
// moved into that size at the new resolution. The resolution is the one the message carries: before
// Windows 10 (1607) the system has no per-window DPI to ask. Sized to its content there, the window keeps
// the rectangle it was given, so it doesn't jump under the pointer; and the way back restores every pixel.
TEST(Win32Windows, DpiChangeLaysTheWindowOutAtTheResolutionItCarries)
{
    Windows windows;
    TForm4& form = *windows.form4;
    ASSERT_TRUE(ShowActive(form));
    const HWND hwnd = Win32Handle(&form);
    const HWND edit = Win32Handle(form.Edit1);
    RECT original {};
    GetWindowRect(hwnd, &original);
    for (const int dpi : { 144, 120, 96 }) {
        RECT before {};
        GetWindowRect(hwnd, &before);
        SIZE wanted { before.right - before.left, before.bottom - before.top };
        ASSERT_TRUE(
            SendMessageW(hwnd, WM_GETDPISCALEDSIZE, static_cast<WPARAM>(dpi), reinterpret_cast<LPARAM>(&wanted)))
            << dpi;
        RECT suggested { before.left + 10, before.top + 10, before.left + 10 + wanted.cx, before.top + 10 + wanted.cy };
        SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));

        RECT after {};
        GetWindowRect(hwnd, &after);
        EXPECT_TRUE(EqualRect(&after, &suggested)) << dpi << " DPI: moved off the suggested rectangle";
        EXPECT_EQ(SendMessageW(edit, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(Win32::FormFont(dpi))) << dpi;
        RECT field {};
        GetWindowRect(edit, &field);
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&field), 2);
        const TRect logical = form.Edit1->ScaledBounds();
        const RECT expected { Win32::ToDevice(logical.Left, dpi), Win32::ToDevice(logical.Top, dpi),
                              Win32::ToDevice(logical.Right, dpi), Win32::ToDevice(logical.Bottom, dpi) };
        EXPECT_TRUE(EqualRect(&field, &expected)) << dpi << " DPI: the field at " << field.left << "," << field.top;
    }
    RECT back {};
    GetWindowRect(hwnd, &back);
    EXPECT_EQ(back.right - back.left, original.right - original.left);
    EXPECT_EQ(back.bottom - back.top, original.bottom - original.top);
}

// The About window may be made larger, never smaller than designed, where OK and the logo would go.
TEST(Win32Windows, AResizableWindowsDesignedSizeIsItsMinimum)
{
    Windows windows;
    TForm3& form = *windows.form3;
    ASSERT_TRUE(ShowActive(form));
    const HWND hwnd = Win32Handle(&form);
    RECT designed {};
    GetWindowRect(hwnd, &designed);
    const SIZE size { designed.right - designed.left, designed.bottom - designed.top };
    // What a drag on the frame is held to.
    MINMAXINFO limits {};
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, size.cx);
    EXPECT_EQ(limits.ptMinTrackSize.y, size.cy);
    struct Case
    {
        int dx;
        int dy;
        SIZE expected;
    };
    for (const Case& c : { Case { 40, 20, { size.cx + 40, size.cy + 20 } }, Case { -100, -50, size } }) {
        SetWindowPos(hwnd, nullptr, 0, 0, size.cx + c.dx, size.cy + c.dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT now {};
        GetWindowRect(hwnd, &now);
        EXPECT_EQ(now.right - now.left, c.expected.cx) << c.dx << "," << c.dy;
        EXPECT_EQ(now.bottom - now.top, c.expected.cy) << c.dx << "," << c.dy;
    }
}

struct WindowSearch
{
    const wchar_t* cls;
    HWND found;
};

// Callbacks are stdcall on 32-bit Windows, which no lambda converts to.
BOOL CALLBACK matchClass(HWND hwnd, LPARAM data)
{
    auto* search = reinterpret_cast<WindowSearch*>(data);
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 63);
    if (IsWindowVisible(hwnd) && std::wcscmp(name, search->cls) == 0) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The visible window of a class in this thread, if any.
HWND threadWindow(const wchar_t* cls)
{
    WindowSearch search { cls, nullptr };
    EnumThreadWindows(GetCurrentThreadId(), matchClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST(Win32Menu, RightClickOnAChildOpensItAndTheChosenItemRunsAfterItClosed)
{
    Windows windows;
    TForm1& form = *windows.form1;
    ASSERT_TRUE(ShowActive(form));
    HWND menuWindow = nullptr;
    RECT menuRect {};
    int presses = 0;
    const ModalProbe probe([&] {
        menuWindow = menuWindow ? menuWindow : threadWindow(L"TavrinMenu");
        if (menuWindow && presses == 0) {
            GetWindowRect(menuWindow, &menuRect);
            // Down to the fifth item, "Bell", and take it.
            for (int i = 0; i < 5; ++i) {
                PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
            }
            PostMessageW(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
            ++presses;
        }
    });
    const HWND label = Win32Handle(form.Label2);
    PostMessageW(label, WM_RBUTTONDOWN, MK_RBUTTON, clientPoint(5, 4));
    PostMessageW(label, WM_RBUTTONUP, 0, clientPoint(5, 4));
    EXPECT_TRUE(PumpUntil([&] { return windows.form4->Visible(); })) << "Bell chosen";
    ASSERT_TRUE(menuWindow) << "the menu never opened";
    POINT expected { 5, 4 };
    ClientToScreen(label, &expected);
    EXPECT_EQ(menuRect.left, expected.x) << "the menu opens at the pointer";
    EXPECT_EQ(menuRect.top, expected.y);
    EXPECT_FALSE(IsWindowVisible(menuWindow));
}

TEST(Win32ErrorBox, DisablesTheProgramWhileTheClockTicksOn)
{
    Windows windows;
    ASSERT_TRUE(ShowActive(*windows.form1));
    const HWND main = Win32Handle(windows.form1.get());
    TTimer ticker(nullptr);
    int ticks = 0;
    ticker.OnTimer = [&] { ++ticks; };
    ticker.SetInterval(10);

    HWND box = nullptr;
    bool mainEnabledDuring = true;
    int ticksWhenShown = -1;
    std::wstring caption;
    std::wstring text;
    const ModalProbe probe([&] {
        if (!box) {
            box = threadWindow(L"#32770");
            if (!box) {
                return;
            }
            ticksWhenShown = ticks;
            caption = textOf(box);
            text = textOf(GetDlgItem(box, 0xFFFF)); // the message's static control
            mainEnabledDuring = IsWindowEnabled(main);
        }
        if (ticks >= ticksWhenShown + 3) {
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    });
    Backend::ShowErrorBox("Tavrin", "Something went wrong.");
    ASSERT_TRUE(box) << "no message box appeared";
    EXPECT_EQ(caption, L"Tavrin");
    EXPECT_EQ(text, L"Something went wrong.");
    EXPECT_FALSE(mainEnabledDuring) << "task-modal: every window of the program is disabled";
    EXPECT_GE(ticks, ticksWhenShown + 3) << "timers run behind the box";
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(GetActiveWindow(), main) << "the window the user was in is active again";
}

TEST(Win32ErrorBox, BelongsToTheDialogAndHandsItsKeysBack)
{
    // A refused offset, typed and confirmed with Enter: the box must come back to the dialog with the
    // refused text selected, so the next keys replace it.
    Windows windows;
    ASSERT_TRUE(ShowActive(*windows.form1));
    TForm2& form = *windows.form2;
    ASSERT_TRUE(ShowActive(form));
    const HWND dialog = Win32Handle(&form);
    const HWND main = Win32Handle(windows.form1.get());
    const HWND edit = Win32Handle(form.Edit1);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit; }));

    HWND box = nullptr;
    HWND owner = nullptr;
    bool dialogEnabled = true;
    bool mainEnabled = true;
    const ModalProbe probe([&] {
        if (!box && (box = threadWindow(L"#32770"))) {
            owner = GetWindow(box, GW_OWNER);
            dialogEnabled = IsWindowEnabled(dialog);
            mainEnabled = IsWindowEnabled(main);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    });
    postChars(edit, L"abc");
    postKey(edit, VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return box && !IsWindow(box); })) << "no error box came and went";
    EXPECT_EQ(owner, dialog);
    EXPECT_FALSE(dialogEnabled);
    EXPECT_FALSE(mainEnabled) << "every window of the program is disabled while the box is open";
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(IsWindowEnabled(dialog));
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == dialog && GetFocus() == edit; }));
    EXPECT_EQ(form.Edit1->Text(), "abc");
    EXPECT_EQ(form.Edit1->SelStart(), 0);
    EXPECT_EQ(form.Edit1->SelLength(), 3) << "the refused text is selected";
    postChars(edit, L"5");
    EXPECT_TRUE(PumpUntil([&] { return form.Edit1->Text() == "5"; })) << form.Edit1->Text();
}

TEST(Win32ErrorBox, AfterAnUnfinishedTimeTheKeysGoOnInTheField)
{
    Windows windows;
    TForm4& form = *windows.form4;
    ASSERT_TRUE(ShowActive(form));
    const HWND dialog = Win32Handle(&form);
    const HWND field = Win32Handle(form.MaskEdit1);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == field; }));
    HWND box = nullptr;
    HWND owner = nullptr;
    const ModalProbe probe([&] {
        if (!box && (box = threadWindow(L"#32770"))) {
            owner = GetWindow(box, GW_OWNER);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    });
    postChars(field, L"1234");
    postKey(field, VK_TAB);
    ASSERT_TRUE(PumpUntil([&] { return box && !IsWindow(box); })) << "no error box came and went";
    EXPECT_EQ(owner, dialog);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == dialog && GetFocus() == field; }));
    postChars(GetFocus(), L"56");
    EXPECT_TRUE(PumpUntil([&] { return form.MaskEdit1->Text() == "12:34:56"; })) << form.MaskEdit1->Text();
}

TEST(Win32ErrorBox, CutsAHugeMessageToTheScreen)
{
    HWND box = nullptr;
    std::wstring text;
    RECT shown {};
    const ModalProbe probe([&] {
        if (!box && (box = threadWindow(L"#32770"))) {
            text = textOf(GetDlgItem(box, 0xFFFF));
            GetWindowRect(box, &shown);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    });
    const std::string message = "'" + std::string(20000, '7') + "' ist kein g\u00fcltiger Integerwert.";
    Backend::ShowErrorBox("Tavrin", message);
    ASSERT_TRUE(box);
    // Wrapped into lines, only as many as fit: the box stays on the screen.
    RECT area {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    EXPECT_LE(shown.bottom - shown.top, area.bottom - area.top);
    EXPECT_LE(shown.right - shown.left, area.right - area.left);
    EXPECT_LT(text.size(), message.size() / 4);
    EXPECT_NE(text.find(L'\u2026'), std::wstring::npos) << "cut in the middle";
    EXPECT_EQ(text.substr(text.size() - 12), L"Integerwert.") << "the end stays";
}

// The mask's message is shown whole at every resolution: the box wraps it, has room for every line and
// stays on the screen.
TEST(Win32ErrorBox, ShowsTheMasksMessageWholeOnTheScreen)
{
    HWND box = nullptr;
    std::wstring text;
    RECT boxRect {};
    RECT textRect {};
    int neededHeight = 0;
    const ModalProbe probe([&] {
        if (box || !(box = threadWindow(L"#32770"))) {
            return;
        }
        const HWND message = GetDlgItem(box, 0xFFFF);
        text = textOf(message);
        GetWindowRect(box, &boxRect);
        GetClientRect(message, &textRect);
        const HDC dc = GetDC(message);
        {
            const Win32::Selected font(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(message, WM_GETFONT, 0, 0)));
            RECT needed { 0, 0, textRect.right, 0 };
            DrawTextW(dc, text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
            neededHeight = needed.bottom;
        }
        ReleaseDC(message, dc);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Backend::ShowErrorBox("Tavrin", TMaskEdit::InvalidInputMessage());
    ASSERT_TRUE(box) << "no message box appeared";
    EXPECT_EQ(Win32::Narrow(text), TMaskEdit::InvalidInputMessage());
    EXPECT_LE(neededHeight, textRect.bottom) << "a wrapped line without room";
    RECT area {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    EXPECT_TRUE(boxRect.left >= area.left && boxRect.top >= area.top && boxRect.right <= area.right
                && boxRect.bottom <= area.bottom)
        << "the box " << boxRect.left << "," << boxRect.top << " - " << boxRect.right << "," << boxRect.bottom;
}

// Nothing may unwind through the system's frames, which on 32-bit Windows ends the program: an allocation
// that fails in a window procedure is caught at its edge, the message gets the default procedure's answer,
// and the error is reported once the message is done, not in the middle of it.
TEST(Win32Edges, AllocationFailureInAWindowProcedureIsReportedAfterTheMessage)
{
    Windows windows;
    ErrorBoxes errors;
    // A label whose text arrived while it was hidden lays the text out at its first paint.
    windows.form1->Label1->SetCaption("12:00:00");
    const std::wstring typed = L"a text longer than a string keeps in place";
    // Each message is one the window handles itself with an allocation of ours: routing a message to a
    // window allocates nothing.
    struct Case
    {
        const char* what;
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    for (const Case& c :
         { Case { "form, a class of ours", Win32Handle(windows.form1.get()), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0 },
           Case { "label, a class of ours", Win32Handle(windows.form1->Label1), WM_PAINT, 0, 0 },
           Case { "masked field, a subclassed control", Win32Handle(windows.form4->MaskEdit1), WM_SETTEXT, 0,
                  reinterpret_cast<LPARAM>(typed.c_str()) } }) {
        errors.shown.clear();
        {
            const FailingAllocations failing;
            SendMessageW(c.hwnd, c.message, c.wParam, c.lParam);
        }
        EXPECT_TRUE(errors.shown.empty()) << c.what;
        ASSERT_TRUE(PumpUntil([&] { return !errors.shown.empty(); })) << c.what << ": never reported";
        EXPECT_EQ(errors.shown.size(), 1u) << c.what;
        EXPECT_EQ(errors.shown.front().second, "std::bad_alloc.") << c.what;
    }
}

// Set from a hook on the messages sent in this thread: allocations start failing when the error box
// disables the first window, so noting the next one fails.
LRESULT CALLBACK failOnDisable(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == WM_ENABLE && !sent->wParam) {
        failingAllocations = true;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(Win32Edges, ErrorBoxEnablesEveryWindowAgainWhenNotingThemFails)
{
    Windows windows;
    ErrorBoxes errors;
    ASSERT_TRUE(ShowActive(*windows.form1));
    const std::vector<HWND> forms { Win32Handle(windows.form1.get()), Win32Handle(windows.form2.get()),
                                    Win32Handle(windows.form3.get()), Win32Handle(windows.form4.get()) };
    const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, failOnDisable, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    HWND box = nullptr;
    int enabledDuring = -1;
    const ModalProbe probe([&] {
        failingAllocations = false;
        if (!box && (box = threadWindow(L"#32770"))) {
            enabledDuring = static_cast<int>(std::count_if(forms.begin(), forms.end(), IsWindowEnabled));
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    });
    Backend::ShowErrorBox("Tavrin", "Something went wrong.");
    failingAllocations = false;
    UnhookWindowsHookEx(hook);
    ASSERT_TRUE(box) << "no message box appeared";
    EXPECT_EQ(enabledDuring, 0) << "the whole program is blocked behind the box";
    for (const HWND form : forms) {
        EXPECT_TRUE(IsWindowEnabled(form)) << Win32::Narrow(textOf(form));
    }
    EXPECT_TRUE(IsWindowEnabled(reinterpret_cast<HWND>(Application->Handle())));
}

TEST(Win32Keys, PostedKeysReachTheFormsKeyHandling)
{
    Windows windows;
    TForm2& form = *windows.form2;
    ASSERT_TRUE(ShowActive(form));
    const HWND edit = Win32Handle(form.Edit1);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit; }));

    postKey(edit, VK_TAB);
    EXPECT_TRUE(PumpUntil([&] { return form.BitBtn1->Focused(); })) << "Tab";
    {
        const KeyHeld shift(VK_SHIFT);
        postKey(Win32Handle(form.BitBtn1), VK_TAB);
        EXPECT_TRUE(PumpUntil([&] { return form.Edit1->Focused(); })) << "Shift+Tab";
    }
    EXPECT_EQ(form.Edit1->SelLength(), 1) << "entered by Tab, the text is selected";
    postChars(edit, L"7");
    postKey(edit, VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return !form.Visible(); })) << "Enter clicks OK";
    EXPECT_EQ(BmtOffset, 7);
}

TEST(Win32Keys, MaskedFieldTakesTypingAndChecksOnLeaving)
{
    Windows windows;
    ErrorBoxes boxes;
    TForm4& form = *windows.form4;
    ASSERT_TRUE(ShowActive(form));
    const HWND field = Win32Handle(form.MaskEdit1);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == field; }));

    postChars(field, L"123");
    postChars(field, L"\b");
    EXPECT_TRUE(PumpUntil([&] { return form.MaskEdit1->Text() == "12:  :  "; })) << form.MaskEdit1->Text();
    EXPECT_EQ(textOf(field), L"12:__:__");

    postKey(field, VK_TAB);
    EXPECT_TRUE(PumpUntil([&] { return !boxes.shown.empty(); })) << "leaving an unfinished time is refused";
    EXPECT_TRUE(PumpUntil([&] { return form.MaskEdit1->Focused(); })) << "the focus comes back";
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].second, TMaskEdit::InvalidInputMessage());
    EXPECT_EQ(form.MaskEdit1->SelStart(), 3) << "at the first missing digit";

    // A program's own text for the window goes through the mask as well.
    SetWindowTextW(field, L"0730");
    EXPECT_EQ(form.MaskEdit1->Text(), "07:30:  ");
    EXPECT_EQ(textOf(field), L"07:30:__");
}

TEST(Win32Keys, EscapeUndoesTheFieldThenClosesTheDialog)
{
    Windows windows;
    ErrorBoxes boxes;
    TForm4& form = *windows.form4;
    ASSERT_TRUE(ShowActive(form));
    const HWND field = Win32Handle(form.MaskEdit1);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == field; }));
    postChars(field, L"0730");
    ASSERT_TRUE(PumpUntil([&] { return form.MaskEdit1->Text() == "07:30:  "; })) << form.MaskEdit1->Text();

    postKey(field, VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return form.MaskEdit1->Text() == "  :  :  "; })) << "the change is undone first";
    EXPECT_TRUE(form.Visible());
    postKey(field, VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !form.Visible(); })) << "then the dialog closes";
    EXPECT_TRUE(boxes.shown.empty());
}

// Ctrl+A selects the whole text of every edit box, masked or plain, and types nothing.
TEST(Win32Keys, CtrlASelectsAllInEveryField)
{
    Windows windows;
    int beeps = 0;
    TMaskEdit::SetBeepFunction([&beeps] { ++beeps; });
    struct Case
    {
        TForm* form;
        TEdit* field;
        const char* text;
    };
    for (const Case& c : { Case { windows.form2.get(), windows.form2->Edit1, "12" },
                           Case { windows.form4.get(), windows.form4->Edit1, "C:\\alarm.mp3" },
                           Case { windows.form4.get(), windows.form4->MaskEdit1, "07:30:00" },
                           Case { windows.form4.get(), windows.form4->MaskEdit2, "@ 5  " } }) {
        ASSERT_TRUE(ShowActive(*c.form));
        c.field->SetText(c.text);
        c.field->SetFocus(TFocusReason::Mouse);
        const HWND field = Win32Handle(c.field);
        ASSERT_TRUE(PumpUntil([&] { return GetFocus() == field; })) << c.field->Name();
        c.field->SetSelection(1, 0);
        const int length = static_cast<int>(textOf(field).size());
        {
            const KeyHeld ctrl(VK_CONTROL);
            postKey(field, 'A');
            EXPECT_TRUE(PumpUntil([&] { return c.field->SelLength() == length; })) << c.field->Name();
        }
        EXPECT_EQ(c.field->SelStart(), 0) << c.field->Name();
        EXPECT_EQ(c.field->Text(), c.text) << c.field->Name();
    }
    TMaskEdit::ResetBeepFunction();
    EXPECT_EQ(beeps, 0);
}

TEST(Win32Mouse, AClickIntoAnEmptyMaskedFieldStartsAtItsFirstPosition)
{
    // Wherever it lands, past the last position too, typing starts at the first.
    Windows windows;
    ErrorBoxes boxes;
    TForm4& form = *windows.form4;
    ASSERT_TRUE(ShowActive(form));
    struct Case
    {
        TMaskEdit* field;
        const wchar_t* typed;
        const char* text;
    };
    for (const Case& c : { Case { form.MaskEdit1, L"002500", "00:25:00" }, Case { form.MaskEdit2, L"500", "@ 500" } }) {
        const HWND field = Win32Handle(c.field);
        RECT client {};
        GetClientRect(field, &client);
        PostMessageW(field, WM_LBUTTONDOWN, MK_LBUTTON, clientPoint(client.right - 2, client.bottom / 2));
        PostMessageW(field, WM_LBUTTONUP, 0, clientPoint(client.right - 2, client.bottom / 2));
        ASSERT_TRUE(PumpUntil([&] { return GetFocus() == field; })) << c.field->Name();
        postChars(field, c.typed);
        EXPECT_TRUE(PumpUntil([&] { return c.field->Text() == c.text; })) << c.field->Name() << ": " << c.field->Text();
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(Win32Mouse, LinkClicksOnlyWhenReleasedOverItAndTurnsRedUnderThePointer)
{
    struct Case
    {
        int releaseX;
        bool opens;
    };
    for (const Case& c : { Case { 3, true }, Case { -20, false } }) {
        Windows windows;
        TForm3& form = *windows.form3;
        ASSERT_TRUE(ShowActive(form));
        const HWND link = Win32Handle(form.Label8);
        PostMessageW(link, WM_MOUSEMOVE, 0, clientPoint(3, 3));
        PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, clientPoint(3, 3));
        PostMessageW(link, WM_LBUTTONUP, 0, clientPoint(c.releaseX, 3));
        EXPECT_TRUE(PumpUntil([&] { return form.Label8->FontColor() == clRed; }));
        Application->ProcessMessages();
        std::vector<std::string> opened;
        for (const FakeExecPlatform::ShellExRequest& request : windows.launcher.shellExRequests) {
            opened.push_back(request.file);
        }
        EXPECT_EQ(opened,
                  c.opens ? std::vector<std::string> { TForm3::InternetTimeAddress } : std::vector<std::string> {})
            << "released at " << c.releaseX;
    }
}

TEST(Win32Radio, ARealClickGoesThroughTheClassLibrarysGroupRules)
{
    Windows windows;
    TForm4& form = *windows.form4;
    ASSERT_TRUE(ShowActive(form));
    struct Case
    {
        TRadioButton* clicked;
        std::vector<bool> checked; // RadioButton1..4, as the buttons show them
    };
    const std::vector<Case> cases = {
        { form.RadioButton2, { false, true, false, true } },
        { form.RadioButton2, { false, true, false, true } },
        { form.RadioButton3, { false, true, true, false } },
        { form.RadioButton1, { true, false, true, false } },
    };
    for (const Case& c : cases) {
        SendMessageW(Win32Handle(c.clicked), BM_CLICK, 0, 0);
        Application->ProcessMessages();
        std::vector<bool> shown;
        for (TRadioButton* button : { form.RadioButton1, form.RadioButton2, form.RadioButton3, form.RadioButton4 }) {
            shown.push_back(SendMessageW(Win32Handle(button), BM_GETCHECK, 0, 0) == BST_CHECKED);
            EXPECT_EQ(shown.back(), button->Checked()) << button->Name();
        }
        EXPECT_EQ(shown, c.checked) << c.clicked->Name();
    }
}

// Dark pixels of a radio button's caption on the screen, its circle left out.
int captionInk(HWND button)
{
    RECT rect {};
    GetWindowRect(button, &rect);
    const HDC screen = GetDC(nullptr);
    int ink = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left + 16; x < rect.right; ++x) {
            const COLORREF c = GetPixel(screen, x, y);
            ink += GetRValue(c) < 0x60 && GetGValue(c) < 0x60 && GetBValue(c) < 0x60 ? 1 : 0;
        }
    }
    ReleaseDC(nullptr, screen);
    return ink;
}

TEST(Win32Radio, CaptionsStayWhenTheFocusAndTheCheckMove)
{
    Windows windows;
    TForm4& form = *windows.form4;
    ASSERT_TRUE(ShowActive(form));
    RedrawWindow(Win32Handle(&form), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const HWND on = Win32Handle(form.RadioButton3);
    const HWND off = Win32Handle(form.RadioButton4);
    const int onInk = captionInk(on);
    const int offInk = captionInk(off);
    ASSERT_GT(onInk, 10);
    ASSERT_GT(offInk, 10);

    // Through the keys to "off", Up to "on", on to the file field; then a click on "off". The focus frame
    // comes and goes with the focus, so once it has moved on the captions must look as at first.
    const auto key = [](WPARAM k) {
        postKey(GetFocus(), k);
        Application->ProcessMessages();
    };
    ASSERT_TRUE(PumpUntil([&] { return form.MaskEdit1->Focused(); }));
    key(VK_TAB);
    key(VK_TAB);
    key(VK_TAB);
    ASSERT_TRUE(PumpUntil([&] { return form.RadioButton4->Focused(); }));
    key(VK_UP);
    ASSERT_TRUE(PumpUntil([&] { return form.RadioButton3->Focused() && form.RadioButton3->Checked(); }));
    key(VK_TAB);
    ASSERT_TRUE(PumpUntil([&] { return form.Edit1->Focused(); }));
    EXPECT_EQ(captionInk(on), onInk) << "\"on\" after it was focused and checked";
    EXPECT_EQ(captionInk(off), offInk) << "\"off\" after it was focused and unchecked";

    SendMessageW(off, BM_CLICK, 0, 0);
    key(VK_TAB);
    ASSERT_TRUE(PumpUntil([&] { return form.RadioButton4->Checked() && !form.RadioButton4->Focused(); }));
    EXPECT_EQ(captionInk(on), onInk) << "\"on\" after a click on \"off\"";
    EXPECT_EQ(captionInk(off), offInk) << "\"off\" after a click on it";
}

// The hint window comes with the pointer's first visit, not with the program: a clock nobody points at
// never loads the common controls.
TEST(Win32Hints, EveryControlOfTheMainWindowAndTheWindowItselfHaveOne)
{
    Windows windows;
    EXPECT_FALSE(Win32Tooltip(windows.form1.get()));
    SendMessageW(Win32Handle(windows.form1->Label2), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    const HWND tooltip = Win32Tooltip(windows.form1.get());
    ASSERT_TRUE(tooltip);
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0),
              static_cast<LRESULT>(windows.form1->Controls().size() + 1));
}

// Where the loader has no flag to search the system directory alone (XP), a system DLL is named by its
// full path there; a name that makes too long a path is not cut to another.
TEST(Win32Loading, SystemLibraryByPathComesFromTheSystemDirectory)
{
    wchar_t folder[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryW(folder, MAX_PATH), 0u);
    for (const wchar_t* name : { L"oleacc.dll", L"comctl32.dll", L"ole32.dll", L"oleaut32.dll" }) {
        const HMODULE module = Win32::LoadSystemLibraryByPath(name);
        ASSERT_TRUE(module) << Win32::Narrow(name);
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(module, path, MAX_PATH);
        EXPECT_EQ(lstrcmpiW(path, (std::wstring(folder) + L"\\" + name).c_str()), 0) << Win32::Narrow(path);
        FreeLibrary(module);
    }
    EXPECT_FALSE(Win32::LoadSystemLibraryByPath(std::wstring(MAX_PATH, L'a').c_str()));
}

TEST(Win32Paint, GaugeFillsClockwiseFromTwelve)
{
    Windows windows;
    TGauge& gauge = *windows.form1->Gauge1;
    gauge.SetProgress(250); // a quarter: 12 to 3 o'clock
    constexpr int Size = 57;
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, Size, Size);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    Win32::PaintSmooth(dc, { 0, 0, Size, Size }, { Size, Size }, 96, RGB(192, 192, 192),
                       [&gauge](TCanvas& canvas) { gauge.Paint(canvas); });
    struct Case
    {
        int x;
        int y;
        COLORREF color;
    };
    const Case cases[] = {
        { 40, 16, RGB(0, 0, 0) }, // upper right: filled with the fore colour
        { 16, 16, RGB(255, 255, 255) }, // upper left
        { 40, 40, RGB(255, 255, 255) }, // lower right
        { 16, 40, RGB(255, 255, 255) }, // lower left
        { 1, 1, GetSysColor(COLOR_BTNFACE) }, // outside the disc
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPixel(dc, c.x, c.y), c.color) << c.x << "," << c.y;
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

TEST(Win32Paint, GroupBoxFrameShowsThroughTheButtonsReachingAcrossIt)
{
    Windows windows;
    TForm4& form = *windows.form4;
    ASSERT_TRUE(ShowActive(form));
    RedrawWindow(Win32Handle(&form), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT box {};
    RECT button {};
    RECT below {};
    GetWindowRect(Win32Handle(form.GroupBox2), &box);
    GetWindowRect(Win32Handle(form.RadioButton3), &button);
    GetWindowRect(Win32Handle(form.RadioButton4), &below);
    ASSERT_GT(button.right, box.right - 2) << "the design has the button reach across the frame's right line";
    const HDC screen = GetDC(nullptr);
    // The frame's right line, found between the two buttons, where nothing covers it.
    const int clearRow = (button.bottom + below.top) / 2;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    int lineX = box.right - 1;
    while (lineX > box.right - 6 && GetPixel(screen, lineX, clearRow) == face) {
        --lineX;
    }
    const COLORREF line = GetPixel(screen, lineX, clearRow);
    const COLORREF underButton = GetPixel(screen, lineX, (button.top + button.bottom) / 2);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(line, face) << "no frame line found";
    EXPECT_EQ(underButton, line);
}

// The pixels a window shows on the screen just now, 0x00RRGGBB row by row.
std::vector<std::uint32_t> shownPixels(HWND hwnd)
{
    RECT client {};
    GetClientRect(hwnd, &client);
    const int width = client.right;
    const int height = client.bottom;
    BITMAPINFO format {};
    format.bmiHeader = { sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    const HDC dc = GetDC(hwnd);
    const HDC copy = CreateCompatibleDC(dc);
    const HBITMAP bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    GdiFlush();
    std::vector<std::uint32_t> pixels;
    if (bits) {
        const auto* first = static_cast<const std::uint32_t*>(bits);
        pixels.assign(first, first + width * height);
    }
    SelectObject(copy, old);
    DeleteObject(bitmap);
    DeleteDC(copy);
    ReleaseDC(hwnd, dc);
    // The byte above red is not the window's.
    for (std::uint32_t& pixel : pixels) {
        pixel &= 0xFFFFFF;
    }
    return pixels;
}

// The colours a window shows on the screen just now.
std::set<COLORREF> shownColors(HWND hwnd)
{
    std::set<COLORREF> colors;
    for (const std::uint32_t pixel : shownPixels(hwnd)) {
        colors.insert(RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
    }
    return colors;
}

// Every control that takes the keyboard focus shows it: with the focus it looks other than without, the
// OK buttons and the radio buttons without a caption included. Moved by Tab, as a keyboard user moves it,
// once round the window before looking: the system shows focus frames only once the keyboard is in use.
TEST(Win32Paint, EveryControlThatTakesTheFocusShowsIt)
{
    Windows windows;
    // An empty box shows the focus by its blinking cursor alone; entered by Tab, a text is selected.
    windows.form4->Edit1->SetText("C:\\alarm.mp3");
    for (TForm* form : { static_cast<TForm*>(windows.form2.get()), static_cast<TForm*>(windows.form3.get()),
                         static_cast<TForm*>(windows.form4.get()) }) {
        ASSERT_TRUE(ShowActive(*form));
        const std::vector<TControl*> chain = form->TabChain();
        ASSERT_GE(chain.size(), 2u) << form->Name();
        const std::size_t count = chain.size();
        std::size_t first = 0;
        ASSERT_TRUE(PumpUntil([&] {
            const auto focused = std::find_if(chain.begin(), chain.end(), [](TControl* c) { return c->Focused(); });
            first = static_cast<std::size_t>(focused - chain.begin());
            return focused != chain.end();
        })) << form->Name();
        // shots[i][j]: control j of the chain while the focus is on the i-th stop of the second round.
        std::vector<std::vector<std::vector<std::uint32_t>>> shots;
        for (std::size_t stop = 0; stop <= 2 * count; ++stop) {
            TControl* focused = chain[(first + stop) % count];
            ASSERT_TRUE(PumpUntil([&] { return focused->Focused(); })) << form->Name() << ": " << focused->Name();
            if (stop >= count) {
                RedrawWindow(Win32Handle(form), nullptr, nullptr,
                             RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                shots.emplace_back();
                for (std::size_t j = 0; j < count; ++j) {
                    shots.back().push_back(shownPixels(Win32Handle(chain[(first + j) % count])));
                }
            }
            postKey(GetFocus(), VK_TAB);
        }
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_NE(shots[i][i], shots[i + 1][i])
                << form->Name() << ": " << chain[(first + i) % count]->Name() << " looks the same with the focus";
        }
    }
}

// Where the user asked the system for high contrast, navy links and the red notice give way to the
// system's colours for links and for text, which the user's scheme makes readable; without it they are
// the design's. The switch is announced by a broadcast, and the windows follow it at once.
TEST(Win32Paint, LinksAndColouredLabelsTakeTheSystemsColoursInHighContrast)
{
    Windows windows;
    TForm3& form = *windows.form3;
    ASSERT_TRUE(ShowActive(form));
    const HWND app = reinterpret_cast<HWND>(Application->Handle());
    const COLORREF navy = RGB(0, 0, 128);
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF linkColor = GetSysColor(COLOR_HOTLIGHT);
    const COLORREF textColor = GetSysColor(COLOR_WINDOWTEXT);
    ASSERT_TRUE(linkColor != navy && textColor != red) << "the scheme's colours can't be told from the design's";
    const struct Restore
    {
        ~Restore()
        {
            Win32::OverrideHighContrast(std::nullopt);
        }
    } restore;
    struct Case
    {
        bool highContrast;
        COLORREF link;
        COLORREF notice;
    };
    for (const Case& c : { Case { true, linkColor, textColor }, Case { false, navy, red } }) {
        Win32::OverrideHighContrast(c.highContrast);
        SendMessageW(app, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
        for (const auto& [label, shown, design] :
             { std::tuple { form.Label8, c.link, navy }, std::tuple { form.Label11, c.notice, red } }) {
            std::set<COLORREF> colors;
            EXPECT_TRUE(PumpUntil([&] {
                colors = shownColors(Win32Handle(label));
                return colors.count(shown) && (shown == design || !colors.count(design));
            })) << label->Name()
                << (c.highContrast ? " in high contrast" : " without high contrast");
        }
    }
}

// The requests a window gets to show its focus frames: WM_CHANGEUISTATE clearing UISF_HIDEFOCUS.
class FocusFrameRequests
{
public:
    explicit FocusFrameRequests(HWND window) : m_window(window)
    {
        s_current = this;
        m_hook = SetWindowsHookExW(WH_CALLWNDPROC, &FocusFrameRequests::hook, nullptr, GetCurrentThreadId());
        EXPECT_TRUE(m_hook);
    }
    ~FocusFrameRequests()
    {
        UnhookWindowsHookEx(m_hook);
        s_current = nullptr;
    }
    FocusFrameRequests(const FocusFrameRequests&) = delete;
    FocusFrameRequests& operator=(const FocusFrameRequests&) = delete;

    int count() const
    {
        return m_count;
    }

private:
    static LRESULT CALLBACK hook(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && s_current && message->hwnd == s_current->m_window
            && message->message == WM_CHANGEUISTATE && LOWORD(message->wParam) == UIS_CLEAR
            && (HIWORD(message->wParam) & UISF_HIDEFOCUS)) {
            ++s_current->m_count;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline FocusFrameRequests* s_current = nullptr;
    HWND m_window;
    HHOOK m_hook = nullptr;
    int m_count = 0;
};

// Windows hides focus frames until the keyboard is used in a window (Wine keeps no such state and always
// shows them). A window opened by the keyboard is a keyboard user's: About, opened from the menu by keys
// with the focus on its OK button, asks for its frames at once; opened after a click, it leaves them to
// the system.
TEST(Win32Paint, AWindowOpenedByTheKeyboardShowsItsFocusAtOnce)
{
    for (const bool byKeys : { true, false }) {
        Windows windows;
        ASSERT_TRUE(ShowActive(*windows.form1));
        const HWND main = Win32Handle(windows.form1.get());
        TForm3& about = *windows.form3;
        const FocusFrameRequests requests(Win32Handle(&about));
        if (byKeys) {
            bool pressed = false;
            const ModalProbe probe([&] {
                const HWND menu = threadWindow(L"TavrinMenu");
                if (menu && !pressed) {
                    // Down to "About", and taken.
                    for (int i = 0; i < 3; ++i) {
                        PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
                    }
                    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
                    pressed = true;
                }
            });
            // As the menu key opens it.
            PostMessageW(main, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(main), MAKELPARAM(-1, -1));
            ASSERT_TRUE(PumpUntil([&] { return about.Active(); }));
        } else {
            PostMessageW(Win32Handle(windows.form1->Label1), WM_LBUTTONDOWN, MK_LBUTTON, clientPoint(2, 2));
            PostMessageW(Win32Handle(windows.form1->Label1), WM_LBUTTONUP, 0, clientPoint(2, 2));
            Application->ProcessMessages();
            windows.form1->About1Click();
            ASSERT_TRUE(PumpUntil([&] { return about.Active(); }));
        }
        EXPECT_TRUE(about.BitBtn1->Focused());
        EXPECT_EQ(requests.count() > 0, byKeys) << (byKeys ? "by keys" : "after a click");
    }
}

// Where two pictures of a window `width` pixels wide differ first; empty when they are the same.
std::string difference(const std::vector<std::uint32_t>& shown, const std::vector<std::uint32_t>& fresh, int width)
{
    if (shown.size() != fresh.size()) {
        return "the sizes differ";
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != fresh[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "pixel %d,%d: %06x shown, %06x when painted afresh", int(i) % width,
                          int(i) / width, unsigned(shown[i]), unsigned(fresh[i]));
            return text;
        }
    }
    return {};
}

// A window with one label, as the clock's lines sit on the main window.
struct LabelWindow
{
    LabelWindow()
    {
        window.SetClientSize(130, 21);
        label = Designed(new TLabel(&window), "Line", 8, 4, 114, 13);
    }

    HWND line() const
    {
        return Win32Handle(label);
    }

    int width() const
    {
        RECT client {};
        GetClientRect(line(), &client);
        return client.right;
    }

    TForm window;
    TLabel* label;
};

std::vector<std::string> everyPositionOnce(std::string text, const std::string& replacements)
{
    std::vector<std::string> texts { text };
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = replacements[i];
        texts.push_back(text);
    }
    return texts;
}

std::vector<std::string> longTimes(const LongTimeFormat& format, std::initializer_list<LocalDateTime> times)
{
    std::vector<std::string> texts;
    for (const LocalDateTime& time : times) {
        texts.push_back(FormatLongTime(format, time));
    }
    return texts;
}

// A label draws a text it lays out glyph by glyph exactly as DrawTextW draws it, so the windows look as
// they did when every label was drawn that way.
TEST(Win32Paint, ALabelDrawsItsTextAsDrawTextDoes)
{
    for (const char* text : { "10:58:58", "AVATAR To Te @ 1/7", "Date: 28/12/2028", "\xd9\x85 10:58:58" }) {
        LabelWindow w;
        ASSERT_TRUE(ShowActive(w.window));
        const std::vector<std::uint32_t> background = shownPixels(w.line());
        w.label->SetCaption(text);
        const std::vector<std::uint32_t> shown = shownPixels(w.line());

        // The same text drawn by DrawTextW over the same background, in the same font and colour.
        RECT client {};
        GetClientRect(w.line(), &client);
        BITMAPINFO format {};
        format.bmiHeader = { sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
        void* bits = nullptr;
        const HDC screen = GetDC(nullptr);
        const HDC dc = CreateCompatibleDC(screen);
        const HBITMAP bitmap = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ old = SelectObject(dc, bitmap);
        std::memcpy(bits, background.data(), background.size() * sizeof(std::uint32_t));
        const HGDIOBJ font = SelectObject(dc, Win32::FormFont(96));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        const std::wstring wide = Win32::Wide(text);
        DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &client,
                  DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
        GdiFlush();
        const auto* first = static_cast<const std::uint32_t*>(bits);
        std::vector<std::uint32_t> expected(first, first + shown.size());
        for (std::uint32_t& pixel : expected) {
            pixel &= 0xFFFFFF;
        }
        SelectObject(dc, font);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        ASSERT_NE(shown, background) << text << ": nothing drawn";
        EXPECT_EQ(difference(shown, expected, w.width()), "") << text;
    }
}

// Whatever a new text changes, where and at whatever resolution, the label then shows what painting it
// afresh shows: no digit of an earlier text is left standing.
TEST(Win32Paint, ANewTextLeavesNoStalePixel)
{
    LongTimeFormat twelveHour;
    twelveHour.marker = LongTimeFormat::Marker::Trailing;
    twelveHour.hourLeadingZero = false;
    LongTimeFormat markerFirst = twelveHour;
    markerFirst.marker = LongTimeFormat::Marker::Leading;
    markerFirst.amText = "\xd8\xb5";
    markerFirst.pmText = "\xd9\x85";
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases {
        { "every position", everyPositionOnce("10:58:58", "21.47/19") },
        // As a 12-hour locale shows the time, the text grows and shrinks by a digit.
        { "12-hour clock",
          longTimes(twelveHour,
                    { { 2026, 12, 15, 9, 59, 59, 0 },
                      { 2026, 12, 15, 10, 0, 0, 0 },
                      { 2026, 12, 15, 12, 59, 59, 0 },
                      { 2026, 12, 15, 13, 0, 0, 0 },
                      { 2026, 12, 15, 1, 0, 0, 0 } }) },
        { "marker first",
          longTimes(markerFirst,
                    { { 2026, 12, 15, 9, 59, 59, 0 }, { 2026, 12, 15, 10, 0, 0, 0 }, { 2026, 12, 15, 13, 0, 0, 0 } }) },
        { "shorter and longer", { "Date: 28/12/2028", "Date: 1/1/2029", "", "Date: 31/12/2029" } },
    };
    for (const int dpi : { 96, 144, 120 }) {
        for (const auto& [name, texts] : cases) {
            LabelWindow w;
            ASSERT_TRUE(ShowActive(w.window));
            w.label->SetCaption(texts.front());
            if (dpi != 96) {
                // Taken to a monitor of another resolution while it shows a text.
                const HWND form = Win32Handle(&w.window);
                RECT before {};
                GetWindowRect(form, &before);
                SIZE wanted { before.right - before.left, before.bottom - before.top };
                SendMessageW(form, WM_GETDPISCALEDSIZE, static_cast<WPARAM>(dpi), reinterpret_cast<LPARAM>(&wanted));
                RECT suggested { before.left, before.top, before.left + wanted.cx, before.top + wanted.cy };
                SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
                RedrawWindow(form, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            }
            for (const std::string& text : texts) {
                w.label->SetCaption(text);
                const std::vector<std::uint32_t> shown = shownPixels(w.line());
                RedrawWindow(w.line(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                EXPECT_EQ(difference(shown, shownPixels(w.line()), w.width()), "")
                    << name << " at " << dpi << " DPI, after \"" << text << "\"";
            }
        }
    }
}

TEST(Win32Settings, IntlBroadcastRereadsTheFormats)
{
    int updates = 0;
    const int listener = AddFormatSettingsListener([&updates] { ++updates; });
    const HWND app = reinterpret_cast<HWND>(Application->Handle());
    SendMessageW(app, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"));
    EXPECT_EQ(updates, 0);
    SendMessageW(app, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    EXPECT_EQ(updates, 1);
    RemoveFormatSettingsListener(listener);
}

TEST(Win32Settings, FormatsFollowTheUsersLocale)
{
    struct Expected
    {
        LCID locale;
        LongTimeFormat::Marker marker;
        bool leadingZero;
        const char* shortDate;
        const char* dateSeparator;
    };
    const Expected table[] = {
        { 0x0409, LongTimeFormat::Marker::Trailing, false, "M/d/yyyy", "/" }, // English (United States)
        { 0x0407, LongTimeFormat::Marker::None, true, "d.M.yyyy", "." }, // German (Germany)
    };
    const LCID locale = GetUserDefaultLCID();
    // The test run names the locale it set up, so a run that silently got another one fails.
    if (const char* wanted = std::getenv("TAVRIN_TEST_LCID")) {
        ASSERT_EQ(locale, std::strtoul(wanted, nullptr, 16)) << "locale of the test run";
    }
    for (const Expected& e : table) {
        if (e.locale != locale) {
            continue;
        }
        UpdateFormatSettings();
        const TFormatSettings& settings = FormatSettings();
        EXPECT_EQ(settings.LongTime.marker, e.marker);
        EXPECT_EQ(settings.LongTime.hourLeadingZero, e.leadingZero);
        EXPECT_EQ(settings.LongTime.separator, ":");
        EXPECT_EQ(settings.ShortDatePattern, e.shortDate);
        EXPECT_EQ(settings.DateSeparator, e.dateSeparator);
        if (e.marker != LongTimeFormat::Marker::None) {
            EXPECT_EQ(settings.LongTime.amText, "AM");
            EXPECT_EQ(settings.LongTime.pmText, "PM");
        }
        return;
    }
    GTEST_SKIP() << "no expectations for locale " << std::hex << locale;
}

// The clock is the system's local time whatever TZ says: the C runtime reads TZ in a form of its own,
// and a Linux zone name handed down by Wine makes it UTC.
TEST(Win32Clock, FollowsTheSystemNotTheRuntimesTz)
{
    _putenv("TZ=XYZ-7");
    _tzset();
    const auto restore = [] {
        _putenv("TZ=");
        _tzset();
    };
    SYSTEMTIME system;
    GetLocalTime(&system);
    const LocalDateTime now = SystemClock().now();
    const std::time_t stamp = std::time(nullptr);
    const int runtimeHour = std::localtime(&stamp)->tm_hour;
    restore();
    // Read within a second of each other; near a full hour the second may fall into the next one.
    EXPECT_TRUE(now.hour == system.wHour || (now.minute == 0 && now.hour == (system.wHour + 1) % 24));
    EXPECT_NE(runtimeHour, system.wHour) << "the runtime did take TZ, so the case proves something";
}

TEST(Win32Text, ClipboardKeepsEveryCharacter)
{
    const std::u32string text = U"Zeit \U0001F600 \u00e4";
    Backend::SetClipboardText(text);
    EXPECT_EQ(Backend::ClipboardText(), text);
}

} // namespace
