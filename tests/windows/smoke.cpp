// SPDX-License-Identifier: MIT
// tavrin.exe started as a user starts it and watched from outside: its clock window comes up with the
// designed client area and the three lines of the clock, a hint window comes with the pointer, its menu
// opens on a right click and closes on Escape, a screen reader in another process reads the clock's
// lines, and closing the window ends the program with exit code 0. Started again minimized, it stays so.
// Usage: tavrin_smoke.exe <path of tavrin.exe> [<planted.dll> <folder>]. Prints "smoke: N checks held"
// only when every one held.
// With a planted DLL, tavrin.exe runs from <folder> with that DLL beside it as oleacc.dll and
// comctl32.dll, the libraries the screen reader's question and the hint load, and must load neither of
// the two: the system's own are the ones in the system directory. The test tells Wine to prefer a DLL it
// finds for those names over its own, as Windows does for every DLL that is not one of its KnownDLLs.
#define WIN32_LEAN_AND_MEAN 1
#define NOMINMAX 1
#include <windows.h>

#include <ole2.h>
#include <oleacc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

int failures = 0;
int checks = 0;
HANDLE program = nullptr;

void check(bool ok, const std::string& what)
{
    ++checks;
    if (!ok) {
        ++failures;
        std::printf("FAILED: %s\n", what.c_str());
    }
}

// Polls until `done` holds or the deadline passes (a cold Wine prefix takes seconds to start a program);
// between two looks it waits on the program, so one that ends or crashes stops the wait at once.
bool waitFor(const std::function<bool()>& done, int seconds = 30)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline || WaitForSingleObject(program, 20) == WAIT_OBJECT_0) {
            return done();
        }
    }
    return true;
}

std::wstring textOf(HWND hwnd)
{
    wchar_t buffer[256] = {};
    GetWindowTextW(hwnd, buffer, 255);
    return buffer;
}

std::string narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end()); // the clock's texts are ASCII
}

// Callbacks are stdcall on 32-bit Windows, which no lambda converts to.
BOOL CALLBACK collectLabel(HWND child, LPARAM data)
{
    wchar_t cls[64] = {};
    GetClassNameW(child, cls, 63);
    if (std::wstring(cls) == L"TavrinLabel") {
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
    }
    return TRUE;
}

std::vector<HWND> labelsOf(HWND window)
{
    std::vector<HWND> labels;
    EnumChildWindows(window, collectLabel, reinterpret_cast<LPARAM>(&labels));
    // Top to bottom: the clock's three lines come before the dial's marks.
    std::sort(labels.begin(), labels.end(), [](HWND a, HWND b) {
        RECT ra {};
        RECT rb {};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.top < rb.top;
    });
    return labels;
}

// Written out: the value MinGW-w64's import libraries supply makes oleacc answer E_NOINTERFACE.
const IID iidAccessible = { 0x618736E0, 0x3C3D, 0x11CF, { 0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 } };

VARIANT childId(LONG id)
{
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = VT_I4;
    variant.lVal = id;
    return variant;
}

std::wstring accessibleName(IAccessible* object)
{
    BSTR name = nullptr;
    std::wstring text;
    if (SUCCEEDED(object->get_accName(childId(CHILDID_SELF), &name)) && name) {
        text = name;
    }
    SysFreeString(name);
    return text;
}

LONG accessibleRole(IAccessible* object)
{
    VARIANT role;
    VariantInit(&role);
    return SUCCEEDED(object->get_accRole(childId(CHILDID_SELF), &role)) && role.vt == VT_I4 ? role.lVal : -1;
}

