// SPDX-License-Identifier: MIT
// The bare Qt clock as a program: its label (bareclock.h) and a free-running one-second timer.
#include "bareclock.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    BareClock clock;
    const auto show = [&clock] { clock.show(QTime::currentTime()); };
    show();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &clock.label(), show);
    timer.start(1000);

    clock.label().show();
    return app.exec();
}
