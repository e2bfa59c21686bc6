// SPDX-License-Identifier: MIT
// The Bell dialog: its Tab chain, the two independent radio pairs and typing into the masked fields.
#include "support.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tmaskedit.h"
#include "tradiobutton.h"
#include "unicode.h"

#include "settings.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class BellDialog : public testing::Test
{
protected:
    std::vector<bool> checks() const
    {
        const TForm4& f = *windows.form4;
        return { f.RadioButton1->Checked(), f.RadioButton2->Checked(), f.RadioButton3->Checked(),
                 f.RadioButton4->Checked() };
    }

    Windows windows;
    TForm4& form = *windows.form4;
};

TEST_F(BellDialog, TabChainStopsAtTheCheckedButtonOfEachPair)
{
    EXPECT_EQ(form.TabChain(),
              (std::vector<TControl*> { form.MaskEdit1, form.MaskEdit2, form.RadioButton1, form.RadioButton4,
                                        form.Edit1, form.BitBtn1 }));
    form.RadioButton2->Click();
    form.RadioButton3->Click();
    EXPECT_EQ(form.TabChain(),
              (std::vector<TControl*> { form.MaskEdit1, form.MaskEdit2, form.RadioButton2, form.RadioButton3,
                                        form.Edit1, form.BitBtn1 }));
}

TEST_F(BellDialog, TabAndShiftTabMoveTheFocusAlongTheChain)
{
    ASSERT_TRUE(ShowActive(form));
    ASSERT_TRUE(PumpUntil([&] { return form.MaskEdit1->Focused(); })) << "the active control has the focus";
    const std::vector<TControl*> chain = form.TabChain();
    for (std::size_t step = 1; step <= chain.size(); ++step) {
        TControl* from = chain[(step - 1) % chain.size()];
        EXPECT_TRUE(form.FormKeyDown(from, { TKey::Tab }));
        TControl* to = chain[step % chain.size()];
        EXPECT_TRUE(PumpUntil([&] { return to->Focused(); })) << "Tab from " << from->Name();
    }
    TKeyEvent backtab { TKey::Tab };
    backtab.Shift = true;
    EXPECT_TRUE(form.FormKeyDown(form.MaskEdit1, backtab));
    EXPECT_TRUE(PumpUntil([&] { return form.BitBtn1->Focused(); })) << "Shift+Tab wraps to the end";
}

TEST_F(BellDialog, ClicksCheckWithinTheirOwnPairOnly)
{
    struct Case
    {
        std::vector<TRadioButton * TForm4::*> clicks;
        std::vector<bool> checked; // RadioButton1..4
    };
    const std::vector<Case> cases = {
        { {}, { true, false, false, true } },
        { { &TForm4::RadioButton1 }, { true, false, false, true } }, // a checked button stays checked
        { { &TForm4::RadioButton2 }, { false, true, false, true } },
        { { &TForm4::RadioButton3 }, { true, false, true, false } },
        { { &TForm4::RadioButton2, &TForm4::RadioButton3, &TForm4::RadioButton1 }, { true, false, true, false } },
    };
    for (const Case& c : cases) {
        form.RadioButton1->SetChecked(true);
        form.RadioButton4->SetChecked(true);
        for (TRadioButton* TForm4::*button : c.clicks) {
            (form.*button)->Click();
        }
        EXPECT_EQ(checks(), c.checked) << "after " << c.clicks.size() << " clicks";
    }
}

TEST_F(BellDialog, ArrowKeysMoveAndCheckWithinOnePair)
{
    ASSERT_TRUE(ShowActive(form));
    struct Case
    {
        TRadioButton* from;
        TKey key;
        TRadioButton* to;
        std::vector<bool> checked;
    };
    const std::vector<Case> cases = {
        { form.RadioButton1, TKey::Down, form.RadioButton2, { false, true, false, true } },
        { form.RadioButton2, TKey::Right, form.RadioButton1, { true, false, false, true } }, // wraps
        { form.RadioButton1, TKey::Up, form.RadioButton2, { false, true, false, true } },
        { form.RadioButton4, TKey::Up, form.RadioButton3, { false, true, true, false } },
        { form.RadioButton3, TKey::Left, form.RadioButton4, { false, true, false, true } },
        { form.RadioButton4, TKey::Down, form.RadioButton3, { false, true, true, false } }, // wraps
        { form.RadioButton2, TKey::Down, form.RadioButton1, { true, false, true, false } }, // wraps
    };
    for (const Case& c : cases) {
        c.from->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return c.from->Focused(); })) << c.from->Name();
        EXPECT_TRUE(form.FormKeyDown(c.from, { c.key })) << c.from->Name();
        EXPECT_TRUE(PumpUntil([&] { return c.to->Focused(); })) << c.from->Name() << " to " << c.to->Name();
        EXPECT_EQ(checks(), c.checked) << c.from->Name() << " to " << c.to->Name();
    }
}

