// SPDX-License-Identifier: MIT
// The BMT dialog: the whole-hour difference from local time to BMT.
#pragma once

#include "tform.h"

#include <QLabel>

class TBitBtn;
class TEdit;

class TForm2 : public TForm
{
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    QLabel* label1;
    QLabel* Label2;
    TEdit* Edit1;
    TBitBtn* BitBtn1;

public slots:
    void BitBtn1Click();
    // Same body as BitBtn1Click; no control is bound to it.
    void Button1Click();
};

extern TForm2* Form2;
