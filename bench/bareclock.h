// SPDX-License-Identifier: MIT
// The yardstick of the side-by-side run: the least a Qt Widgets clock can be, one label that shows the
// time. Whatever the real clock costs above this is its own doing. The program (bareclock.cpp) ticks it
// with a free-running one-second timer; the tick loop drives the same label tick by tick.
#pragma once

#include <QLabel>
#include <QTime>

class BareClock
{
public:
    BareClock()
    {
        m_label.setWindowTitle(QStringLiteral("Bare Qt clock"));
        m_label.setMinimumWidth(122);
        m_label.setAlignment(Qt::AlignCenter);
    }

    void show(const QTime& time)
    {
        m_label.setText(time.toString(QStringLiteral("HH:mm:ss")));
    }

    QLabel& label()
    {
        return m_label;
    }

private:
    QLabel m_label;
};