TEST_F(BellDialog, FocusAloneChecksNoRadioButton)
{
    ASSERT_TRUE(ShowActive(form));
    form.RadioButton2->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return form.RadioButton2->Focused(); }));
    Application->ProcessMessages();
    EXPECT_EQ(checks(), (std::vector<bool> { true, false, false, true }));
}

TEST_F(BellDialog, TypingFollowsTheMasks)
{
    struct Case
    {
        TMaskEdit* TForm4::*field;
        int cursor; // -1: the whole field selected, as on entry by Tab
        std::u32string typed;
        std::string text;
        int beeps;
    };
    const std::vector<Case> cases = {
        { &TForm4::MaskEdit1, -1, U"123456", "12:34:56", 0 },
        // ":" passes to the next section; "!" puts the blank of the one left in front.
        { &TForm4::MaskEdit1, -1, U"7:30:00", " 7:30:00", 0 },
        { &TForm4::MaskEdit1, 3, U"45", "  :45:  ", 0 },
        { &TForm4::MaskEdit1, -1, U"x", "  :  :  ", 1 },
        { &TForm4::MaskEdit2, -1, U"42", "@ 42 ", 0 },
        { &TForm4::MaskEdit2, -1, U"9999", "@ 999", 1 },
    };
    int beeps = 0;
    TMaskEdit::SetBeepFunction([&beeps] { ++beeps; });
    for (const Case& c : cases) {
        TMaskEdit& field = *(form.*c.field);
        field.SetText("");
        if (c.cursor < 0) {
            field.SelectAll();
        } else {
            field.SetSelection(c.cursor, 0);
        }
        beeps = 0;
        for (const char32_t ch : c.typed) {
            field.TypeText(std::u32string(1, ch));
        }
        EXPECT_EQ(field.Text(), c.text) << U32ToUtf8(c.typed);
        EXPECT_EQ(beeps, c.beeps) << U32ToUtf8(c.typed);
    }
    TMaskEdit::ResetBeepFunction();
}

