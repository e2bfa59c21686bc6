// SPDX-License-Identifier: MIT
// Buttons on Win32: the radio button (its group rules are the class library's), the OK button with the
// green tick, and the group box, which is also the parent window of the radio buttons inside it.
#include "canvas.h"
#include "tbitbtn.h"
#include "tgroupbox.h"
#include "tradiobutton.h"
#include "win32peer.h"

namespace {

// Logical pixels: the tick beside "OK", a radio button's circle, and the gap between either and the caption.
constexpr int GlyphSize = 14;
constexpr int CircleSize = 13;
constexpr int CaptionGap = 4;

// Width of a caption in the form's font, in device pixels.
int captionWidth(HWND hwnd, int dpi)
{
    return Win32::TextExtent(hwnd, { Win32::WindowText(hwnd) }, dpi).cx;
}

class Win32RadioButtonPeer final : public Win32Peer<ButtonPeer>
{
public:
    explicit Win32RadioButtonPeer(TRadioButton& button) : Win32Peer(button)
    {
        // Not an automatic radio button: which buttons exclude each other is the class library's rule.
        attach(CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_CLIPSIBLINGS | BS_RADIOBUTTON, 0, 0, 0, 0,
                               Win32Handle(button.Parent()), nullptr, Win32::Instance(), nullptr));
        subclass();
    }

