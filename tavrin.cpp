// SPDX-License-Identifier: MIT
#include "clock.h"
#include "executil.h"
#include "glyphs.h"
#include "tapplication.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    // A window this small gains nothing from shared-memory images, and each one costs a round trip
    // to the X server before the next frame: two more wake-ups every second.
    if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Tavrin"));
    TApplication application;
    application.setTitle(QStringLiteral("Tavrin"));
    application.CreateForm(Form1, DefaultTimeSource(), DefaultExecPlatform());
    application.CreateForm(Form2);
    application.CreateForm(Form3, DefaultExecPlatform());
    application.CreateForm(Form4);
    // The icon set is decoded and sent to the X server only once the clock is up: done before,
    // it held back the first window by about a fifth of the whole start.
    QTimer::singleShot(0, [] { QApplication::setWindowIcon(GlobeIcon()); });
    return application.Run();
}