TEST_F(BellDialog, AClickPutsTheCursorWhereTypingCanGoOn)
{
    // Wherever the click lands in an empty field, typing starts at its first position; in a field partly
    // filled, no further than just past what is there, and not at the end while positions wait to be filled.
    struct Case
    {
        TMaskEdit* TForm4::*field;
        const char* text; // before the click
        int landed; // where the platform put the cursor
        std::u32string typed;
        std::string result;
    };
    const std::vector<Case> cases = {
        { &TForm4::MaskEdit1, "", 8, U"002500", "00:25:00" },
        { &TForm4::MaskEdit1, "", 4, U"002500", "00:25:00" },
        { &TForm4::MaskEdit2, "", 5, U"500", "@ 500" },
        { &TForm4::MaskEdit2, "", 0, U"500", "@ 500" },
        { &TForm4::MaskEdit1, "12", 8, U"3456", "12:34:56" },
        { &TForm4::MaskEdit1, "12:__:56", 8, U"34", "12:34:56" },
        // A click on a value keeps the cursor there, to type over it.
        { &TForm4::MaskEdit1, "12:34:56", 6, U"7", "12:34:76" },
        { &TForm4::MaskEdit1, "12:34:56", 2, U"9", "12:94:56" },
    };
    // A field left unfinished would be refused on the way to the next.
    const ErrorBoxes boxes;
    ASSERT_TRUE(ShowActive(form));
    for (const Case& c : cases) {
        TMaskEdit& field = *(form.*c.field);
        field.SetText(c.text);
        field.SetFocus(TFocusReason::Mouse);
        ASSERT_TRUE(PumpUntil([&] { return field.Focused(); })) << field.Name();
        field.SetSelection(c.landed, 0);
        field.Clicked();
        field.TypeText(c.typed);
        EXPECT_EQ(field.Text(), c.result) << field.Name() << " \"" << c.text << "\" clicked at " << c.landed;
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// An alarm no clock ever shows is refused with the field check's message, by Enter or by a click on OK,
// wherever the focus is: the field that is wrong gets the focus and the cursor where it is wrong, nothing
// is stored, the bell stays off. With "off" OK stores the fields as they are.
TEST(BellOk, RefusesAnAlarmThatCannotRing)
{
    struct Case
    {
        const char* name;
        bool byBeat;
        const char* time; // typed as the field's text
        const char* beat;
        bool byEnter; // else OK is clicked
        bool refused;
        TMaskEdit* TForm4::*wrongField;
        int cursor;
    };
    const std::vector<Case> cases = {
        { "untouched time", false, "", "", true, true, &TForm4::MaskEdit1, 1 },
        { "untouched time, clicked", false, "", "", false, true, &TForm4::MaskEdit1, 1 },
        { "seconds missing", false, "1230", "", true, true, &TForm4::MaskEdit1, 6 },
        { "hour 91", false, "917043", "", true, true, &TForm4::MaskEdit1, 0 },
        { "minute 70", false, "127000", "", false, true, &TForm4::MaskEdit1, 3 },
        { "second 60", false, "123060", "", true, true, &TForm4::MaskEdit1, 6 },
        { "a whole time", false, "123000", "", true, false, nullptr, 0 },
        { "first hour position left blank", false, " 73000", "", true, false, nullptr, 0 },
        { "untouched beat", true, "", "", true, true, &TForm4::MaskEdit2, 2 },
        { "untouched beat, clicked", true, "", "", false, true, &TForm4::MaskEdit2, 2 },
        { "two beat digits", true, "", "50", true, false, nullptr, 0 },
        { "a beat, time field unfinished", true, "12", "500", false, false, nullptr, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Windows windows;
        const ErrorBoxes boxes;
        TForm4& form = *windows.form4;
        form.MaskEdit1->SetText(c.time);
        form.MaskEdit2->SetText(c.beat);
        (c.byBeat ? form.RadioButton2 : form.RadioButton1)->Click();
        form.RadioButton3->Click();
        form.Edit1->SetText("wake.ogg");
        ASSERT_TRUE(ShowActive(form));
        // Typing ended in the field the alarm is read from; Enter leaves the focus there.
        TControl* typedIn = c.byBeat ? static_cast<TControl*>(form.MaskEdit2) : form.MaskEdit1;
        typedIn->SetFocus(TFocusReason::Other);
        ASSERT_TRUE(PumpUntil([&] { return typedIn->Focused(); }));
        if (c.byEnter) {
            EXPECT_TRUE(form.FormKeyDown(typedIn, { TKey::Return }));
        } else {
            form.BitBtn1->Click();
        }
        PumpUntil([] { return false; }, std::chrono::milliseconds(50));

        if (!c.refused) {
            EXPECT_TRUE(boxes.shown.empty());
            EXPECT_TRUE(BellOn);
            EXPECT_FALSE(form.Showing());
            continue;
        }
        const std::vector<std::pair<std::string, std::string>> refusal
            = { { "Tavrin", TMaskEdit::InvalidInputMessage() } };
        EXPECT_EQ(boxes.shown, refusal);
        EXPECT_FALSE(BellOn);
        EXPECT_EQ(AlarmFile, "");
        EXPECT_EQ(AlarmTime, "");
        EXPECT_TRUE(form.Showing());
        TMaskEdit& wrong = *(form.*c.wrongField);
        EXPECT_TRUE(PumpUntil([&] { return wrong.Focused(); })) << wrong.Name();
        EXPECT_EQ(wrong.SelStart(), c.cursor);
        EXPECT_EQ(wrong.SelLength(), 0);
    }
}

TEST_F(BellDialog, OkWithTheBellOffStoresWhatTheFieldsHold)
{
    const ErrorBoxes boxes;
    form.MaskEdit1->SetText("91:7");
    ASSERT_TRUE(ShowActive(form));
    EXPECT_TRUE(form.FormKeyDown(form.MaskEdit1, { TKey::Return }));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(BellOn);
    EXPECT_EQ(AlarmTime, "91:7 :  ");
    EXPECT_EQ(AlarmBeat, "   ");
    EXPECT_FALSE(form.Showing());
}

// A launch that fails where nothing else says so (on Linux, an opener that gives up after the launch has
// returned) is told in one error box, from the event loop, whichever thread learnt of it.
TEST(LaunchFailure, ShownInOneErrorBox)
{
    Windows windows;
    const ErrorBoxes boxes;
    Application->ReportLaunchFailures(&windows.launcher);
    struct Stop
    {
        ~Stop()
        {
            Application->ReportLaunchFailures(nullptr);
        }
    } stop;
    std::thread([&] { windows.launcher.reportFailure("C:\\wake up.ogg", "it does not exist"); }).join();
    EXPECT_TRUE(boxes.shown.empty()) << "shown by the loop, not by the thread that learnt of it";
    EXPECT_TRUE(PumpUntil([&] { return !boxes.shown.empty(); }));
    PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    const std::vector<std::pair<std::string, std::string>> expected
        = { { "Tavrin", "Could not open \"C:\\wake up.ogg\": it does not exist." } };
    EXPECT_EQ(boxes.shown, expected);
}

TEST(EditBox, SelectionCountsCharactersNotCodeUnits)
{
    Windows windows;
    TEdit& edit = *windows.form4->Edit1;
    // Outside the first plane each of these takes two UTF-16 units on platforms that count those.
    edit.SetText("a\U0001F600b\U0001F600c");
    struct Case
    {
        int start;
        int length;
    };
    for (const Case& c : { Case { 1, 1 }, Case { 2, 2 }, Case { 4, 1 }, Case { 0, 5 } }) {
        edit.SetSelection(c.start, c.length);
        EXPECT_EQ(edit.SelStart(), c.start);
        EXPECT_EQ(edit.SelLength(), c.length);
    }
    EXPECT_EQ(edit.Text(), "a\U0001F600b\U0001F600c");
}

} // namespace
