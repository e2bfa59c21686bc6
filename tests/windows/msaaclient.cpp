// SPDX-License-Identifier: MIT
// A screen reader's client in a process of its own: it starts tavrin.exe, hooks the program's WinEvents as
// a screen reader does, and asks the objects they name across the process boundary, at the moment each
// event comes. It opens the clock's menu by the keyboard and hears the popup and each item the keys and
// the pointer move to; it makes the BMT dialog raise its error box and finds everything behind the box
// unavailable and unpressable; it hears the keyboard come back to the field once the box is closed, and to
// the clock once the dialog is.
// Usage: tavrin_msaa_client.exe <path of tavrin.exe>. Prints what it hears, and "msaa client: N checks
// held" only when every one held.
#define WIN32_LEAN_AND_MEAN 1
#define NOMINMAX 1
#include <windows.h>

#include <ole2.h>
#include <oleacc.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

int failures = 0;
int checks = 0;
HANDLE program = nullptr;
DWORD programId = 0;

void check(bool ok, const std::string& what)
{
    ++checks;
    if (!ok) {
        ++failures;
        std::printf("FAILED: %s\n", what.c_str());
    }
}

// Written out: the value MinGW-w64's import libraries supply makes oleacc answer E_NOINTERFACE.
const IID iidAccessible = { 0x618736E0, 0x3C3D, 0x11CF, { 0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 } };

std::string narrow(const std::wstring& text)
{
    std::string out(static_cast<std::size_t>(WideCharToMultiByte(
                        CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr)),
                    '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(),
                        static_cast<int>(out.size()), nullptr, nullptr);
    return out;
}

VARIANT childId(LONG id)
{
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = VT_I4;
    variant.lVal = id;
    return variant;
}

// What an object says of itself or of one of its simple elements.
struct Heard
{
    std::string name;
    LONG role = -1;
    LONG state = 0;
    RECT place {};
};

Heard describe(IAccessible* object, LONG id)
{
    Heard heard;
    BSTR name = nullptr;
    if (SUCCEEDED(object->get_accName(childId(id), &name)) && name) {
        heard.name = narrow(name);
    }
    SysFreeString(name);
    VARIANT number;
    VariantInit(&number);
    if (SUCCEEDED(object->get_accRole(childId(id), &number)) && number.vt == VT_I4) {
        heard.role = number.lVal;
    }
    VariantInit(&number);
    if (SUCCEEDED(object->get_accState(childId(id), &number)) && number.vt == VT_I4) {
        heard.state = number.lVal;
    }
    LONG left = 0, top = 0, width = 0, height = 0;
    if (SUCCEEDED(object->accLocation(&left, &top, &width, &height, childId(id)))) {
        heard.place = { left, top, left + width, top + height };
    }
    return heard;
}

std::string roleText(LONG role)
{
    wchar_t text[64] = {};
    GetRoleTextW(static_cast<DWORD>(role), text, 63);
    return narrow(text);
}

std::string stateText(LONG state)
{
    std::string text;
    for (const auto& [flag, name] :
         { std::pair { STATE_SYSTEM_CHECKED, "checked" }, std::pair { STATE_SYSTEM_FOCUSED, "focused" },
           std::pair { STATE_SYSTEM_UNAVAILABLE, "unavailable" } }) {
        if (state & flag) {
            text += std::string(text.empty() ? "" : ", ") + name;
        }
    }
    return text;
}

std::string spoken(const Heard& heard)
{
    const std::string states = stateText(heard.state);
    return "\"" + heard.name + "\" " + roleText(heard.role) + (states.empty() ? "" : " (" + states + ")");
}

// One event of the program's, and what the object it names said of itself when it came.
struct Event
{
    DWORD kind;
    HWND hwnd;
    LONG child;
    Heard heard;
};

std::vector<Event> events;

