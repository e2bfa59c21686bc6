// SPDX-License-Identifier: MIT
#include "tpopupmenu.h"

#include "backend.h"

#include <algorithm>

// Keeps a menu's items and their plain state, and leaves the display to a platform peer. Item
// setters only store their value and tell the peer nothing. Popup hands over to the peer, and a
// choice comes back through the item's Click.
MenuPeer::~MenuPeer() = default;

TMenuItem::TMenuItem(TComponent* owner, const std::string& caption) : TComponent(owner), m_caption(caption)
{
}

TMenuItem::~TMenuItem() = default;

const std::string& TMenuItem::Caption() const
{
    return m_caption;
}

void TMenuItem::SetCaption(const std::string& caption)
{
    m_caption = caption;
}

bool TMenuItem::Checked() const
{
    return m_checked;
}

void TMenuItem::SetChecked(bool checked)
{
    m_checked = checked;
}

bool TMenuItem::CheckItem() const
{
    return m_checkItem;
}

void TMenuItem::SetCheckItem(bool checkItem)
{
    m_checkItem = checkItem;
}

bool TMenuItem::Break() const
{
    return m_break;
}

void TMenuItem::SetBreak(bool columnBreak)
{
    m_break = columnBreak;
}

bool TMenuItem::Enabled() const
{
    return m_enabled;
}

void TMenuItem::SetEnabled(bool enabled)
{
    m_enabled = enabled;
}

void TMenuItem::Click()
{
    // Tested at the moment of the click, so a disabled item ignores even a call from code.
    if (m_enabled) {
        Fire(OnClick);
    }
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), m_peer(Backend::CreateMenuPeer(*this))
{
}

TPopupMenu::~TPopupMenu()
{
    // The platform menu holds the items' texts; it goes before them.
    m_peer.reset();
}

void TPopupMenu::Add(TMenuItem* item)
{
    // Null and items already listed are ignored: adding A, B, A leaves A, B. The list holds bare
    // pointers and doesn't own the items.
    if (item && std::find(m_items.begin(), m_items.end(), item) == m_items.end()) {
        m_items.push_back(item);
    }
}

const std::vector<TMenuItem*>& TPopupMenu::Items() const
{
    return m_items;
}

void TPopupMenu::Popup(TPoint screen)
{
    m_peer->Popup(screen);
}

MenuPeer* TPopupMenu::Peer() const
{
    return m_peer.get();
}
