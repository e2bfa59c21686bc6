// SPDX-License-Identifier: MIT
// The popup menu on Win32: a window of our own, built from the items each time it opens and tracked in a
// loop of its own until it closes; the chosen item's handler runs afterwards. An item with Break starts a
// new column behind a vertical line.
// Not the system's menu: Wine's user32 raises no event while one of its menus opens or its selection moves,
// and Wine's oleacc describes the menu as an empty window, so a screen reader there hears nothing. This one
// describes itself and raises the events Windows raises for its own menus (popup start and end, the focus
// on each item the keyboard or the pointer moves to), the same on every system.
// Keys: Up/Down move within a column and wrap, Left/Right go to the nearest item of the next column,
// Home/End to the column's ends, Enter or Space choose, Escape, Alt and F10 close, an item's mnemonic
// letter chooses it.
#include "tform.h"
#include "tpopupmenu.h"
#include "win32peer.h"

#include <ole2.h>
#include <oleacc.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <vector>

namespace {

// Logical pixels: the space inside the frame around the items, each side of a column's line, and the
// space an item's text keeps from the next column.
constexpr int Inset = 1;
constexpr int ColumnGap = 3;
constexpr int TextPadding = 12;
// Device pixels of the raised frame and of an etched column line, as the system draws them at any DPI.
constexpr int EdgeWidth = 2;

struct Entry
{
    std::wstring caption; // with the platform's "&" rules, as DrawText takes it
    std::wstring name; // as shown: "&&" one "&", a mnemonic's mark gone
    wchar_t mnemonic = 0; // lower case; none when 0
    bool checked = false;
    bool enabled = true;
    int column = 0;
    RECT rect {}; // client pixels
};

// The caption as shown and its mnemonic: "&&" is one "&", "&x" makes x the mnemonic, a trailing "&" goes.
std::wstring shownText(const std::wstring& caption, wchar_t& mnemonic)
{
    std::wstring shown;
    mnemonic = 0;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == L'&') {
            if (++i == caption.size()) {
                break;
            }
            if (caption[i] != L'&' && !mnemonic) {
                mnemonic = static_cast<wchar_t>(std::towlower(caption[i]));
            }
        }
        shown += caption[i];
    }
    return shown;
}

// Start of the menu along one screen axis [low, high): after the pointer if it fits, else before it
// (opening leftwards or upwards), else as far in as the screen allows.
int placeOnAxis(int pointer, int length, int low, int high)
{
    if (pointer + length <= high) {
        return std::max(pointer, low);
    }
    if (pointer - length >= low) {
        return pointer - length;
    }
    return std::max(low, high - length);
}

// The menus' font at `dpi`: the one the user chose for menus, which the system tells at its own DPI.
HFONT createMenuFont(int dpi)
{
    NONCLIENTMETRICSW metrics {};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        return nullptr;
    }
    const HDC screen = GetDC(nullptr);
    const int systemDpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) {
        ReleaseDC(nullptr, screen);
    }
    metrics.lfMenuFont.lfHeight = MulDiv(metrics.lfMenuFont.lfHeight, dpi, systemDpi > 0 ? systemDpi : 96);
    return CreateFontIndirectW(&metrics.lfMenuFont);
}