void CALLBACK onEvent(HWINEVENTHOOK, DWORD kind, HWND hwnd, LONG object, LONG child, DWORD, DWORD)
{
    if (object != OBJID_CLIENT
        || (kind != EVENT_OBJECT_FOCUS && kind != EVENT_SYSTEM_MENUPOPUPSTART && kind != EVENT_SYSTEM_MENUPOPUPEND)) {
        return;
    }
    Event event { kind, hwnd, child, {} };
    // Asked at once, as a screen reader asks: later the object may have changed or gone.
    IAccessible* accessible = nullptr;
    VARIANT id;
    VariantInit(&id);
    if (kind != EVENT_SYSTEM_MENUPOPUPEND && SUCCEEDED(AccessibleObjectFromEvent(hwnd, object, child, &accessible, &id))
        && accessible) {
        event.heard = describe(accessible, id.vt == VT_I4 ? id.lVal : CHILDID_SELF);
        accessible->Release();
    }
    const char* what = kind == EVENT_OBJECT_FOCUS ? "focus"
        : kind == EVENT_SYSTEM_MENUPOPUPSTART     ? "menu opens"
                                                  : "menu closes";
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 63);
    std::printf("heard: %s %s [%s]\n", what, kind == EVENT_SYSTEM_MENUPOPUPEND ? "" : spoken(event.heard).c_str(),
                narrow(cls).c_str());
    events.push_back(event);
}

// Handles this thread's messages (the hook's events come as messages) until `done` holds or the deadline
// passes (a cold Wine prefix takes seconds to start a program); a program that ends stops the wait at once.
bool waitFor(const std::function<bool()>& done, int seconds = 10)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline
            || MsgWaitForMultipleObjects(1, &program, FALSE, 20, QS_ALLINPUT) == WAIT_OBJECT_0) {
            return done();
        }
    }
}

// Waits until the program has handled everything sent to it so far, and this thread every event it raised
// meanwhile: what has not been heard by then was never said.
void settle(HWND window)
{
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &answer);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&msg);
    }
}

void press(WORD key)
{
    INPUT input[2] = {};
    for (INPUT& one : input) {
        one.type = INPUT_KEYBOARD;
        one.ki.wVk = key;
    }
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

void pointTo(POINT screen)
{
    INPUT input {};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(INPUT));
}

DWORD processOf(HWND hwnd)
{
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    return process;
}

// The program's visible top-level window of a class (and title), if any.
HWND programWindow(const wchar_t* cls, const wchar_t* title = nullptr)
{
    for (HWND window = FindWindowExW(nullptr, nullptr, cls, title); window;
         window = FindWindowExW(nullptr, window, cls, title)) {
        if (processOf(window) == programId && IsWindowVisible(window)) {
            return window;
        }
    }
    return nullptr;
}

int programWindows(const wchar_t* cls)
{
    int count = 0;
    for (HWND window = FindWindowExW(nullptr, nullptr, cls, nullptr); window;
         window = FindWindowExW(nullptr, window, cls, nullptr)) {
        count += processOf(window) == programId && IsWindowVisible(window) ? 1 : 0;
    }
    return count;
}

// The last event of a kind heard since `from`, or null.
const Event* lastSince(std::size_t from, DWORD kind)
{
    for (std::size_t i = events.size(); i > from; --i) {
        if (events[i - 1].kind == kind) {
            return &events[i - 1];
        }
    }
    return nullptr;
}

IAccessible* clientObject(HWND hwnd)
{
    IAccessible* object = nullptr;
    AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, iidAccessible, reinterpret_cast<void**>(&object));
    return object;
}

struct ChildSearch
{
    const wchar_t* cls;
    std::vector<HWND> found;
};

BOOL CALLBACK collectChild(HWND child, LPARAM data)
{
    auto* search = reinterpret_cast<ChildSearch*>(data);
    wchar_t cls[64] = {};
    GetClassNameW(child, cls, 63);
    if (lstrcmpiW(cls, search->cls) == 0) {
        search->found.push_back(child);
    }
    return TRUE;
}

HWND childOf(HWND parent, const wchar_t* cls)
{
    ChildSearch search { cls, {} };
    EnumChildWindows(parent, collectChild, reinterpret_cast<LPARAM>(&search));
    return search.found.empty() ? nullptr : search.found.front();
}

