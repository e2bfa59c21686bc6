// SPDX-License-Identifier: MIT
#include "unit3.h"

#include "executil.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "timage.h"
#include "tlabel.h"

#include <array>

TForm3* Form3 = nullptr;

// Each link shows the address it opens (the mail link opens it as "mailto:", the home page link
// opens its index page); they are short enough to stand whole in their designed boxes.
const std::string TForm3::InternetTimeAddress = "https://beat.example";
const std::string TForm3::MailAddress = "tavrin@example.org";
const std::string TForm3::HomepageAddress = "https://tavrin.example.org";
const std::string TForm3::SponsorAddress = "https://sponsor.example";

namespace {

// The sponsor's 71 x 41 logo: a clock face and a pulse line on a teal badge.
void drawSponsorLogo(TCanvas& canvas)
{
    const TColor teal = RGBColor(0x17, 0x63, 0x74);
    const TColor deepTeal = RGBColor(0x0F, 0x4C, 0x5C);
    const TColor amber = RGBColor(0xF4, 0xA2, 0x59);
    canvas.SetNoPen();
    canvas.SetBrush(teal);
    canvas.RoundRect({ 0.5, 0.5, 70, 40 }, 7);

    const TPointF centre { 20.5, 20.5 };
    canvas.SetPen(amber, 2);
    canvas.SetBrush(RGBColor(0xFB, 0xF7, 0xEF));
    canvas.Ellipse({ centre.X - 13, centre.Y - 13, 26, 26 });

    canvas.SetPen(deepTeal, 2, true);
    const std::array<TPointF, 3> hands { { { centre.X, centre.Y - 9 }, centre, { centre.X + 6, centre.Y + 3.5 } } };
    canvas.Polyline(hands);

    const std::array<TPointF, 7> pulse {
        { { 38, 20.5 }, { 45, 20.5 }, { 48, 10 }, { 52, 31 }, { 55, 16 }, { 57.5, 20.5 }, { 65, 20.5 } }
    };
    canvas.SetPen(amber, 2, true);
    canvas.SetNoBrush();
    canvas.Polyline(pulse);
}

TLabel* makeLink(TForm* form, const char* name, int left, int top, int width, const std::string& caption)
{
    TLabel* label = Designed(new TLabel(form, caption), name, left, top, width, 13);
    label->SetFontColor(clNavy);
    label->SetCursor(TCursor::HandPoint);
    label->SetLink(true);
    return label;
}

} // namespace

