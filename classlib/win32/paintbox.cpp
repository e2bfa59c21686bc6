// SPDX-License-Identifier: MIT
// Drawn controls on Win32 (gauge, shape, image): a window class of our own that hands its paint to the
// control on a smoothed GDI canvas and reports clicks and pointer moves.
#include "canvas.h"
#include "win32peer.h"

namespace {

class Win32GraphicPeer final : public Win32Peer<ControlPeer>
{
public:
    explicit Win32GraphicPeer(TGraphicControl& control) : Win32Peer(control), m_graphic(control)
    {
        const wchar_t* cls = Win32::RegisterClassOnce(L"TavrinPaintBox", ClassProc<Win32GraphicPeer>, nullptr);
        attach(CreateWindowExW(0, cls, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, Win32Handle(control.Parent()),
                               nullptr, Win32::Instance(), nullptr));
    }

    void SetText(const std::string& /*text*/) override
    {
    }

    void SetTabStop(bool /*tabStop*/) override
    {
    }

    void SetAccessibleName(const std::string& name, const std::string& /*description*/) override
    {
        // Never drawn; the system's accessibility proxy names a window by its text.
        SetWindowTextW(hwnd(), Win32::Wide(name).c_str());
    }

    void ValueChanged(int /*value*/) override
    {
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd(), OBJID_CLIENT, CHILDID_SELF);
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
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            RECT client {};
            GetClientRect(window, &client);
            // The shape is drawn over the window's face; the gauge and the image cover it themselves.
            Win32::PaintSmooth(dc, client, { m_bounds.Width(), m_bounds.Height() }, dpi(), GetSysColor(COLOR_BTNFACE),
                               [this](TCanvas& canvas) { Guarded([&] { m_graphic.Paint(canvas); }); });
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        default:
            break;
        }
        return commonMessage(message, wParam, lParam);
    }

    TGraphicControl& m_graphic;
};

} // namespace

namespace Backend {

std::unique_ptr<ControlPeer> CreateGraphicPeer(TGraphicControl& control)
{
    return std::make_unique<Win32GraphicPeer>(control);
}

} // namespace Backend
