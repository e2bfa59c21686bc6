// SPDX-License-Identifier: MIT
// A right-click menu of check items whose items can be laid out in columns: an item with Break set
// starts a new column, at the top and behind a vertical line.
#pragma once

#include "graphics.h"
#include "tcomponent.h"

#include <memory>
#include <vector>

class MenuPeer;

class TMenuItem : public TComponent
{
public:
    TMenuItem(TComponent* owner, const std::string& caption);
    ~TMenuItem() override;

    // "&&" shows one "&"; "&x" underlines x and makes it the item's key.
    const std::string& Caption() const;
    void SetCaption(const std::string& caption);
    bool Checked() const;
    void SetChecked(bool checked);
    // A check item, whose state is read out checked or not; other items are commands, and a check mark
    // shows only on an item that is checked.
    bool CheckItem() const;
    void SetCheckItem(bool checkItem);
    bool Break() const;
    void SetBreak(bool columnBreak);
    bool Enabled() const;
    void SetEnabled(bool enabled);

    TNotifyEvent OnClick;
    // Runs OnClick; the backend calls it once the menu has closed.
    void Click();

private:
    std::string m_caption;
    bool m_checked = false;
    bool m_checkItem = false;
    bool m_break = false;
    bool m_enabled = true;
};

class TPopupMenu : public TComponent
{
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    void Add(TMenuItem* item);
    const std::vector<TMenuItem*>& Items() const;

    // Opens the menu with its top-left corner at `screen` (logical pixels), moved only as far as the
    // screen's edge requires. A chosen item's OnClick runs after the menu has closed.
    void Popup(TPoint screen);
    MenuPeer* Peer() const;

private:
    std::vector<TMenuItem*> m_items;
    std::unique_ptr<MenuPeer> m_peer;
};