TForm3::TForm3(ExecPlatform& launcher) : m_launcher(launcher)
{
    SetName("Form3");
    SetCaption("About Tavrin 1.0");
    // The designed size is the outer one, frame included; the user may resize the window.
    SetOuterSize(457, 192, false);
    SetPosition(Position::ScreenCenter);
    SetCloseByEscape(true);

    label1 = Designed(new TLabel(this, "Tavrin 1.0 - freeware, 2026, the Tavrin authors"), "label1", 8, 8, 244, 13);
    Label11 = Designed(new TLabel(this, "CLICK BLUE LINKS"), "Label11", 344, 8, 95, 13);
    Label11->SetFontColor(clRed);
    Label2 = Designed(new TLabel(this, "For more Information on global Internettime see "), "Label2", 8, 28, 223, 13);
    Label8 = makeLink(this, "Label8", 232, 28, 115, InternetTimeAddress);
    Label3 = Designed(
        new TLabel(this, "Use BMT Option to set your time difference to Basel, Swiss. (no save Option at the moment)"),
        "Label3", 8, 48, 431, 13);
    Label4 = Designed(new TLabel(this, "If you like and use the program sent an email to: "), "Label4", 8, 68, 228, 13);
    Label7 = makeLink(this, "Label7", 236, 68, 146, MailAddress);
    Label5 = Designed(new TLabel(this, "The Tavrin homepage is "), "Label5", 8, 88, 123, 13);
    Label6 = makeLink(this, "Label6", 132, 88, 180, HomepageAddress);

    BitBtn1 = Designed(new TBitBtn(this), "BitBtn1", 8, 120, 55, 25);
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    SetDefaultButton(BitBtn1);
    SetActiveControl(BitBtn1);

    Label9 = Designed(new TLabel(this, "Tavrin is powered by"), "Label9", 72, 124, 103, 13);
    Image1 = Designed(new TImage(this), "Image1", 184, 108, 73, 43);
    Image1->SetPicture({ 71, 41 }, drawSponsorLogo);
    Image1->SetCursor(TCursor::HandPoint);
    Image1->SetAccessibleName("Sponsor logo");
    Label10 = Designed(new TLabel(this, "Good time, every beat."), "Label10", 264, 124, 160, 13);
    Label12 = makeLink(this, "Label12", 264, 144, 117, SponsorAddress);

    Label6->OnClick = [this] { Label6Click(); };
    Label7->OnClick = [this] { Label7Click(); };
    Label8->OnClick = [this] { Label8Click(); };
    Label12->OnClick = [this] { Label12Click(); };
    Image1->OnClick = [this] { Image1Click(); };
    Label6->OnMouseMove = [this] { Label6MouseMove(); };
    Label7->OnMouseMove = [this] { Label7MouseMove(); };
    Label8->OnMouseMove = [this] { Label8MouseMove(); };
    Label12->OnMouseMove = [this] { Label12MouseMove(); };

    // OK first; the links follow it, top to bottom. The logo is left out: its address is the last link's.
    BitBtn1->SetTabOrder(0);
    Label8->SetTabOrder(1);
    Label7->SetTabOrder(2);
    Label6->SetTabOrder(3);
    Label12->SetTabOrder(4);
    Label8->SetAccessibleName({}, "Opens a page on Internet Time in the web browser");
    Label7->SetAccessibleName({}, "Writes an email to the Tavrin authors");
    Label6->SetAccessibleName({}, "Opens the Tavrin homepage in the web browser");
    Label12->SetAccessibleName({}, "Opens the sponsor's page in the web browser");
}

TForm3::~TForm3()
{
    if (Form3 == this) {
        Form3 = nullptr;
    }
}

void TForm3::openAddress(const std::string& address)
{
    // What the launch returns is released unread: success or failure is the desktop's to show.
    // Should the launcher raise, the error goes to the caller's box and there is nothing to release.
    const TExecHandle handle = ExecFile(m_launcher, Application->Handle(), "open", address, "", "c:\\", 5);
    CloseExecHandle(m_launcher, handle);
}

void TForm3::Label6Click()
{
    Application->Protect([this] { openAddress(HomepageAddress + "/index.html"); });
}

void TForm3::Label7Click()
{
    Application->Protect([this] { openAddress("mailto:" + MailAddress); });
}

void TForm3::Label8Click()
{
    Application->Protect([this] { openAddress(InternetTimeAddress); });
}

void TForm3::Label12Click()
{
    Application->Protect([this] { openAddress(SponsorAddress); });
}

void TForm3::Image1Click()
{
    Application->Protect([this] { openAddress(SponsorAddress); });
}

// A link touched by the pointer turns red and stays red for the rest of the run.
void TForm3::Label6MouseMove()
{
    Application->Protect([this] { Label6->SetFontColor(clRed); });
}

void TForm3::Label7MouseMove()
{
    Application->Protect([this] { Label7->SetFontColor(clRed); });
}

void TForm3::Label8MouseMove()
{
    Application->Protect([this] { Label8->SetFontColor(clRed); });
}

void TForm3::Label12MouseMove()
{
    Application->Protect([this] { Label12->SetFontColor(clRed); });
}

void TForm3::BitBtn1Click()
{
    Application->Protect([] {
        if (Form3) {
            Form3->Close();
        }
    });
}
