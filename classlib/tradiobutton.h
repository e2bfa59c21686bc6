// SPDX-License-Identifier: MIT
// A radio button. Buttons with the same parent form one group: exactly one of them is checked once any
// is, a click never unchecks, the arrow keys move (and check) within the group only, and Tab stops
// at the checked one alone.
#pragma once

#include "tcontrol.h"

class TRadioButton : public TControl
{
public:
    explicit TRadioButton(TWinControl* parent, const std::string& caption = {});
    ~TRadioButton() override;

    bool Checked() const;
    // Checking unchecks the others of the group.
    void SetChecked(bool checked);
    // The other buttons of the group, in Tab order, this one included.
    std::vector<TRadioButton*> Group() const;

    bool TabStop() const override;
    bool SizedToContent() const override;
    void Click() override;
    bool KeyDown(const TKeyEvent& key) override;
    TAccessibleInfo AccessibleInfo() const override;

private:
    bool m_checked = false;
};