// What a screen reader, another process, hears of the clock window: every answer crosses the process
// boundary, so this is the marshalled road the in-process tests never take.
void checkAccessible(HWND main)
{
    IAccessible* window = nullptr;
    check(SUCCEEDED(AccessibleObjectFromWindow(main, OBJID_CLIENT, iidAccessible, reinterpret_cast<void**>(&window)))
              && window,
          "the clock window has an accessible object");
    if (!window) {
        return;
    }
    check(accessibleRole(window) == ROLE_SYSTEM_WINDOW, "a window, role " + std::to_string(accessibleRole(window)));
    check(accessibleName(window) == L"Tavrin 1.0", "named by its title");
    // The second child is the Internet Time line.
    IDispatch* child = nullptr;
    IAccessible* line = nullptr;
    if (SUCCEEDED(window->get_accChild(childId(2), &child)) && child) {
        child->QueryInterface(iidAccessible, reinterpret_cast<void**>(&line));
        child->Release();
    }
    check(line != nullptr, "the window's lines are objects of their own");
    if (line) {
        check(accessibleRole(line) == ROLE_SYSTEM_STATICTEXT, "a line is static text");
        check(accessibleName(line).rfind(L"Internet Time @ ", 0) == 0,
              "the line is named by its text, got \"" + narrow(accessibleName(line)) + "\"");
        line->Release();
    }
    window->Release();
}

// A top-level window of `cls` (and `title`) that belongs to the process (menus and hint windows are the
// process's own).
HWND windowOf(DWORD process, const wchar_t* cls, bool visible = true, const wchar_t* title = nullptr)
{
    HWND found = nullptr;
    for (HWND window = FindWindowExW(nullptr, nullptr, cls, title); window;
         window = FindWindowExW(nullptr, window, cls, title)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == process && (!visible || IsWindowVisible(window))) {
            found = window;
        }
    }
    return found;
}

const char* const plantedNames[] = { "oleacc.dll", "comctl32.dll" };

// Copies tavrin.exe and the planted DLL under each name into `folder`, without the marks of a run before;
// returns the copy of tavrin.exe, or nothing.
std::string plant(const std::string& tavrin, const std::string& planted, const std::string& folder)
{
    CreateDirectoryA(folder.c_str(), nullptr);
    bool copied = CopyFileA(tavrin.c_str(), (folder + "\\tavrin.exe").c_str(), FALSE) != 0;
    for (const char* name : plantedNames) {
        DeleteFileA((folder + "\\" + name + ".loaded").c_str());
        copied = CopyFileA(planted.c_str(), (folder + "\\" + name).c_str(), FALSE) && copied;
    }
    return copied ? folder + "\\tavrin.exe" : std::string();
}

HWND menuOf(DWORD process)
{
    return windowOf(process, L"TavrinMenu");
}