    void SetChecked(bool checked) override
    {
        SendMessageW(hwnd(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
        // The control redraws its circle over a focus frame of ours.
        invalidateWithoutCaption();
    }

    void SetDefault(bool /*isDefault*/) override
    {
    }

    void Command(WORD code) override
    {
        // A click or Space: the class library checks this button and unchecks the rest of its group.
        if (code == BN_CLICKED && !m_focusing) {
            Guarded([this] { control().Click(); });
        }
    }

    TSize ContentExtent() const override
    {
        if (GetWindowTextLengthW(hwnd()) == 0) {
            return {};
        }
        // The circle, the gap, the caption and a pixel each side for the focus frame around it.
        const int d = dpi();
        return { Win32::ToLogicalUp(Win32::ToDevice(CircleSize + CaptionGap + 2, d) + captionWidth(hwnd(), d), d), 0 };
    }

    bool PaintingWhole() const override
    {
        return m_paintingWhole;
    }

    bool TakesFocusOnPress() const override
    {
        return true;
    }

protected:
    LRESULT subclassMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT || message == WM_PRINTCLIENT) {
            if (message == WM_PAINT) {
                // All of it, so the focus frame drawn over it afterwards is whole.
                invalidateWithoutCaption();
            }
            const bool outer = m_paintingWhole;
            m_paintingWhole = true;
            const LRESULT result = Win32Window::subclassMessage(message, wParam, lParam);
            m_paintingWhole = outer;
            if (message == WM_PAINT) {
                paintFocusWithoutCaption();
            }
            return result;
        }
        if (message == WM_KILLFOCUS || message == WM_UPDATEUISTATE) {
            const LRESULT result = Win32Window::subclassMessage(message, wParam, lParam);
            invalidateWithoutCaption();
            return result;
        }
        if (message != WM_SETFOCUS) {
            return Win32Window::subclassMessage(message, wParam, lParam);
        }
        // The control clicks an unchecked radio button that gets the focus, for dialogs' arrow keys; the
        // class library's arrows check it themselves, and a plain focus move checks nothing.
        m_focusing = true;
        const LRESULT result = Win32Window::subclassMessage(message, wParam, lParam);
        m_focusing = false;
        invalidateWithoutCaption();
        return result;
    }

private:
    // The control frames its caption to show the focus; without one it shows nothing. The frame goes
    // round the whole button then, drawn after the control's own paint, as long as the focus stays and
    // the system shows focus frames (once the keyboard is in use).
    void paintFocusWithoutCaption()
    {
        if (GetWindowTextLengthW(hwnd()) > 0 || GetFocus() != hwnd()
            || (SendMessageW(hwnd(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
            return;
        }
        RECT client {};
        GetClientRect(hwnd(), &client);
        const HDC dc = GetDC(hwnd());
        DrawFocusRect(dc, &client);
        ReleaseDC(hwnd(), dc);
    }

    // Painted whole again when the focus or the focus frames' visibility changes, so the frame comes and
    // goes with them.
    void invalidateWithoutCaption()
    {
        if (GetWindowTextLengthW(hwnd()) == 0) {
            InvalidateRect(hwnd(), nullptr, TRUE);
        }
    }

    bool m_focusing = false;
    // Outside its paint the control redraws only its focus frame or its circle, and asks for its colours
    // all the same: the caption beside them must not be painted over.
    bool m_paintingWhole = false;
};

class Win32BitBtnPeer final : public Win32Peer<ButtonPeer>
{
public:
    explicit Win32BitBtnPeer(TBitBtn& button) : Win32Peer(button)
    {
        // Drawn by us: the system's own push button shows a picture or a caption, never both side by side
        // (only the themed controls do, and the program does without them).
        attach(CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_CLIPSIBLINGS | BS_OWNERDRAW, 0, 0, 0, 0,
                               Win32Handle(button.Parent()), nullptr, Win32::Instance(), nullptr));
        subclass();
    }

    ~Win32BitBtnPeer() override
    {
        destroy();
        if (m_icon) {
            DestroyIcon(m_icon);
        }
    }

    void SetEnabled(bool enabled) override
    {
        EnableWindow(hwnd(), enabled);
        updateGlyph();
        InvalidateRect(hwnd(), nullptr, FALSE);
    }

    void SetChecked(bool /*checked*/) override
    {
    }

    void SetDefault(bool isDefault) override
    {
        // Only the look, a dark outline: Enter is the window's, which clicks its default button wherever
        // the focus is.
        m_default = isDefault;
        InvalidateRect(hwnd(), nullptr, FALSE);
    }

    void DrawItem(const DRAWITEMSTRUCT& item) override
    {
        const HDC dc = item.hDC;
        RECT rect = item.rcItem;
        const bool pushed = (item.itemState & ODS_SELECTED) != 0;
        const bool enabled = (item.itemState & ODS_DISABLED) == 0;
        if (m_default) {
            FrameRect(dc, &rect, GetSysColorBrush(COLOR_WINDOWFRAME));
            InflateRect(&rect, -1, -1);
        }
        DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

        // The tick and the caption side by side, centred; pressed, they sink by a pixel.
        const int d = dpi();
        const int glyph = Win32::ToDevice(GlyphSize, d);
        const int gap = Win32::ToDevice(CaptionGap, d);
        const std::wstring caption = Win32::WindowText(hwnd());
        const Win32::Selected font(dc, Win32::FormFont(d));
        SIZE text {};
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
        const int shift = pushed ? 1 : 0;
        int x = (rect.left + rect.right - (glyph + gap + text.cx)) / 2 + shift;
        const int middle = (rect.top + rect.bottom) / 2 + shift;
        if (m_icon) {
            DrawIconEx(dc, x, middle - glyph / 2, m_icon, glyph, glyph, 0, nullptr, DI_NORMAL);
        }
        x += glyph + gap;
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        RECT label { x, rect.top + shift, rect.right, rect.bottom + shift };
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &label,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
        if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
            const int inset = Win32::ToDevice(3, d);
            RECT focus = rect;
            InflateRect(&focus, -inset, -inset);
            DrawFocusRect(dc, &focus);
        }
    }

    void Command(WORD code) override
    {
        if (code == BN_CLICKED) {
            Guarded([this] { control().Click(); });
        }
    }

    bool TakesFocusOnPress() const override
    {
        return true;
    }

    void DpiChanged() override
    {
        Win32Window::DpiChanged();
        updateGlyph();
    }

    TSize ContentExtent() const override
    {
        // The tick, the gap, the caption, and on each side the frame and the focus frame inside it.
        const int d = dpi();
        return { Win32::ToLogicalUp(Win32::ToDevice(GlyphSize + CaptionGap + 2 * 4, d) + captionWidth(hwnd(), d), d),
                 0 };
    }

private:
    void updateGlyph()
    {
        const int pixels = Win32::ToDevice(GlyphSize, dpi());
        const bool enabled = IsWindowEnabled(hwnd()) != FALSE;
        if (m_icon && pixels == m_iconPixels && enabled == m_iconEnabled) {
            return;
        }
        const HICON icon = Win32::CreateCheckMarkIcon(pixels, enabled);
        if (m_icon) {
            DestroyIcon(m_icon);
        }
        m_icon = icon;
        m_iconPixels = pixels;
        m_iconEnabled = enabled;
    }

    HICON m_icon = nullptr;
    int m_iconPixels = 0;
    bool m_iconEnabled = false;
    bool m_default = false;
};

class Win32GroupBoxPeer final : public Win32Peer<ControlPeer>
{
public:
    explicit Win32GroupBoxPeer(TGroupBox& box) : Win32Peer(box)
    {
        // The frame is also the parent of the controls inside it, so their notifications come here.
        attach(CreateWindowExW(WS_EX_CONTROLPARENT, L"BUTTON", L"",
                               WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | BS_GROUPBOX, 0, 0, 0, 0,
                               Win32Handle(box.Parent()), nullptr, Win32::Instance(), nullptr));
        subclass();
    }

