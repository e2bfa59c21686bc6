// SPDX-License-Identifier: MIT
// The one relation the accessible descriptions keep between controls: a label naming another control.
#include "support.h"
#include "tgauge.h"
#include "tlabel.h"

#include <gtest/gtest.h>

namespace {

TEST(AccessibleDescription, ALabelNamesItsControlAndEitherMayGoFirst)
{
    for (const bool labelFirst : { true, false }) {
        TForm form;
        auto* label = new TLabel(&form, "Internet Time @ 500");
        auto* gauge = new TGauge(&form);
        label->SetFocusControl(gauge);
        label->SetCaption("Internet Time @ 501");
        EXPECT_EQ(gauge->AccessibleInfo().Name, "Internet Time @ 501") << "the name follows the label";
        // Whichever goes first, the other must not reach it afterwards (the sanitizer build sees it).
        if (labelFirst) {
            delete label;
            EXPECT_EQ(gauge->AccessibleInfo().Name, "");
        } else {
            delete gauge;
            label->SetFocusControl(nullptr);
            EXPECT_EQ(label->AccessibleInfo().Name, "Internet Time @ 501");
        }
    }
}

} // namespace
