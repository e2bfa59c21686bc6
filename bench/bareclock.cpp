// SPDX-License-Identifier: MIT
// The yardstick for the side-by-side run: the least a Qt Widgets clock can be, one label and a
// free-running one-second timer. Whatever the real clock costs above this is its own doing.
#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel label;
    label.setWindowTitle(QStringLiteral("Bare Qt clock"));
    label.setMinimumWidth(122);
    label.setAlignment(Qt::AlignCenter);

    const auto show = [&label] { label.setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))); };
    show();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &label, show);
    timer.start(1000);

    label.show();
    return app.exec();
}
