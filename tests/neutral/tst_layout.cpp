// SPDX-License-Identifier: MIT
// Window sizes and the fit of every text, measured in the font the backend really uses.
#include "support.h"
#include "tgauge.h"
#include "tgroupbox.h"
#include "tlabel.h"
#include "tpopupmenu.h"
#include "tradiobutton.h"
#include "windowrect.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(MainWindow, KeepsItsDesignedClientAreaBecauseItsTextsFit)
{
    Windows windows;
    ASSERT_TRUE(ShowActive(*windows.form1));
    EXPECT_EQ(windows.form1->ClientSizePixels(), (TSize { 122, 77 }));
    EXPECT_EQ(windows.form1->ScaleFactor(), 1.0);
}

// The heights the design gives are outer ones, around a client area of 77 in "Digital": the design's
// frame took the other 27 pixels.
constexpr int designedClientHeight = 77;
constexpr int designedFrameHeight = 104 - designedClientHeight;

// The client height a mode's outer height leaves: the platform's frame where it shows one, the design's
// where it shows none (no window manager, a compositor that draws the frame itself). "Digital" never
// shows more than the designed client area, whatever frame is around it.
int expectedClientHeight(const TForm& form, int outerHeight)
{
    const int frame = form.OuterRect().Height() - form.ClientSizePixels().Height;
    const int client = outerHeight - (frame > 0 ? frame : designedFrameHeight);
    return outerHeight == 104 ? std::min(client, designedClientHeight) : client;
}

TEST(MainWindow, ModeItemsSetTheOuterHeightAndMoveTheCheck)
{
    Windows windows;
    TForm1& form = *windows.form1;
    ASSERT_TRUE(ShowActive(form));
    const int width = form.OuterRect().Width();
    struct Case
    {
        void (TForm1::*handler)();
        int outerHeight;
        bool digitalChecked;
    };
    // Analog first, so the return to digital is a change too.
    for (const Case& c : { Case { &TForm1::Mode21Click, 208, false }, Case { &TForm1::Mode11Click, 104, true } }) {
        (form.*c.handler)();
        Application->ProcessMessages();
        EXPECT_EQ(form.ClientSizePixels().Height, expectedClientHeight(form, c.outerHeight));
        EXPECT_EQ(form.OuterRect().Width(), width);
        EXPECT_EQ(form.ClientSizePixels().Width, 122);
        EXPECT_EQ(form.Mode11->Checked(), c.digitalChecked);
        EXPECT_EQ(form.Mode21->Checked(), !c.digitalChecked);
    }
}

// Each mode shows what it is for and nothing more: the three lines in "Digital", the dial with its marks
// as well in "Digital & Analog". Whatever the frame: where none shows the design's own stands in, and a
// frame thinner than the design's, or one that does not grow with a layout grown for a wider font, must
// not let the dial's top into "Digital".
TEST(MainWindow, EachModeShowsWhatItIsFor)
{
    Windows windows;
    TForm1& form = *windows.form1;
    ASSERT_TRUE(ShowActive(form));
    const std::vector<const TControl*> lines { form.Label1, form.Label2, form.Label3 };
    const std::vector<const TControl*> dial { form.Gauge1, form.Label4, form.Label5, form.Label6, form.Label7 };

    form.Mode21Click();
    Application->ProcessMessages();
    int client = form.ClientSizePixels().Height;
    for (const std::vector<const TControl*>* shown : { &lines, &dial }) {
        for (const TControl* control : *shown) {
            EXPECT_LE(BoundsInWindow(*control).Bottom, client) << control->Name() << " in Digital & Analog";
        }
    }

    form.Mode11Click();
    Application->ProcessMessages();
    client = form.ClientSizePixels().Height;
    for (const TControl* control : lines) {
        EXPECT_LE(BoundsInWindow(*control).Bottom, client) << control->Name() << " in Digital";
    }
    for (const TControl* control : dial) {
        EXPECT_GE(BoundsInWindow(*control).Top, client) << control->Name() << " in Digital";
    }
}

bool inside(const TRect& outer, const TRect& area)
{
    return outer.Left >= area.Left && outer.Top >= area.Top && outer.Right <= area.Right && outer.Bottom <= area.Bottom;
}

TEST(Placement, AWindowThatDoesNotFitMovesInByTheLeast)
{
    const TRect area { 0, 30, 640, 400 }; // a panel on top
    struct Case
    {
        TRect outer;
        TPoint place;
    };
    const Case cases[] = {
        { TRect::FromBounds(366, 261, 128, 104), { 366, 261 } }, // fits: stays
        { TRect::FromBounds(366, 261, 128, 208), { 366, 192 } }, // grown past the bottom
        { TRect::FromBounds(600, 10, 128, 104), { 512, 30 } }, // past the right and under the panel
        { TRect::FromBounds(-900, -50, 128, 104), { 0, 30 } }, // on a screen gone to the left
        { TRect::FromBounds(300, 200, 700, 500), { 0, 30 } }, // larger than the area: its corner inside
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaceInside(c.outer, area), c.place) << c.outer.Left << ", " << c.outer.Top;
    }
}

