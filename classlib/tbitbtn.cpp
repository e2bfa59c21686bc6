// SPDX-License-Identifier: MIT
#include "tbitbtn.h"

#include "backend.h"
#include "tform.h"

// Builds a push button whose caption and tab stop are set before the peer is attached, so that
// InitPeer hands both over; its accessible state is worked out from the form on request.
TBitBtn::TBitBtn(TWinControl* parent) : TControl(parent, parent ? parent->ParentForm() : nullptr)
{
    SetCaption("OK");
    SetTabStop(true);
    AttachPeer(Backend::CreateBitBtnPeer(*this));
}

TBitBtn::~TBitBtn() = default;

bool TBitBtn::SizedToContent() const
{
    return true;
}

TAccessibleInfo TBitBtn::AccessibleInfo() const
{
    TAccessibleInfo info = TControl::AccessibleInfo();
    info.Role = TAccessibleRole::PushButton;
    const TForm* form = ParentForm();
    info.IsDefault = form && form->DefaultButton() == this;
    info.Clickable = true;
    return info;
}