// Started minimized, as start /min and a shortcut's "Run: Minimized" start a program: the program's button
// waits on the task bar, minimized, the clock hidden with it and nothing taken to the front; restored from
// there, the clock comes back.
void checkStartedMinimized(const std::string& tavrin)
{
    std::string commandLine = "\"" + tavrin + "\"";
    STARTUPINFOA startup {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINNOACTIVE;
    PROCESS_INFORMATION process {};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        check(false, "start minimized (" + std::to_string(GetLastError()) + ")");
        return;
    }
    program = process.hProcess;
    HWND app = nullptr;
    HWND main = nullptr;
    const bool minimized = waitFor([&] {
        app = windowOf(process.dwProcessId, L"TavrinApplication");
        main = windowOf(process.dwProcessId, L"TavrinForm", false, L"Tavrin 1.0");
        return app && IsIconic(app) && main;
    });
    check(minimized, "started minimized, the program's button is minimized");
    if (main) {
        check(!IsWindowVisible(main), "and the clock hidden with it");
        check(GetForegroundWindow() != main, "and not in front");
        PostMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
        check(waitFor([&] { return !IsIconic(app) && IsWindowVisible(main); }), "restored, the clock comes back");
        PostMessageW(main, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
        check(false, "the minimized start ends");
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4) {
        std::printf("usage: tavrin_smoke <tavrin.exe> [<planted.dll> <folder>]\n");
        return 2;
    }
    std::string tavrin = argv[1];
    const bool planting = argc == 4;
    if (planting) {
        tavrin = plant(tavrin, argv[2], argv[3]);
        if (tavrin.empty()) {
            std::printf("FAILED: could not copy tavrin.exe and %s into %s (%lu)\n", argv[2], argv[3], GetLastError());
            return 1;
        }
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Started as the shell starts it for a file dropped on its icon: the clock takes no arguments and
    // leaves them alone (a window program has no console to answer on).
    std::string commandLine = "\"" + tavrin + "\" \"C:\\dropped file.txt\" --help";
    STARTUPINFOA startup {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process {};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::printf("FAILED: could not start %s (%lu)\n", tavrin.c_str(), GetLastError());
        return 1;
    }
    program = process.hProcess;
    HWND main = nullptr;
    check(waitFor([&] {
              main = FindWindowW(L"TavrinForm", L"Tavrin 1.0");
              return main && IsWindowVisible(main);
          }),
          "the clock window shows");
    if (main) {
        RECT client {};
        GetClientRect(main, &client);
        check(client.right == 122 && client.bottom == 77,
              "client area 122 x 77, got " + std::to_string(client.right) + " x " + std::to_string(client.bottom));

        std::vector<HWND> labels = labelsOf(main);
        check(labels.size() >= 3, "the clock's labels");
        if (labels.size() >= 3) {
            // The lines stay empty until the first tick, which fills them one after the other: the date
            // comes last, so once it shows, the tick has passed (a slow machine shows the half-way state).
            check(waitFor([&] { return textOf(labels[2]).rfind(L"Date: ", 0) == 0; }, 10),
                  "third line: the date, got \"" + narrow(textOf(labels[2])) + "\"");
            check(textOf(labels[1]).rfind(L"Internet Time @ ", 0) == 0,
                  "second line: Internet Time, got \"" + narrow(textOf(labels[1])) + "\"");
            check(textOf(labels[0]).find(L':') != std::wstring::npos,
                  "first line: the time, got \"" + narrow(textOf(labels[0])) + "\"");
            std::printf("smoke: shows \"%s\" / \"%s\" / \"%s\"\n", narrow(textOf(labels[0])).c_str(),
                        narrow(textOf(labels[1])).c_str(), narrow(textOf(labels[2])).c_str());
            // The hint window is made on the pointer's first visit, with the common controls it needs.
            PostMessageW(labels[0], WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
            check(waitFor([&] { return windowOf(process.dwProcessId, L"tooltips_class32", false) != nullptr; }, 10),
                  "the pointer brings a hint window");
        }
        checkAccessible(main);

        POINT point { 20, 20 };
        ClientToScreen(main, &point);
        PostMessageW(main, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(main), MAKELPARAM(point.x, point.y));
        HWND menu = nullptr;
        check(waitFor([&] { return (menu = menuOf(process.dwProcessId)) != nullptr; }, 10), "the menu opens");
        if (menu) {
            // The items are the program's own (menus are per process here); where it opens is visible.
            RECT rect {};
            GetWindowRect(menu, &rect);
            check(rect.left == point.x && rect.top == point.y, "the menu opens at the pointer");
            PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
            check(waitFor([&] { return !IsWindowVisible(menu); }, 10), "Escape closes the menu");
        }

        PostMessageW(main, WM_CLOSE, 0, 0);
    }
    const bool ended = WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
    check(ended, "closing the clock window ends the program");
    if (!ended) {
        TerminateProcess(process.hProcess, 1);
    }
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    check(exitCode == 0, "exit code 0, got " + std::to_string(exitCode));
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!planting) {
        checkStartedMinimized(tavrin);
    }
    if (planting) {
        const std::string folder = argv[3];
        for (const char* name : plantedNames) {
            check(GetFileAttributesA((folder + "\\" + name + ".loaded").c_str()) == INVALID_FILE_ATTRIBUTES,
                  std::string("the ") + name + " beside tavrin.exe stays unloaded");
        }
    }
    if (failures == 0) {
        std::printf("smoke: %d checks held\n", checks);
    }
    return failures == 0 ? 0 : 1;
}
