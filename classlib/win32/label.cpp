// SPDX-License-Identifier: MIT
// A label on Win32: a window class of our own that draws one line of text over the face colour,
// reports clicks and pointer moves, and shows a link's focus by an underline.
#include "tlabel.h"
#include "win32peer.h"

#include <algorithm>

namespace {

constexpr UINT TextFormat = DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP;

class Win32LabelPeer final : public Win32Peer<LabelPeer>
{
public:
    explicit Win32LabelPeer(TLabel& label) : Win32Peer(label)
    {
        const wchar_t* cls = Win32::RegisterClassOnce(L"TavrinLabel", ClassProc<Win32LabelPeer>, nullptr);
        attach(CreateWindowExW(0, cls, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, Win32Handle(label.Parent()),
                               nullptr, Win32::Instance(), nullptr));
    }

    void SetText(const std::string& text) override
    {
        // Kept here for painting and measuring; the window text is for assistive technology and tools.
        m_text = Win32::Wide(text);
        SetWindowTextW(hwnd(), m_text.c_str());
        // A label's name is its text: a screen reader following the clock hears each new one. Next to
        // nothing while no one listens.
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd(), OBJID_CLIENT, CHILDID_SELF);
        // Drawn at once, as the system's own labels do: asking for a paint instead costs the clock a
        // round of update-region requests every second.
        if (IsWindowVisible(hwnd())) {
            const HDC dc = GetDC(hwnd());
            paintOn(dc);
            ReleaseDC(hwnd(), dc);
        }
    }

    TSize ContentExtent() const override
    {
        const int d = dpi();
        SIZE size = Win32::TextExtent(hwnd(), { m_text }, d);
        for (const std::string& sample : static_cast<const TLabel&>(control()).SampleTexts()) {
            const SIZE extent = Win32::TextExtent(hwnd(), { Win32::Wide(sample) }, d);
            size = { std::max(size.cx, extent.cx), std::max(size.cy, extent.cy) };
        }
        if (size.cx == 0) {
            return {};
        }
        return { Win32::ToLogicalUp(size.cx, d), Win32::ToLogicalUp(size.cy, d) };
    }

    void SetLink(bool /*link*/) override
    {
        InvalidateRect(hwnd(), nullptr, FALSE);
    }

    void SetFocusControl(ControlPeer* /*control*/) override
    {
        // The relation is for assistive technology, which reads a control's name from the label before it.
    }

private:
    friend class Win32Window;

    LRESULT message(UINT message, WPARAM wParam, LPARAM lParam)
    {
        const HWND window = hwnd();
        if (pointerMessage(message, wParam, lParam)) {
            return 0;
        }
        switch (message) {
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            return 1; // the paint covers it all
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
            InvalidateRect(window, nullptr, FALSE);
            break;
        default:
            break;
        }
        return commonMessage(message, wParam, lParam, [=] { return DefWindowProcW(window, message, wParam, lParam); });
    }

    // Straight onto the window: a line of text over a fill flickers no more than the system's own labels
    // do, and the clock repaints one every second.
    void paint()
    {
        PAINTSTRUCT painting {};
        const HDC dc = BeginPaint(hwnd(), &painting);
        paintOn(dc);
        EndPaint(hwnd(), &painting);
    }

    void paintOn(HDC dc)
    {
        RECT client {};
        GetClientRect(hwnd(), &client);
        // Transparent: the parent paints what lies under the label (a group box its frame) or names the
        // brush of its face, as it does for the system's static controls.
        const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
            GetParent(hwnd()), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd())));
        if (brush != GetStockObject(NULL_BRUSH)) {
            ::FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
        }
        const std::wstring& text = m_text;
        if (text.empty()) {
            return;
        }
        const auto& label = static_cast<const TLabel&>(control());
        // A label draws no focus frame: for a link the underline is the keyboard user's only cue.
        const bool underline = label.IsLink() && GetFocus() == hwnd();
        const Win32::Selected font(dc, Win32::FormFont(dpi(), underline));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc,
                     IsWindowEnabled(hwnd()) ? Win32::ColorRef(label.ShownColor(Win32::HighContrast()))
                                             : GetSysColor(COLOR_GRAYTEXT));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client, TextFormat);
    }

    std::wstring m_text;
};

} // namespace

namespace Backend {

std::unique_ptr<LabelPeer> CreateLabelPeer(TLabel& label)
{
    return std::make_unique<Win32LabelPeer>(label);
}

} // namespace Backend
