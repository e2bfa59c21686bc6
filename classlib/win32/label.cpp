// SPDX-License-Identifier: MIT
// A label on Win32: a window class of our own that draws one line of text over the face colour,
// reports clicks and pointer moves, and shows a link's focus by an underline.
//
// The clock changes a label every second, mostly in one digit. A line of Latin text is one glyph per
// character to GDI: the glyph of each such character is asked of the font once (GlyphTable), a new
// text's places are asked once (GetTextExtentExPointW), and only where glyphs changed is the line drawn
// again, by glyph indexes, so no text output reorders or looks them up again. Any other text is drawn
// whole by DrawTextW, as before.
#include "tlabel.h"
#include "unicode.h"
#include "win32peer.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

namespace {

constexpr UINT TextFormat = DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP;

// Latin letters, digits and the signs time and date formats use: left to right, no marks, no controls.
constexpr wchar_t FirstTableChar = 0x20;
constexpr wchar_t LastTableChar = 0x24F;

bool mayBePlain(wchar_t c)
{
    return c >= FirstTableChar && c <= LastTableChar && !(c >= 0x7F && c <= 0x9F) && c != 0xAD;
}

// What each character of the table is in one of the forms' fonts: its glyph and where its ink lies beside
// its advance, in device pixels. A character the font has no glyph for is left to DrawTextW, which finds
// another font that has one.
class GlyphTable
{
public:
    struct Entry
    {
        enum class State : BYTE { Unknown, Plain, Other };
        State state = State::Unknown;
        WORD glyph = 0;
        int inkLeft = 0;
        int inkRight = 0;
    };

    GlyphTable() : m_entries(LastTableChar - FirstTableChar + 1)
    {
    }

    // Whether every character of `text` is plain in the font selected into `dc`, learning the ones not
    // met before.
    bool admit(HDC dc, std::wstring_view text)
    {
        for (const wchar_t c : text) {
            if (c < FirstTableChar || c > LastTableChar) {
                return false;
            }
            Entry& e = m_entries[c - FirstTableChar];
            if (e.state == Entry::State::Unknown) {
                e.state = mayBePlain(c) && learn(dc, c, e) ? Entry::State::Plain : Entry::State::Other;
            }
            if (e.state != Entry::State::Plain) {
                return false;
            }
        }
        return true;
    }

    const Entry& entry(wchar_t c) const
    {
        return m_entries[c - FirstTableChar];
    }

private:
    static bool learn(HDC dc, wchar_t c, Entry& e)
    {
        WORD glyph = 0xFFFF;
        if (GetGlyphIndicesW(dc, &c, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) != 1 || glyph == 0xFFFF) {
            return false;
        }
        e.glyph = glyph;
        // The ink, where the font says, may reach beyond the advance: it is what a change has to clear.
        INT width = 0;
        if (!GetCharWidth32W(dc, c, c, &width)) {
            return false;
        }
        e.inkLeft = 0;
        e.inkRight = width;
        ABC abc {};
        if (GetCharABCWidthsW(dc, c, c, &abc)) {
            e.inkLeft = std::min(0, abc.abcA);
            e.inkRight = std::max(width, abc.abcA + static_cast<int>(abc.abcB));
        }
        return true;
    }

    std::vector<Entry> m_entries;
};

// One table per font the labels draw with: the forms' font at a DPI, plain or underlined.
GlyphTable& tableFor(int fontKey)
{
    static std::map<int, GlyphTable> tables;
    return tables[fontKey];
}

// A new text's glyphs against the ones drawn before: what changed, in device pixels.
struct Change
{
    bool whole = false;
    int left = 0;
    int right = 0;

    bool any() const
    {
        return whole || right > left;
    }
};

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
        // Kept here for painting and measuring, in a buffer that is reused; the window text is for
        // assistive technology and tools.
        Utf8ToUtf16(text, m_text);
        SetWindowTextW(hwnd(), m_text.c_str());
        // A label's name is its text: a screen reader following the clock hears each new one. Next to
        // nothing while no one listens.
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd(), OBJID_CLIENT, CHILDID_SELF);
        if (!IsWindowVisible(hwnd())) {
            m_laidOut = false;
            return;
        }
        // Drawn at once, as the system's own labels do: asking for a paint instead costs the clock a
        // round of update-region requests every second. Only what changed is drawn.
        const HDC dc = GetDC(hwnd());
        const Change change = layOut(dc);
        RECT area {};
        GetClientRect(hwnd(), &area);
        if (!change.whole) {
            area.left = std::max<LONG>(area.left, change.left);
            area.right = std::min<LONG>(area.right, change.right);
        }
        if (change.any() && area.right > area.left) {
            IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
            paintOn(dc, area);
        }
        ReleaseDC(hwnd(), dc);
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

    void DpiChanged() override
    {
        m_laidOut = false;
        Win32Window::DpiChanged();
    }

