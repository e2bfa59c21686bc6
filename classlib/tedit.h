// SPDX-License-Identifier: MIT
// A one-line edit box that selects its whole text when it gets the focus from anything but a click.
#pragma once

#include <QLineEdit>

class TEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};
