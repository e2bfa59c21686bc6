// SPDX-License-Identifier: MIT
#include "unit4.h"

TForm4* Form4 = nullptr;

TForm4::TForm4(QWidget* parent)
    : TForm(parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Bell"));
    setClientSize(273, 234);
    setPosition(Position::ScreenCenter);
}

TForm4::~TForm4()
{
    if (Form4 == this) {
        Form4 = nullptr;
    }
}