private:
    friend class Win32Window;

    struct Glyphs
    {
        std::vector<WORD> indexes;
        std::vector<int> x; // each glyph's left end
        std::vector<INT> ends; // each glyph's right end
        std::vector<int> inkLeft;
        std::vector<int> inkRight;

        void clear()
        {
            indexes.clear();
            x.clear();
            ends.clear();
            inkLeft.clear();
            inkRight.clear();
        }

        void reserve(std::size_t count)
        {
            indexes.reserve(count);
            x.reserve(count);
            ends.reserve(count);
            inkLeft.reserve(count);
            inkRight.reserve(count);
        }
    };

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
        return commonMessage(message, wParam, lParam);
    }

    // Straight onto the window: a line of text over a fill flickers no more than the system's own labels
    // do, and the clock repaints part of one every second.
    void paint()
    {
        PAINTSTRUCT painting {};
        const HDC dc = BeginPaint(hwnd(), &painting);
        if (!m_laidOut || m_fontKey != fontKey()) {
            layOut(dc);
        }
        paintOn(dc, painting.rcPaint);
        EndPaint(hwnd(), &painting);
    }

    // A link takes the underline while it has the focus: a keyboard user's only cue.
    bool underlined() const
    {
        return static_cast<const TLabel&>(control()).IsLink() && GetFocus() == hwnd();
    }

    int fontKey() const
    {
        return dpi() * 2 + (underlined() ? 1 : 0);
    }

    // Lays out the text in the font it is drawn with; says what changed against the glyphs drawn before.
    Change layOut(HDC dc)
    {
        const int key = fontKey();
        const bool comparable = m_laidOut && m_plain && key == m_fontKey && !underlined();
        m_laidOut = true;
        m_fontKey = key;
        std::swap(m_glyphs, m_previous);
        m_glyphs.clear();
        GlyphTable& table = tableFor(key);
        const Win32::Selected font(dc, Win32::FormFont(dpi(), underlined()));
        m_plain = table.admit(dc, m_text);
        if (!m_plain) {
            return { true };
        }
        // Both sets grow together: they take turns, and the one that grew alone would grow again the
        // next time its turn came.
        m_glyphs.reserve(m_text.size());
        m_previous.reserve(m_text.size());
        // Where each character ends, as text output places it, to the pixel.
        m_glyphs.ends.resize(m_text.size());
        SIZE extent {};
        if (!m_text.empty()
            && !GetTextExtentExPointW(dc, m_text.c_str(), static_cast<int>(m_text.size()), 0, nullptr,
                                      m_glyphs.ends.data(), &extent)) {
            m_plain = false;
            return { true };
        }
        int x = 0;
        for (std::size_t i = 0; i < m_text.size(); ++i) {
            const GlyphTable::Entry& e = table.entry(m_text[i]);
            const int end = m_glyphs.ends[i];
            m_glyphs.indexes.push_back(e.glyph);
            m_glyphs.x.push_back(x);
            m_glyphs.inkLeft.push_back(x + e.inkLeft);
            m_glyphs.inkRight.push_back(std::max(end, x + e.inkRight));
            x = end;
        }
        return comparable ? compare() : Change { true };
    }

    Change compare() const
    {
        const Glyphs& was = m_previous;
        const Glyphs& is = m_glyphs;
        const std::size_t before = was.indexes.size();
        const std::size_t now = is.indexes.size();
        // What the two share from the start stays as it is drawn. Whatever follows a change is drawn again:
        // text output places glyphs in fractions of a pixel, so a glyph of another width moves the rest by
        // less than a pixel, which no whole-pixel extent shows.
        std::size_t head = 0;
        while (head < before && head < now && was.indexes[head] == is.indexes[head] && was.x[head] == is.x[head]) {
            ++head;
        }
        Change change;
        bool found = false;
        const auto cover = [&](const Glyphs& glyphs, std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                change.left = found ? std::min(change.left, glyphs.inkLeft[i]) : glyphs.inkLeft[i];
                change.right = found ? std::max(change.right, glyphs.inkRight[i]) : glyphs.inkRight[i];
                found = true;
            }
        };
        cover(was, head, before);
        cover(is, head, now);
        if (found) {
            // Within a pixel of the whole-pixel extents, and smoothing reaches past the outline.
            change.left -= 2;
            change.right += 2;
        }
        return change;
    }

    // Paints `area` (client pixels, inside the DC's clip): the background, then the text's glyphs there.
    void paintOn(HDC dc, const RECT& area)
    {
        // Transparent: the parent paints what lies under the label (a group box its frame) or names the
        // brush of its face, as it does for the system's static controls.
        const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
            GetParent(hwnd()), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd())));
        if (brush != GetStockObject(NULL_BRUSH)) {
            ::FillRect(dc, &area, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
        }
        if (m_text.empty()) {
            return;
        }
        const auto& label = static_cast<const TLabel&>(control());
        const bool underline = underlined();
        const Win32::Selected font(dc, Win32::FormFont(dpi(), underline));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc,
                     IsWindowEnabled(hwnd()) ? Win32::ColorRef(label.ShownColor(Win32::HighContrast()))
                                             : GetSysColor(COLOR_GRAYTEXT));
        if (!m_plain) {
            RECT client {};
            GetClientRect(hwnd(), &client);
            DrawTextW(dc, m_text.c_str(), static_cast<int>(m_text.size()), &client, TextFormat);
            return;
        }
        // The whole line, as DrawTextW places it (each glyph by its own advance, in fractions of a pixel),
        // clipped to the area; by glyph indexes, so neither the lookup nor the reordering of mixed directions
        // runs again.
        ExtTextOutW(dc, 0, 0, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<const wchar_t*>(m_glyphs.indexes.data()),
                    static_cast<UINT>(m_glyphs.indexes.size()), nullptr);
    }

    std::wstring m_text;
    Glyphs m_glyphs;
    Glyphs m_previous;
    bool m_laidOut = false;
    bool m_plain = false;
    int m_fontKey = 0;
};

} // namespace

namespace Backend {

std::unique_ptr<LabelPeer> CreateLabelPeer(TLabel& label)
{
    return std::make_unique<Win32LabelPeer>(label);
}

} // namespace Backend
