// SPDX-License-Identifier: MIT
#include "tradiobutton.h"

#include "backend.h"
#include "tform.h"

#include <algorithm>

TRadioButton::TRadioButton(TWinControl* parent, const std::string& caption)
    : TControl(parent, parent ? parent->ParentForm() : nullptr)
{
    SetCaption(caption);
    AttachPeer(Backend::CreateRadioButtonPeer(*this));
}

TRadioButton::~TRadioButton() = default;

bool TRadioButton::Checked() const
{
    return m_checked;
}

void TRadioButton::SetChecked(bool checked)
{
    if (checked == m_checked) {
        return;
    }
    m_checked = checked;
    static_cast<ButtonPeer*>(Peer())->SetChecked(checked);
    const std::vector<TRadioButton*> group = Group();
    if (checked) {
        for (TRadioButton* other : group) {
            if (other != this) {
                other->SetChecked(false);
            }
        }
    }
    // Which one the Tab key stops at follows the check.
    for (TRadioButton* member : group) {
        member->Peer()->SetTabStop(member->TabStop());
    }
}

std::vector<TRadioButton*> TRadioButton::Group() const
{
    std::vector<TRadioButton*> group;
    if (!Parent()) {
        group.push_back(const_cast<TRadioButton*>(this));
        return group;
    }
    for (TControl* control : Parent()->TabList()) {
        if (auto* button = dynamic_cast<TRadioButton*>(control)) {
            group.push_back(button);
        }
    }
    return group;
}

bool TRadioButton::TabStop() const
{
    if (m_checked) {
        return true;
    }
    // With none of the group checked, the first one stands for it.
    const std::vector<TRadioButton*> group = Group();
    const bool anyChecked = std::any_of(group.begin(), group.end(), [](const TRadioButton* b) { return b->Checked(); });
    return !anyChecked && !group.empty() && group.front() == this;
}

bool TRadioButton::SizedToContent() const
{
    return !Caption().empty();
}

void TRadioButton::Click()
{
    // A click checks and never unchecks: each group always keeps one button checked.
    SetChecked(true);
    TControl::Click();
}

TAccessibleInfo TRadioButton::AccessibleInfo() const
{
    TAccessibleInfo info = TControl::AccessibleInfo();
    info.Role = TAccessibleRole::RadioButton;
    info.Checkable = true;
    info.Checked = m_checked;
    // Tab stops at the checked one only; the arrows and a click reach the others.
    info.Focusable = CanFocus();
    info.Clickable = true;
    return info;
}

bool TRadioButton::KeyDown(const TKeyEvent& key)
{
    int step = 0;
    switch (key.Key) {
    case TKey::Left:
    case TKey::Up:
        step = -1;
        break;
    case TKey::Right:
    case TKey::Down:
        step = 1;
        break;
    default:
        return false;
    }
    if (!key.Plain()) {
        return false;
    }
    // Within the group only, wrapping at its ends: an arrow never carries the focus into another group.
    std::vector<TRadioButton*> group = Group();
    group.erase(std::remove_if(group.begin(), group.end(),
                               [this](const TRadioButton* b) { return b != this && !b->CanFocus(); }),
                group.end());
    const auto at = std::find(group.begin(), group.end(), this);
    if (at == group.end() || group.size() < 2) {
        return true;
    }
    const auto count = static_cast<long>(group.size());
    const long index = ((at - group.begin()) + step + count) % count;
    TRadioButton* target = group[static_cast<std::size_t>(index)];
    target->SetFocus(TFocusReason::Other);
    target->Click();
    return true;
}
