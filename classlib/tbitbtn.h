// SPDX-License-Identifier: MIT
// A push button of the OK kind: caption "OK" with the green check-mark glyph.
#pragma once

#include <QPushButton>

class TBitBtn : public QPushButton
{
    Q_OBJECT

public:
    explicit TBitBtn(QWidget* parent = nullptr);
};
