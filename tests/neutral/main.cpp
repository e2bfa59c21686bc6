// SPDX-License-Identifier: MIT
// One application object for the whole run, started as the program starts it, so the windows the tests
// make are real windows of the backend the build links.
#include "tapplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TApplication application;
    if (!application.Initialize(argc, argv)) {
        return 1;
    }
    application.SetTitle("Tavrin");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
