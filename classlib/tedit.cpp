// SPDX-License-Identifier: MIT
#include "tedit.h"

#include "backend.h"
#include "tform.h"
#include "unicode.h"

#include <algorithm>

TEdit::TEdit(TWinControl* parent) : TEdit(parent, false)
{
}

TEdit::TEdit(TWinControl* parent, bool masked) : TControl(parent, parent ? parent->ParentForm() : nullptr)
{
    SetTabStop(true);
    AttachPeer(Backend::CreateEditPeer(*this, masked));
}

TEdit::~TEdit() = default;

std::string TEdit::Text() const
{
    return static_cast<const EditPeer*>(Peer())->Text();
}

void TEdit::SetText(const std::string& text)
{
    Peer()->SetText(text);
}

int TEdit::SelStart() const
{
    return static_cast<const EditPeer*>(Peer())->SelectionStart();
}

int TEdit::SelLength() const
{
    const auto* peer = static_cast<const EditPeer*>(Peer());
    return peer->SelectionEnd() - peer->SelectionStart();
}

void TEdit::SetSelection(int start, int length)
{
    static_cast<EditPeer*>(Peer())->SetSelection(start, start + std::max(0, length));
}

void TEdit::SelectAll()
{
    const auto* peer = static_cast<const EditPeer*>(Peer());
    static_cast<EditPeer*>(Peer())->SetSelection(0, static_cast<int>(Utf8ToU32(peer->Text()).size()));
}

TAccessibleInfo TEdit::AccessibleInfo() const
{
    TAccessibleInfo info = TControl::AccessibleInfo();
    info.Role = TAccessibleRole::EditableText;
    // What the box shows: a masked field's blanks as the blank character, as the user sees them.
    info.HasValue = true;
    info.Value = static_cast<const EditPeer*>(Peer())->Text();
    return info;
}

void TEdit::DoEnter(TFocusReason reason)
{
    // A click places the cursor where it lands; every other way in selects all, so typing replaces.
    if (reason != TFocusReason::Mouse) {
        SelectAll();
    }
}
