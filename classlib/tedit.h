// SPDX-License-Identifier: MIT
// A one-line edit box. Entered by any way but a click, it selects its whole text, so typing replaces it.
#pragma once

#include "tcontrol.h"

class TEdit : public TControl
{
public:
    explicit TEdit(TWinControl* parent);
    ~TEdit() override;

    // UTF-8.
    virtual std::string Text() const;
    virtual void SetText(const std::string& text);

    // Selection in characters (code points) of the shown text; the cursor stands at its end.
    int SelStart() const;
    int SelLength() const;
    void SetSelection(int start, int length);
    void SelectAll();

    void DoEnter(TFocusReason reason) override;
    TAccessibleInfo AccessibleInfo() const override;

protected:
    // For a masked edit box, which needs a peer that feeds it every key.
    TEdit(TWinControl* parent, bool masked);
};
