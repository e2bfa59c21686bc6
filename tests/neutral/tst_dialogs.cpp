// SPDX-License-Identifier: MIT
// The BMT dialog's OK (by click and by Enter) and the error box it raises for a text that is no number.
#include "settings.h"
#include "support.h"
#include "tedit.h"

#include <gtest/gtest.h>

namespace {

TEST(BmtDialog, StoresTheOffsetOrRefusesTheText)
{
    struct Case
    {
        const char* text;
        bool byEnter;
        std::int32_t offset;
        bool closed;
        const char* error; // null: none
    };
    const Case cases[] = {
        { "5", false, 5, true, nullptr },
        { " -3", true, -3, true, nullptr },
        { "abc", false, 0, false, "'abc' ist kein g\u00fcltiger Integerwert." },
        { "abc", true, 0, false, "'abc' ist kein g\u00fcltiger Integerwert." },
        { "", true, 0, false, "'' ist kein g\u00fcltiger Integerwert." },
    };
    for (const Case& c : cases) {
        Windows windows;
        ErrorBoxes boxes;
        TForm2& form = *windows.form2;
        ASSERT_TRUE(ShowActive(form));
        form.Edit1->SetText(c.text);
        if (c.byEnter) {
            EXPECT_TRUE(form.FormKeyDown(form.Edit1, { TKey::Return })) << "Enter clicks the default button";
        } else {
            form.BitBtn1Click();
        }
        Application->ProcessMessages();
        EXPECT_EQ(BmtOffset, c.offset) << c.text;
        EXPECT_EQ(!form.Visible(), c.closed) << c.text;
        EXPECT_EQ(windows.form1->Visible(), c.closed) << "the main window comes back with the dialog's close";
        if (c.error) {
            ASSERT_EQ(boxes.shown.size(), 1u) << c.text;
            EXPECT_EQ(boxes.shown[0].first, "Tavrin");
            EXPECT_EQ(boxes.shown[0].second, c.error);
        } else {
            EXPECT_TRUE(boxes.shown.empty()) << c.text;
        }
    }
}

} // namespace