    void SetTabStop(bool /*tabStop*/) override
    {
    }

    TSize ContentExtent() const override
    {
        if (GetWindowTextLengthW(hwnd()) == 0) {
            return {};
        }
        // The caption sits on the frame, inset from its corner, with a gap in the line on both sides.
        const int d = dpi();
        return { Win32::ToLogicalUp(captionWidth(hwnd(), d) + Win32::ToDevice(2 * (8 + 2), d), d), 0 };
    }

protected:
    LRESULT subclassMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        if ((message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN) && FromHandle(reinterpret_cast<HWND>(lParam))) {
            return paintUnder(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), message);
        }
        if (RouteChildMessage(message, wParam, lParam, result)) {
            return result;
        }
        if (message == WM_ERASEBKGND) {
            // The control draws only its frame and caption; the inside is the window's face.
            RECT client {};
            GetClientRect(hwnd(), &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
            return 1;
        }
        return Win32Window::subclassMessage(message, wParam, lParam);
    }

private:
    // A control inside the frame is transparent over it, as the design has it: the radio buttons reach
    // across the frame's line, which must stay visible. The frame is drawn under the control into the
    // control's own DC, and the control is given a hollow brush so it fills nothing over it.
    LRESULT paintUnder(HWND child, HDC dc, UINT message)
    {
        Win32Window* window = FromHandle(child);
        if (window->PaintingWhole()) {
            RECT client {};
            GetClientRect(child, &client);
            FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
            POINT offset { 0, 0 };
            MapWindowPoints(child, hwnd(), &offset, 1);
            POINT origin {};
            OffsetViewportOrgEx(dc, -offset.x, -offset.y, &origin);
            SendMessageW(hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
            SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
        }
        window->ControlColor(dc, message);
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
};

} // namespace

namespace Backend {

std::unique_ptr<ButtonPeer> CreateRadioButtonPeer(TRadioButton& button)
{
    return std::make_unique<Win32RadioButtonPeer>(button);
}

std::unique_ptr<ButtonPeer> CreateBitBtnPeer(TBitBtn& button)
{
    return std::make_unique<Win32BitBtnPeer>(button);
}

std::unique_ptr<ControlPeer> CreateGroupBoxPeer(TGroupBox& box)
{
    return std::make_unique<Win32GroupBoxPeer>(box);
}

} // namespace Backend
