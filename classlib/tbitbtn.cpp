// SPDX-License-Identifier: MIT
#include "tbitbtn.h"

#include "glyphs.h"

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(QStringLiteral("OK"), parent)
{
    setIcon(CheckMarkGlyph());
    setIconSize(QSize(14, 14));
    // Enter is the form's business (its default button), not a focused button's.
    setAutoDefault(false);
}