class MenuWindow final : public Win32::AccessibleElements
{
public:
    MenuWindow(const std::vector<TMenuItem*>& items, HWND owner, int dpi)
        : m_owner(owner), m_dpi(dpi), m_font(createMenuFont(dpi))
    {
        for (const TMenuItem* item : items) {
            Entry entry;
            entry.caption = Win32::Wide(item->Caption());
            entry.name = shownText(entry.caption, entry.mnemonic);
            entry.checked = item->Checked();
            entry.enabled = item->Enabled();
            m_entries.push_back(std::move(entry));
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            const bool newColumn = i > 0 && items[i]->Break();
            m_entries[i].column = i == 0 ? 0 : m_entries[i - 1].column + (newColumn ? 1 : 0);
        }
        const wchar_t* cls = Win32::RegisterClassOnce(L"TavrinMenu", &MenuWindow::proc, nullptr);
        // Owned by the window it opens over, above it, never active: the keyboard focus stays where it was.
        m_hwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, cls, L"", WS_POPUP, 0, 0, 0, 0,
                                 owner, nullptr, Win32::Instance(), nullptr);
        if (m_hwnd) {
            SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            Win32::RegisterAccessibleElements(m_hwnd, this);
        }
    }

    ~MenuWindow()
    {
        if (m_hwnd) {
            Win32::RegisterAccessibleElements(m_hwnd, nullptr);
            SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
            DestroyWindow(m_hwnd);
        }
        if (m_font) {
            DeleteObject(m_font);
        }
    }

    MenuWindow(const MenuWindow&) = delete;
    MenuWindow& operator=(const MenuWindow&) = delete;

    // Shows the menu at `screen` (device pixels) and tracks it until it closes; the chosen entry, or -1.
    int Track(POINT screen)
    {
        if (!m_hwnd || m_entries.empty()) {
            return -1;
        }
        layout();
        MONITORINFO monitor {};
        monitor.cbSize = sizeof(monitor);
        RECT area { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
        if (GetMonitorInfoW(MonitorFromPoint(screen, MONITOR_DEFAULTTONEAREST), &monitor)) {
            area = monitor.rcWork;
        }
        SetWindowPos(m_hwnd, HWND_TOPMOST, placeOnAxis(screen.x, m_size.cx, area.left, area.right),
                     placeOnAxis(screen.y, m_size.cy, area.top, area.bottom), m_size.cx, m_size.cy,
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
        UpdateWindow(m_hwnd);
        GetCursorPos(&m_opened);
        m_activeWindow = GetActiveWindow();
        NotifyWinEvent(EVENT_SYSTEM_MENUPOPUPSTART, m_hwnd, OBJID_CLIENT, CHILDID_SELF);
        // Every press anywhere comes here while the menu is open: one outside closes it.
        SetCapture(m_hwnd);
        loop();
        if (GetCapture() == m_hwnd) {
            ReleaseCapture();
        }
        NotifyWinEvent(EVENT_SYSTEM_MENUPOPUPEND, m_hwnd, OBJID_CLIENT, CHILDID_SELF);
        ShowWindow(m_hwnd, SW_HIDE);
        return m_chosen;
    }

    // AccessibleElements: the popup itself, then one simple element per item; the column break is
    // layout, nothing a screen reader hears.
    int Count() const override
    {
        return static_cast<int>(m_entries.size());
    }

    Element Describe(int id) const override
    {
        Element element;
        if (id == 0) {
            element.role = ROLE_SYSTEM_MENUPOPUP;
            GetWindowRect(m_hwnd, &element.screen);
            return element;
        }
        const Entry& entry = m_entries[static_cast<std::size_t>(id - 1)];
        element.role = ROLE_SYSTEM_MENUITEM;
        element.name = entry.name;
        element.state = STATE_SYSTEM_FOCUSABLE | (entry.checked ? STATE_SYSTEM_CHECKED : 0)
            | (entry.enabled ? 0 : STATE_SYSTEM_UNAVAILABLE)
            | (id - 1 == m_active ? STATE_SYSTEM_FOCUSED | STATE_SYSTEM_HOTTRACKED : 0);
        if (entry.mnemonic) {
            element.shortcut = std::wstring(1, entry.mnemonic);
        }
        element.action = entry.enabled ? L"Execute" : nullptr;
        element.screen = entry.rect;
        MapWindowPoints(m_hwnd, nullptr, reinterpret_cast<POINT*>(&element.screen), 2);
        return element;
    }

    int Focus() const override
    {
        return m_active + 1;
    }

    int At(POINT screen) const override
    {
        RECT window {};
        GetWindowRect(m_hwnd, &window);
        if (!PtInRect(&window, screen)) {
            return -1;
        }
        ScreenToClient(m_hwnd, &screen);
        return indexAt(screen) + 1;
    }

    bool Act(int id) override
    {
        if (id < 1 || id > Count() || !m_entries[static_cast<std::size_t>(id - 1)].enabled) {
            return false;
        }
        // Chosen once the caller has its answer: the loop that ends then runs the item's handler.
        return PostMessageW(m_hwnd, Win32::WM_TAVRIN_ACTION, static_cast<WPARAM>(id), 0) != 0;
    }

private:
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        const auto standard = [=] { return DefWindowProcW(hwnd, message, wParam, lParam); };
        return Win32::Shielded(
            [&] {
                auto* menu = reinterpret_cast<MenuWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
                return menu ? menu->message(message, wParam, lParam) : standard();
            },
            standard);
    }

    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam)
    {
        const POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT painting {};
            const HDC dc = BeginPaint(m_hwnd, &painting);
            paint(dc);
            EndPaint(m_hwnd, &painting);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1; // the paint covers it all
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_MOUSEMOVE:
            if (!m_armed) {
                // Where the pointer was as the menu opened (its corner, or anywhere for the menu key), a
                // tremble, or the move the system reports as the menu appears under it, is no choice yet.
                POINT screen = point;
                ClientToScreen(m_hwnd, &screen);
                if (std::abs(screen.x - m_opened.x) < GetSystemMetrics(SM_CXDRAG)
                    && std::abs(screen.y - m_opened.y) < GetSystemMetrics(SM_CYDRAG)) {
                    return 0;
                }
                m_armed = true;
            }
            setActive(selectable(indexAt(point)) ? indexAt(point) : -1);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            RECT client {};
            GetClientRect(m_hwnd, &client);
            if (!PtInRect(&client, point)) {
                m_done = true;
                return 0;
            }
            m_armed = true;
            setActive(selectable(indexAt(point)) ? indexAt(point) : -1);
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            if (m_armed && selectable(indexAt(point))) {
                choose(indexAt(point));
            }
            return 0;
        case WM_CAPTURECHANGED:
        case WM_CANCELMODE:
            m_done = true;
            break;
        case WM_ENABLE:
            // Disabled under an error box that opened meanwhile: the box has the user now.
            if (!wParam) {
                m_done = true;
            }
            break;
        case Win32::WM_TAVRIN_ACTION:
            if (selectable(static_cast<int>(wParam) - 1)) {
                choose(static_cast<int>(wParam) - 1);
            }
            return 0;
        case WM_GETOBJECT: {
            LRESULT result = 0;
            if (Win32::AccessibleElementsMessage(m_hwnd, message, wParam, lParam, result)) {
                return result;
            }
            break;
        }
        default:
            break;
        }
        return DefWindowProcW(m_hwnd, message, wParam, lParam);
    }

    // Runs until an item is chosen or the menu is dismissed. Every key of the thread is the menu's while it
    // is open; everything else (timers, paints, a screen reader's questions) is handled as always.
    void loop()
    {
        while (!m_done) {
            MSG msg;
            const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            if (got <= 0) {
                if (got == 0) {
                    // For the loop that runs the program, which ends on it.
                    PostQuitMessage(static_cast<int>(msg.wParam));
                }
                return;
            }
            Win32::NoteInput(msg.message);
            if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
                key(msg);
            } else {
                DispatchMessageW(&msg);
            }
            // The user went to another window, or the window under the menu went away.
            if (GetActiveWindow() != m_activeWindow || (m_owner && !IsWindowVisible(m_owner))) {
                m_done = true;
            }
        }
    }

    void key(const MSG& msg)
    {
        switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            break;
        case WM_CHAR:
            mnemonicTyped(static_cast<wchar_t>(msg.wParam));
            return;
        default:
            return;
        }
        switch (msg.wParam) {
        case VK_UP:
            moveVertically(-1);
            break;
        case VK_DOWN:
            moveVertically(1);
            break;
        case VK_LEFT:
            moveHorizontally(-1);
            break;
        case VK_RIGHT:
            moveHorizontally(1);
            break;
        case VK_HOME:
        case VK_END:
            moveToEnd(msg.wParam == VK_END);
            break;
        case VK_RETURN:
        case VK_SPACE:
            if (selectable(m_active)) {
                choose(m_active);
            } else if (msg.wParam == VK_RETURN) {
                m_done = true;
            }
            break;
        case VK_ESCAPE:
        case VK_MENU:
        case VK_F10:
            m_done = true;
            break;
        default:
            // A letter comes back as a character.
            TranslateMessage(&msg);
            break;
        }
    }

    void layout()
    {
        const HDC dc = GetDC(m_hwnd);
        const Win32::Selected font(dc, m_font ? static_cast<HGDIOBJ>(m_font) : GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRICW text {};
        GetTextMetricsW(dc, &text);
        m_itemHeight = text.tmHeight + Win32::ToDevice(6, m_dpi);
        // The check's square gutter left of the text.
        m_gutter = m_itemHeight;
        const int inset = EdgeWidth + Win32::ToDevice(Inset, m_dpi);
        const int gap = Win32::ToDevice(ColumnGap, m_dpi);
        std::vector<int> widths;
        std::vector<int> heights;
        for (Entry& entry : m_entries) {
            if (static_cast<std::size_t>(entry.column) >= widths.size()) {
                widths.push_back(0);
                heights.push_back(0);
            }
            RECT measured {};
            DrawTextW(dc, entry.caption.c_str(), static_cast<int>(entry.caption.size()), &measured,
                      DT_SINGLELINE | DT_CALCRECT);
            const auto column = static_cast<std::size_t>(entry.column);
            widths[column]
                = std::max<int>(widths[column], m_gutter + measured.right + Win32::ToDevice(TextPadding, m_dpi));
            entry.rect = { 0, inset + heights[column], 0, inset + heights[column] + m_itemHeight };
            heights[column] += m_itemHeight;
        }
        ReleaseDC(m_hwnd, dc);
        const int contentHeight = *std::max_element(heights.begin(), heights.end());
        std::vector<int> lefts;
        m_lines.clear();
        int x = inset;
        for (std::size_t column = 0; column < widths.size(); ++column) {
            if (column > 0) {
                m_lines.push_back(x + gap);
                x += 2 * gap + EdgeWidth;
            }
            lefts.push_back(x);
            x += widths[column];
        }
        for (Entry& entry : m_entries) {
            const auto column = static_cast<std::size_t>(entry.column);
            entry.rect.left = lefts[column];
            entry.rect.right = lefts[column] + widths[column];
        }
        m_size = { x + inset, inset + contentHeight + inset };
    }

    void paint(HDC dc)
    {
        RECT client {};
        GetClientRect(m_hwnd, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
        DrawEdge(dc, &client, EDGE_RAISED, BF_RECT);
        const int inset = EdgeWidth + Win32::ToDevice(Inset, m_dpi);
        for (const int x : m_lines) {
            RECT line { x, inset, x + EdgeWidth, client.bottom - inset };
            DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
        }
        const Win32::Selected font(dc, m_font ? static_cast<HGDIOBJ>(m_font) : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            const Entry& entry = m_entries[i];
            const bool active = static_cast<int>(i) == m_active;
            const COLORREF color = GetSysColor(!entry.enabled ? COLOR_GRAYTEXT
                                                   : active   ? COLOR_HIGHLIGHTTEXT
                                                              : COLOR_MENUTEXT);
            if (active) {
                FillRect(dc, &entry.rect, GetSysColorBrush(COLOR_HIGHLIGHT));
            }
            if (entry.checked) {
                paintCheck(dc, entry.rect, color);
            }
            SetTextColor(dc, color);
            RECT text = entry.rect;
            text.left += m_gutter;
            DrawTextW(dc, entry.caption.c_str(), static_cast<int>(entry.caption.size()), &text,
                      DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        }
    }

    // A tick in the gutter, stroked in the item's text colour.
    void paintCheck(HDC dc, const RECT& item, COLORREF color) const
    {
        const double side = m_gutter * 0.5;
        const double left = item.left + (m_gutter - side) / 2.0;
        const double top = item.top + (m_itemHeight - side) / 2.0;
        const auto at = [&](double x, double y) {
            return POINT { static_cast<LONG>(left + x * side + 0.5), static_cast<LONG>(top + y * side + 0.5) };
        };
        const POINT tick[] = { at(0.05, 0.55), at(0.38, 0.88), at(0.95, 0.15) };
        const Win32::GdiObject pen(CreatePen(PS_SOLID, std::max(1, static_cast<int>(side / 6.0 + 0.5)), color));
        const Win32::Selected selected(dc, pen.get());
        Polyline(dc, tick, 3);
    }

    int indexAt(POINT client) const
    {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (PtInRect(&m_entries[i].rect, client)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    bool selectable(int index) const
    {
        return index >= 0 && index < Count() && m_entries[static_cast<std::size_t>(index)].enabled;
    }

    void setActive(int index)
    {
        if (index == m_active) {
            return;
        }
        for (const int changed : { m_active, index }) {
            if (changed >= 0) {
                InvalidateRect(m_hwnd, &m_entries[static_cast<std::size_t>(changed)].rect, FALSE);
            }
        }
        m_active = index;
        if (index >= 0) {
            NotifyWinEvent(EVENT_OBJECT_FOCUS, m_hwnd, OBJID_CLIENT, index + 1);
        }
    }

    // The selectable entries of a column, top to bottom; of the first column with any when `column` < 0.
    std::vector<int> columnEntries(int column) const
    {
        std::vector<int> found;
        for (int i = 0; i < Count(); ++i) {
            if (selectable(i) && (column < 0 || m_entries[static_cast<std::size_t>(i)].column == column)) {
                if (column < 0) {
                    column = m_entries[static_cast<std::size_t>(i)].column;
                }
                found.push_back(i);
            }
        }
        return found;
    }

    void moveVertically(int step)
    {
        const std::vector<int> candidates
            = columnEntries(m_active >= 0 ? m_entries[static_cast<std::size_t>(m_active)].column : -1);
        if (candidates.empty()) {
            return;
        }
        const int count = static_cast<int>(candidates.size());
        const auto current = std::find(candidates.begin(), candidates.end(), m_active);
        const int next = current == candidates.end()
            ? (step > 0 ? 0 : count - 1)
            : (static_cast<int>(current - candidates.begin()) + step + count) % count;
        setActive(candidates[static_cast<std::size_t>(next)]);
    }

    void moveToEnd(bool last)
    {
        const std::vector<int> candidates
            = columnEntries(m_active >= 0 ? m_entries[static_cast<std::size_t>(m_active)].column : -1);
        if (!candidates.empty()) {
            setActive(last ? candidates.back() : candidates.front());
        }
    }

    void moveHorizontally(int step)
    {
        if (m_active < 0) {
            moveVertically(1);
            return;
        }
        const Entry& from = m_entries[static_cast<std::size_t>(m_active)];
        const int columns = m_entries.back().column + 1;
        const int centre = (from.rect.top + from.rect.bottom) / 2;
        // Columns with nothing selectable are passed over; coming all the way round changes nothing.
        for (int offset = 1; offset < columns; ++offset) {
            const int column = ((from.column + step * offset) % columns + columns) % columns;
            int best = -1;
            int bestDistance = 0;
            for (const int i : columnEntries(column)) {
                const RECT& rect = m_entries[static_cast<std::size_t>(i)].rect;
                const int distance = std::abs((rect.top + rect.bottom) / 2 - centre);
                if (best < 0 || distance < bestDistance) {
                    best = i;
                    bestDistance = distance;
                }
            }
            if (best >= 0) {
                setActive(best);
                return;
            }
        }
    }

    void mnemonicTyped(wchar_t typed)
    {
        const wchar_t key = static_cast<wchar_t>(std::towlower(typed));
        std::vector<int> matches;
        for (int i = 0; i < Count(); ++i) {
            if (selectable(i) && m_entries[static_cast<std::size_t>(i)].mnemonic == key) {
                matches.push_back(i);
            }
        }
        if (matches.size() == 1) {
            choose(matches.front());
        } else if (!matches.empty()) {
            // Several items share the letter: each press moves to the next of them instead.
            const auto after = std::upper_bound(matches.begin(), matches.end(), m_active);
            setActive(after == matches.end() ? matches.front() : *after);
        }
    }

    void choose(int index)
    {
        m_chosen = index;
        m_done = true;
    }

    HWND m_hwnd = nullptr;
    HWND m_owner;
    HWND m_activeWindow = nullptr; // active when the menu opened; the menu closes when it no longer is
    int m_dpi;
    HFONT m_font;
    std::vector<Entry> m_entries;
    std::vector<int> m_lines; // left edges of the column lines
    SIZE m_size {};
    int m_itemHeight = 0;
    int m_gutter = 0;
    int m_active = -1;
    int m_chosen = -1;
    bool m_done = false;
    // Set once the pointer has moved off where it was as the menu opened, or pressed inside: before that,
    // neither a release chooses nor the pointer selects whatever item it happens to be over.
    bool m_armed = false;
    POINT m_opened {}; // screen pixels
};

class Win32MenuPeer final : public MenuPeer
{
public:
    explicit Win32MenuPeer(TPopupMenu& menu) : m_menu(menu)
    {
    }

    void Popup(TPoint screen) override
    {
        // The items as they are now: the handler run below may change or delete any of them.
        const std::vector<TMenuItem*> items = m_menu.Items();
        const auto* form = dynamic_cast<const TForm*>(m_menu.Owner());
        HWND owner = Win32Handle(form);
        if (!owner || !IsWindowVisible(owner)) {
            owner = Win32::AppWindow();
        }
        const int dpi = Win32::WindowDpi(owner);
        // The menu closes as soon as its owner is no longer the active window.
        SetForegroundWindow(owner);
        int chosen = -1;
        {
            MenuWindow menu(items, owner, dpi);
            chosen = menu.Track({ Win32::ToDevice(screen.X, dpi), Win32::ToDevice(screen.Y, dpi) });
        }
        if (chosen >= 0 && static_cast<std::size_t>(chosen) < items.size()) {
            TMenuItem* item = items[static_cast<std::size_t>(chosen)];
            Guarded([item] { item->Click(); });
        }
    }

private:
    TPopupMenu& m_menu;
};

} // namespace

namespace Backend {

std::unique_ptr<MenuPeer> CreateMenuPeer(TPopupMenu& menu)
{
    return std::make_unique<Win32MenuPeer>(menu);
}

} // namespace Backend
