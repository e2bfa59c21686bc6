// SPDX-License-Identifier: MIT
// The BMT dialog's OK (by click and by Enter) and the error box it raises for a text that is no number;
// the field a dialog opens in; Escape.
#include "settings.h"
#include "support.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tmaskedit.h"
#include "tradiobutton.h"
#include "unicode.h"

#include <gtest/gtest.h>

namespace {

TEST(BmtDialog, StoresTheOffsetOrRefusesTheText)
{
    // A whole number in the forms StrToInt takes (a sign, blanks in front, "$" for hex) is stored and
    // closes the dialog; anything else is refused with the conversion's box, the offset left as it was
    // and the text left in the field.
    enum class By { Click, Enter, Button1Click };
    struct Case
    {
        const char* text;
        By by;
        std::int32_t offset; // stored; refused: none
        bool refused;
    };
    const Case cases[] = {
        { "5", By::Click, 5, false },
        { " -3", By::Enter, -3, false },
        { "-1", By::Click, -1, false },
        { "+2", By::Click, 2, false },
        { " 5", By::Button1Click, 5, false },
        { "$A", By::Click, 10, false },
        { "$FFFFFFFF", By::Click, -1, false },
        { "30", By::Click, 30, false }, // beyond a day
        { "abc", By::Click, 0, true },
        { "abc", By::Enter, 0, true },
        { "abc", By::Button1Click, 0, true },
        { "", By::Enter, 0, true },
        { "5 ", By::Click, 0, true },
        { "1.5", By::Click, 0, true },
        { "2147483648", By::Click, 0, true },
        { "0x10", By::Click, 0, true },
        { "\uff11\uff12", By::Click, 0, true }, // full-width digits
        { "\u0661\u0662", By::Click, 0, true }, // right-to-left digits
        { "$(rm -rf ~); `x` | y & z", By::Click, 0, true },
    };
    for (const Case& c : cases) {
        Windows windows;
        ErrorBoxes boxes;
        TForm2& form = *windows.form2;
        BmtOffset = 3;
        ASSERT_TRUE(ShowActive(form));
        form.Edit1->SetText(c.text);
        switch (c.by) {
        case By::Click:
            form.BitBtn1Click();
            break;
        case By::Enter:
            EXPECT_TRUE(form.FormKeyDown(form.Edit1, { TKey::Return })) << "Enter clicks the default button";
            break;
        case By::Button1Click:
            form.Button1Click();
            break;
        }
        Application->ProcessMessages();
        EXPECT_EQ(BmtOffset, c.refused ? 3 : c.offset) << c.text;
        EXPECT_EQ(form.Visible(), c.refused) << c.text;
        EXPECT_EQ(windows.form1->Visible(), !c.refused) << "the main window comes back with the dialog's close";
        if (c.refused) {
            ASSERT_EQ(boxes.shown.size(), 1u) << c.text;
            EXPECT_EQ(boxes.shown[0].first, "Tavrin");
            EXPECT_EQ(boxes.shown[0].second, std::string("'") + c.text + "' ist kein g\u00fcltiger Integerwert.");
            EXPECT_EQ(form.Edit1->Text(), c.text);
        } else {
            EXPECT_TRUE(boxes.shown.empty()) << c.text;
        }
    }
}

TEST(Dialogs, EachShowingEntersTheFirstFieldWithItsWholeTextSelected)
{
    // Typing into a dialog just opened replaces what the field holds. Coming back to a dialog that stayed
    // open is no new entry for a masked field: the cursor is where the user left it.
    Windows windows;
    struct Case
    {
        TForm* form;
        TEdit* field;
        int length; // of the shown text
        bool entersOnActivation; // a plain edit box selects all whenever it gets the focus but by a click
    };
    for (const Case& c : { Case { windows.form2.get(), windows.form2->Edit1, 1, true },
                           Case { windows.form4.get(), windows.form4->MaskEdit1, 8, false } }) {
        for (int showing = 1; showing <= 2; ++showing) {
            ASSERT_TRUE(ShowActive(*c.form)) << c.form->Name();
            ASSERT_TRUE(PumpUntil([&] { return c.field->Focused(); })) << c.form->Name();
            EXPECT_EQ(c.field->SelStart(), 0) << c.form->Name() << ", showing " << showing;
            EXPECT_EQ(c.field->SelLength(), c.length) << c.form->Name() << ", showing " << showing;
            c.field->SetSelection(1, 0);

            ASSERT_TRUE(ShowActive(*windows.form1));
            ASSERT_TRUE(ShowActive(*c.form));
            ASSERT_TRUE(PumpUntil([&] { return c.field->Focused(); })) << c.form->Name();
            EXPECT_EQ(c.field->SelStart(), c.entersOnActivation ? 0 : 1) << c.form->Name() << " activated again";
            EXPECT_EQ(c.field->SelLength(), c.entersOnActivation ? c.length : 0)
                << c.form->Name() << " activated again";
            c.form->Close();
            ASSERT_TRUE(ShowActive(*windows.form1));
        }
    }
}

TEST(Dialogs, EscapeClosesADialogAsItsCloseButtonDoesButNotTheClock)
{
    // Wherever the focus is, and storing nothing. A masked field changed since it was entered takes the
    // first Escape to undo the change; the next one closes the dialog.
    Windows windows;
    windows.form2->Edit1->SetText("5");
    windows.form4->RadioButton3->Click();
    struct Case
    {
        TForm* form;
        TControl* focus;
        const char* typed; // into the focused masked field first
        int escapesToClose; // 0: never closes
    };
    const Case cases[] = {
        { windows.form2.get(), windows.form2->Edit1, nullptr, 1 },
        { windows.form3.get(), windows.form3->BitBtn1, nullptr, 1 },
        { windows.form4.get(), windows.form4->Edit1, nullptr, 1 },
        { windows.form4.get(), windows.form4->MaskEdit1, nullptr, 1 },
        { windows.form4.get(), windows.form4->MaskEdit1, "12", 2 },
        { windows.form1.get(), windows.form1.get(), nullptr, 0 },
    };
    for (const Case& c : cases) {
        const std::string what = c.form->Name() + " at " + c.focus->Name() + (c.typed ? ", changed" : "");
        // Opened from the clock, as its menu does.
        ASSERT_TRUE(ShowActive(*windows.form1)) << what;
        ASSERT_TRUE(ShowActive(*c.form)) << what;
        if (c.focus != c.form) {
            c.focus->SetFocus(TFocusReason::Tab);
            ASSERT_TRUE(PumpUntil([&] { return c.focus->Focused(); })) << what;
        }
        auto* field = dynamic_cast<TMaskEdit*>(c.focus);
        const std::string before = field ? field->Text() : std::string();
        if (c.typed) {
            field->TypeText(Utf8ToU32(c.typed));
            ASSERT_NE(field->Text(), before) << what;
        }
        if (c.escapesToClose == 0) {
            EXPECT_FALSE(TForm::KeyDownAt(*c.focus, { TKey::Escape })) << what;
        }
        for (int escape = 1; escape <= c.escapesToClose; ++escape) {
            EXPECT_TRUE(TForm::KeyDownAt(*c.focus, { TKey::Escape })) << what << ", Escape " << escape;
            Application->ProcessMessages();
            EXPECT_EQ(c.form->Visible(), escape < c.escapesToClose) << what << ", Escape " << escape;
        }
        if (field) {
            EXPECT_EQ(field->Text(), before) << what << ": the change is undone";
        }
        EXPECT_TRUE(windows.form1->Visible()) << what << ": the clock stays";
    }
    EXPECT_EQ(BmtOffset, 0);
    EXPECT_FALSE(BellOn);
}

} // namespace
