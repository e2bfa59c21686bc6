// SPDX-License-Identifier: MIT
// The BMT dialog: the whole-hour difference from local time to BMT.
#pragma once

#include "tform.h"

class TBitBtn;
class TEdit;
class TLabel;

class TForm2 : public TForm
{
public:
    TForm2();
    ~TForm2() override;

    TLabel* label1;
    TLabel* Label2;
    TEdit* Edit1;
    TBitBtn* BitBtn1;

    void BitBtn1Click();
    // Same body as BitBtn1Click; no control is bound to it.
    void Button1Click();
};

extern TForm2* Form2;
