// SPDX-License-Identifier: MIT
// The Bell dialog: when the bell rings (a clock time or a beat), what it opens, and whether it is on.
#pragma once

#include "tform.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

class TBitBtn;
class TEdit;
class TMaskEdit;

class TForm4 : public TForm
{
    Q_OBJECT

public:
    explicit TForm4(QWidget* parent = nullptr);
    ~TForm4() override;

    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1;
    TMaskEdit* MaskEdit1;
    QRadioButton* RadioButton2;
    TMaskEdit* MaskEdit2;
    QGroupBox* GroupBox2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QLabel* Label1;
    TEdit* Edit1;
    QLabel* Label2;
    TBitBtn* BitBtn1;

public slots:
    void BitBtn1Click();

protected:
    void changeEvent(QEvent* event) override;

private:
    void readTimeSeparator();
};

extern TForm4* Form4;
