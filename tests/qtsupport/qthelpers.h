// SPDX-License-Identifier: MIT
// Small helpers for tests that drive the Qt widgets behind the class library's controls.
#pragma once

#include "formatsettings.h"
#include "qtpeer.h"
#include "tapplication.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLocale>
#include <QString>
#include <QStringList>

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) : QObject(widget)
    {
        widget->installEventFilter(this);
    }

    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return QObject::eventFilter(watched, event);
    }
};

inline QString text(const TControl* control)
{
    return QString::fromStdString(control->Caption());
}

// Makes `locale` the user's regional settings, as a change announced by the platform would.
inline void useLocale(const QLocale& locale)
{
    QLocale::setDefault(locale);
    UpdateFormatSettings();
}

// Clicks a button as the user does, through its widget.
inline void click(const TControl* button)
{
    static_cast<QAbstractButton*>(QtWidget(button))->click();
}

inline bool shown(const TControl* control)
{
    return QtWidget(control)->isVisible();
}

// Records every error box as "caption|message" instead of showing it.
inline void recordBoxes(QStringList& boxes)
{
    TApplication::SetErrorBoxFunction([&boxes](const std::string& caption, const std::string& message) {
        boxes << QString::fromStdString(caption + '|' + message);
    });
}
