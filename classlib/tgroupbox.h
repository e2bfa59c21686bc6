// SPDX-License-Identifier: MIT
// A frame with a caption that holds other controls; the radio buttons inside form a group of their own.
#pragma once

#include "tcontrol.h"

class TGroupBox : public TWinControl
{
public:
    explicit TGroupBox(TWinControl* parent, const std::string& caption = {});
    ~TGroupBox() override;

    bool SizedToContent() const override;
    TAccessibleInfo AccessibleInfo() const override;
};
