// SPDX-License-Identifier: MIT
#include "unit3.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(ExecPlatform& launcher, QWidget* parent)
    : TForm(parent)
    , m_launcher(launcher)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("About Tavrin 1.0"));
    resize(457, 192);
    setPosition(Position::ScreenCenter);
}

TForm3::~TForm3()
{
    if (Form3 == this) {
        Form3 = nullptr;
    }
}
