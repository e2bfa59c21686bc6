// SPDX-License-Identifier: MIT
// The Bell dialog: when the bell rings (a clock time or a beat), what it opens, and whether it is on.
#pragma once

#include "tform.h"

class TBitBtn;
class TEdit;
class TGroupBox;
class TLabel;
class TMaskEdit;
class TRadioButton;

class TForm4 : public TForm
{
public:
    TForm4();
    ~TForm4() override;

    TGroupBox* GroupBox1;
    TRadioButton* RadioButton1;
    TMaskEdit* MaskEdit1;
    TRadioButton* RadioButton2;
    TMaskEdit* MaskEdit2;
    TGroupBox* GroupBox2;
    TRadioButton* RadioButton3;
    TRadioButton* RadioButton4;
    TLabel* Label1;
    TEdit* Edit1;
    TLabel* Label2;
    TBitBtn* BitBtn1;

    void BitBtn1Click();
};

extern TForm4* Form4;
