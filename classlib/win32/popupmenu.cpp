// SPDX-License-Identifier: MIT
// The popup menu on Win32: a menu built from the items each time it opens, tracked until it closes, the
// chosen item's handler run afterwards. An item with Break starts a new column behind a vertical line.
#include "tform.h"
#include "tpopupmenu.h"
#include "win32peer.h"

#include <vector>

namespace {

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
        const HMENU menu = Win32BuildMenu(m_menu);
        if (!menu) {
            return;
        }
        const auto* form = dynamic_cast<const TForm*>(m_menu.Owner());
        HWND owner = Win32Handle(form);
        if (!owner || !IsWindowVisible(owner)) {
            owner = Win32::AppWindow();
        }
        const int dpi = Win32::WindowDpi(owner);
        // The menu only closes on a click elsewhere while its owner is the foreground window.
        SetForegroundWindow(owner);
        const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                             Win32::ToDevice(screen.X, dpi),
                                                             Win32::ToDevice(screen.Y, dpi), 0, owner, nullptr));
        DestroyMenu(menu);
        if (chosen >= 1 && chosen <= items.size()) {
            TMenuItem* item = items[chosen - 1];
            Guarded([item] { item->Click(); });
        }
    }

private:
    TPopupMenu& m_menu;
};

} // namespace

HMENU Win32BuildMenu(const TPopupMenu& popup)
{
    const HMENU menu = CreatePopupMenu();
    if (!menu) {
        return nullptr;
    }
    UINT_PTR id = 1; // 0 is what TrackPopupMenu returns for no choice
    for (const TMenuItem* item : popup.Items()) {
        // Captions use the platform's own "&" rules.
        const UINT flags = MF_STRING | (item->Checked() ? MF_CHECKED : MF_UNCHECKED)
            | (item->Enabled() ? MF_ENABLED : MF_GRAYED) | (item->Break() ? MF_MENUBARBREAK : 0);
        AppendMenuW(menu, flags, id++, Win32::Wide(item->Caption()).c_str());
    }
    return menu;
}

namespace Backend {

std::unique_ptr<MenuPeer> CreateMenuPeer(TPopupMenu& menu)
{
    return std::make_unique<Win32MenuPeer>(menu);
}

} // namespace Backend
