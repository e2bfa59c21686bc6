// SPDX-License-Identifier: MIT
#include "tedit.h"

#include <QFocusEvent>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A click places the cursor where it lands; every other way in selects all, so typing replaces.
    if (event->reason() != Qt::MouseFocusReason) {
        selectAll();
    }
}
