// SPDX-License-Identifier: MIT
#include "tgroupbox.h"

#include "backend.h"
#include "tform.h"

TGroupBox::TGroupBox(TWinControl* parent, const std::string& caption)
    : TWinControl(parent, parent ? parent->ParentForm() : nullptr)
{
    SetCaption(caption);
    // The peer comes last, once the caption is set. A null parent also gives a null owner.
    AttachPeer(Backend::CreateGroupBoxPeer(*this));
}

TGroupBox::~TGroupBox() = default;

bool TGroupBox::SizedToContent() const
{
    // Without a caption there is no text to measure against the designed box.
    return !Caption().empty();
}

TAccessibleInfo TGroupBox::AccessibleInfo() const
{
    TAccessibleInfo info = TControl::AccessibleInfo();
    info.Role = TAccessibleRole::Grouping;
    return info;
}
