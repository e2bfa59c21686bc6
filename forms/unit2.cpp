// SPDX-License-Identifier: MIT
#include "unit2.h"

#include "settings.h"
#include "sysutils.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "unit1.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("BMT"));
    setClientSize(144, 111);
    setPosition(Position::ScreenCenter);

    label1 = new QLabel(QStringLiteral("Timedifference to BMT "), this);
    label1->setObjectName(QStringLiteral("label1"));
    label1->setGeometry(10, 12, 111, 13);
    Label2 = new QLabel(QStringLiteral("(Centraleurope +/- 0 hours)"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(10, 30, 127, 13);
    Edit1 = new TEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(10, 48, 57, 21);
    Edit1->setText(QStringLiteral("0"));
    Edit1->setAccessibleName(QStringLiteral("Time difference to BMT"));
    Edit1->setAccessibleDescription(QStringLiteral("Whole hours; Central Europe is 0"));
    BitBtn1 = new TBitBtn(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(10, 80, 75, 25);
    setDefaultButton(BitBtn1);
    setTabOrder(Edit1, BitBtn1);
    Edit1->setFocus();

    connect(BitBtn1, &QPushButton::clicked, this, &TForm2::BitBtn1Click);
}

TForm2::~TForm2()
{
    if (Form2 == this) {
        Form2 = nullptr;
    }
}

void TForm2::BitBtn1Click()
{
    Application->Protect([this] {
        // Converted before anything is stored: a refused text leaves the offset and the windows as they were.
        BmtOffset = StrToInt(Edit1->text().toLocal8Bit().toStdString());
        if (Form1) {
            Form1->Show();
        }
        if (Form2) {
            Form2->Close();
        }
    });
}

void TForm2::Button1Click()
{
    BitBtn1Click();
}