// A designed place made for a larger screen (the clock's 366, 261 on a small or scaled one) stands only
// while the window fits: a mode that grows it past the bottom moves it up, no further than needed.
TEST(MainWindow, AModeThatGrowsItPastTheScreensEdgeMovesItUp)
{
    Windows windows;
    TForm1& form = *windows.form1;
    ASSERT_TRUE(ShowActive(form));
    const TRect area = form.WorkArea();
    const TPoint place { area.Left + 10, area.Bottom - form.OuterRect().Height() - 10 };
    form.SetDesignedPlace(place.X, place.Y);
    EXPECT_TRUE(PumpUntil([&] {
        return TPoint { form.OuterRect().Left, form.OuterRect().Top } == place;
    })) << "it fits: the place stands";

    form.Mode21Click();
    EXPECT_TRUE(PumpUntil([&] { return inside(form.OuterRect(), area); }))
        << form.OuterRect().Top << " to " << form.OuterRect().Bottom << " in " << area.Top << " to " << area.Bottom;
    const TRect grown = form.OuterRect();
    EXPECT_EQ(grown.Left, place.X);
    EXPECT_EQ(grown.Bottom, area.Bottom);

    form.Mode11Click();
    Application->ProcessMessages();
    EXPECT_EQ(form.OuterRect().Top, grown.Top) << "shrunk, it stays where it is";
}

// A place off the screens there are (a monitor gone while the window was hidden, a designed place beyond a
// small screen) is left for one inside at the next showing.
TEST(Placement, EveryWindowShownOffTheScreensComesInside)
{
    Windows windows;
    for (TForm* form : { static_cast<TForm*>(windows.form1.get()), static_cast<TForm*>(windows.form2.get()),
                         static_cast<TForm*>(windows.form3.get()), static_cast<TForm*>(windows.form4.get()) }) {
        ASSERT_TRUE(ShowActive(*form)) << form->Name();
        form->Hide();
        const TRect area = form->WorkArea();
        form->SetDesignedPlace(area.Right + 100, area.Bottom + 100);
        form->Show();
        EXPECT_TRUE(PumpUntil([&] { return inside(form->OuterRect(), area); }))
            << form->Name() << " at " << form->OuterRect().Left << ", " << form->OuterRect().Top << " to "
            << form->OuterRect().Right << ", " << form->OuterRect().Bottom << " in " << area.Right << ", "
            << area.Bottom;
    }
}

// Where a control's content shows, in the window's client coordinates: a label's text, a captionless
// radio button's circle (no wider than the button is high), a captioned one's circle and caption, and
// the whole box of anything else.
TRect contentRect(const TControl& control)
{
    const TRect box = BoundsInWindow(control);
    const TSize extent = control.ContentExtent();
    if (dynamic_cast<const TLabel*>(&control)) {
        return TRect::FromBounds(box.Left, box.Top, extent.Width, extent.Height);
    }
    if (dynamic_cast<const TRadioButton*>(&control)) {
        const int width = extent.Width > 0 ? extent.Width : box.Height();
        return TRect::FromBounds(box.Left, box.Top, width, box.Height());
    }
    return box;
}

enum class Which { Main, Bmt, About, Bell };

TForm& formOf(Windows& windows, Which which)
{
    switch (which) {
    case Which::Main:
        // Shown before its first tick, as the program does; then the texts as wide as they get: beat 999,
        // and "11:59:08 PM" where the clock has 12 hours.
        EXPECT_TRUE(ShowActive(*windows.form1));
        windows.clock.set({ 2026, 12, 31, 23, 59, 8, 500 });
        windows.form1->Timer1Timer();
        windows.form1->Mode21Click();
        return *windows.form1;
    case Which::Bmt:
        return *windows.form2;
    case Which::About:
        return *windows.form3;
    case Which::Bell:
    default:
        return *windows.form4;
    }
}

class EveryWindow : public testing::TestWithParam<Which>
{
};

TEST_P(EveryWindow, EveryTextFitsItsControlAndNoContentOverlaps)
{
    Windows windows;
    TForm& form = formOf(windows, GetParam());
    ASSERT_TRUE(ShowActive(form));

    std::vector<TControl*> shown;
    for (TControl* control : AllControls(form)) {
        if (!control->Showing()) {
            continue;
        }
        if (control->SizedToContent()) {
            const TSize extent = control->ContentExtent();
            const TRect box = control->ScaledBounds();
            EXPECT_LE(extent.Width, box.Width()) << control->Name() << " \"" << control->Caption() << "\"";
            EXPECT_LE(extent.Height, box.Height()) << control->Name();
        }
        // A group box holds the controls over it; only what it holds can collide.
        if (!dynamic_cast<TGroupBox*>(control)) {
            shown.push_back(control);
        }
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(contentRect(*shown[i]).Intersects(contentRect(*shown[j])))
                << shown[i]->Name() << " and " << shown[j]->Name();
        }
    }
}

std::string whichName(const testing::TestParamInfo<Which>& param)
{
    static const char* const names[] = { "Main", "Bmt", "About", "Bell" };
    return names[static_cast<int>(param.param)];
}

INSTANTIATE_TEST_SUITE_P(Windows, EveryWindow, testing::Values(Which::Main, Which::Bmt, Which::About, Which::Bell),
                         whichName);

} // namespace