// The window with the keyboard focus in the thread of `window`.
HWND focusOf(HWND window)
{
    GUITHREADINFO info {};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

bool within(HWND root, HWND hwnd)
{
    return hwnd == root || IsChild(root, hwnd);
}

// The menu: opened by the keyboard, a popup of six items with the modes' checks, each item heard as the
// keys or the pointer reach it; Escape closes it.
void checkMenu(HWND main)
{
    std::size_t from = events.size();
    press(VK_APPS);
    const Event* opened = nullptr;
    check(waitFor([&] { return (opened = lastSince(from, EVENT_SYSTEM_MENUPOPUPSTART)) != nullptr; }),
          "the menu key opens a menu that says so");
    if (!opened) {
        return;
    }
    const HWND menu = opened->hwnd;
    check(opened->heard.role == ROLE_SYSTEM_MENUPOPUP, "a popup menu, role " + std::to_string(opened->heard.role));
    std::vector<Heard> items;
    if (IAccessible* popup = clientObject(menu)) {
        LONG count = 0;
        popup->get_accChildCount(&count);
        for (LONG id = 1; id <= count; ++id) {
            items.push_back(describe(popup, id));
        }
        popup->Release();
    }
    std::string list;
    for (const Heard& item : items) {
        list += (list.empty() ? "" : ", ") + spoken(item);
    }
    std::printf("menu items: %s\n", list.c_str());
    const char* const names[] = { "Digital", "Digital & Analog", "About", "Time Option BMT", "Bell", "Quit" };
    check(items.size() == std::size(names), std::to_string(items.size()) + " items, the column break none of them");
    for (std::size_t i = 0; i < items.size() && i < std::size(names); ++i) {
        check(items[i].name == names[i] && items[i].role == ROLE_SYSTEM_MENUITEM
                  && ((items[i].state & STATE_SYSTEM_CHECKED) != 0) == (i == 0),
              "item " + std::to_string(i + 1) + ": " + spoken(items[i]));
    }

    struct Move
    {
        WORD key; // 0: the pointer, to the middle of `item`
        int item;
        bool checked;
    };
    for (const Move& move : { Move { VK_DOWN, 0, true }, Move { VK_DOWN, 1, false }, Move { VK_RIGHT, 5, false },
                              Move { VK_LEFT, 0, true }, Move { 0, 2, false } }) {
        from = events.size();
        if (move.key) {
            press(move.key);
        } else if (static_cast<std::size_t>(move.item) < items.size()) {
            const RECT& place = items[static_cast<std::size_t>(move.item)].place;
            pointTo({ (place.left + place.right) / 2, (place.top + place.bottom) / 2 });
        }
        const Event* focus = nullptr;
        const bool heard = waitFor([&] { return (focus = lastSince(from, EVENT_OBJECT_FOCUS)) != nullptr; });
        const std::string name = names[move.item];
        check(heard && focus->hwnd == menu && focus->child == move.item + 1 && focus->heard.name == name
                  && (focus->heard.state & STATE_SYSTEM_FOCUSED)
                  && ((focus->heard.state & STATE_SYSTEM_CHECKED) != 0) == move.checked,
              std::string(move.key ? "a key" : "the pointer") + " moves to " + name + ", heard "
                  + (focus ? spoken(focus->heard) : "nothing"));
    }
    from = events.size();
    press(VK_ESCAPE);
    check(waitFor([&] { return lastSince(from, EVENT_SYSTEM_MENUPOPUPEND) != nullptr && !IsWindowVisible(menu); }),
          "Escape closes the menu, which says so");
    check(GetForegroundWindow() == main, "and the clock keeps the front");
}

// The BMT dialog's error box: owned by the dialog, everything behind it unavailable and unpressable, and
// closed, the keyboard back in the field, heard once.
void checkErrorBox(HWND main)
{
    press(VK_APPS);
    if (!waitFor([] { return programWindow(L"TavrinMenu") != nullptr; })) {
        check(false, "the menu opens again");
        return;
    }
    // Down to "Time Option BMT", each step heard before the next key, and taken.
    for (int step = 0; step < 4; ++step) {
        const std::size_t from = events.size();
        press(VK_DOWN);
        waitFor([&] { return lastSince(from, EVENT_OBJECT_FOCUS) != nullptr; });
    }
    press(VK_RETURN);
    HWND dialog = nullptr;
    check(waitFor([&] {
              dialog = programWindow(L"TavrinForm", L"BMT");
              return dialog && GetForegroundWindow() == dialog;
          }),
          "Time Option BMT opens the BMT dialog in front");
    const HWND field = dialog ? childOf(dialog, L"Edit") : nullptr;
    const HWND ok = dialog ? childOf(dialog, L"Button") : nullptr;
    if (!field || !ok) {
        check(false, "the dialog has its field and its OK button");
        return;
    }
    check(waitFor([&] { return focusOf(dialog) == field; }), "the field has the keyboard");
    for (const WORD key : { WORD('A'), WORD('B'), WORD('C'), WORD(VK_RETURN) }) {
        press(key);
    }
    HWND box = nullptr;
    check(waitFor([&] { return (box = programWindow(L"#32770")) != nullptr; }),
          "\"abc\" and Enter raise the error box");
    if (!box) {
        return;
    }
    check(GetWindow(box, GW_OWNER) == dialog, "the box belongs to the dialog it interrupts");
    IAccessible* behind[] = { clientObject(dialog), clientObject(ok), clientObject(main) };
    const char* const behindNames[] = { "the dialog", "its OK button", "the clock" };
    for (std::size_t i = 0; i < std::size(behind); ++i) {
        const Heard heard = behind[i] ? describe(behind[i], CHILDID_SELF) : Heard {};
        std::printf("behind the box: %s\n", spoken(heard).c_str());
        check(behind[i] && (heard.state & STATE_SYSTEM_UNAVAILABLE), std::string(behindNames[i]) + " unavailable");
    }
    if (behind[1]) {
        const HRESULT pressed = behind[1]->accDoDefaultAction(childId(CHILDID_SELF));
        std::printf("pressing OK behind the box: 0x%08lx\n", static_cast<unsigned long>(pressed));
        check(FAILED(pressed), "OK behind the box refuses to be pressed");
        settle(box);
        check(programWindows(L"#32770") == 1, "and no second box opens");
    }
    for (IAccessible* object : behind) {
        if (object) {
            object->Release();
        }
    }

    const std::size_t from = events.size();
    press(VK_RETURN);
    check(waitFor([&] { return !IsWindow(box); }), "Enter closes the box");
    const Event* back = nullptr;
    check(waitFor([&] {
              for (std::size_t i = from; i < events.size() && !back; ++i) {
                  back = events[i].kind == EVENT_OBJECT_FOCUS && within(dialog, events[i].hwnd) ? &events[i] : nullptr;
              }
              return back != nullptr;
          }),
          "the keyboard is heard back in the dialog");
    settle(dialog);
    std::vector<std::string> heard;
    for (std::size_t i = from; i < events.size(); ++i) {
        if (events[i].kind == EVENT_OBJECT_FOCUS && (within(dialog, events[i].hwnd) || within(main, events[i].hwnd))) {
            heard.push_back(spoken(events[i].heard) + (events[i].hwnd == field ? " (the field)" : ""));
        }
    }
    std::string list;
    for (const std::string& one : heard) {
        list += (list.empty() ? "" : "; ") + one;
    }
    check(heard.size() == 1 && back && back->hwnd == field,
          "the focus goes straight back to the field, once; heard: " + list);
    IAccessible* again = clientObject(ok);
    check(again && !(describe(again, CHILDID_SELF).state & STATE_SYSTEM_UNAVAILABLE), "OK available again");
    if (again) {
        again->Release();
    }

    // Closed, the dialog gives the keyboard back to the clock, and the clock is heard.
    const std::size_t closing = events.size();
    press(VK_ESCAPE);
    check(waitFor([&] {
              const Event* focus = lastSince(closing, EVENT_OBJECT_FOCUS);
              return !IsWindowVisible(dialog) && GetForegroundWindow() == main && focus && within(main, focus->hwnd);
          }),
          "Escape closes the dialog, and the clock is active and heard");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::printf("usage: tavrin_msaa_client <tavrin.exe>\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::string commandLine = "\"" + std::string(argv[1]) + "\"";
    STARTUPINFOA startup {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process {};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::printf("FAILED: could not start %s (%lu)\n", argv[1], GetLastError());
        return 1;
    }
    program = process.hProcess;
    programId = process.dwProcessId;
    const HWINEVENTHOOK hook
        = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, onEvent, programId, 0, WINEVENT_OUTOFCONTEXT);
    check(hook != nullptr, "the events can be hooked");
    HWND main = nullptr;
    check(waitFor(
              [&] {
                  main = programWindow(L"TavrinForm", L"Tavrin 1.0");
                  if (main && GetForegroundWindow() != main) {
                      SetForegroundWindow(main);
                  }
                  return main && GetForegroundWindow() == main;
              },
              30),
          "the clock window shows in front");
    if (main) {
        checkMenu(main);
        checkErrorBox(main);
        PostMessageW(main, WM_CLOSE, 0, 0);
    }
    UnhookWinEvent(hook);
    const bool ended = WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
    check(ended, "closing the clock window ends the program");
    if (!ended) {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (failures == 0) {
        std::printf("msaa client: %d checks held\n", checks);
    }
    return failures == 0 ? 0 : 1;
}
