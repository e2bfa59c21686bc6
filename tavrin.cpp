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

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Tavrin"));
    TApplication application;
    application.setTitle(QStringLiteral("Tavrin"));
    QApplication::setWindowIcon(GlobeIcon());
    application.CreateForm(Form1, DefaultTimeSource(), DefaultExecPlatform());
    application.CreateForm(Form2);
    application.CreateForm(Form3, DefaultExecPlatform());
    application.CreateForm(Form4);
    return application.Run();
}
