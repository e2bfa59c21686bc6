// SPDX-License-Identifier: MIT
#include "clock.h"
#include "commandline.h"
#include "executil.h"
#include "tapplication.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"

int main(int argc, char* argv[])
{
    if (const auto status = HandleCommandLine(argc, argv)) {
        return *status;
    }
    TApplication application;
    if (!application.Initialize(argc, argv)) {
        return 1;
    }
    application.SetTitle("Tavrin");
    application.CreateForm(Form1, SystemClock(), DefaultExecPlatform());
    application.CreateForm(Form2);
    application.CreateForm(Form3, DefaultExecPlatform());
    application.CreateForm(Form4);
    return application.Run();
}
