// SPDX-License-Identifier: MIT
#include "unit2.h"

#include "settings.h"
#include "sysutils.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tlabel.h"
#include "unit1.h"

// Builds a small dialog that takes a whole-hour offset and, on its button, stores it in BmtOffset,
// shows the main window and closes itself. The main window's tick reads BmtOffset afresh, so a new
// value shows from the next second it displays.
TForm2* Form2 = nullptr;

TForm2::TForm2()
{
    SetName("Form2");
    SetCaption("BMT");
    SetClientSize(144, 111);
    SetPosition(Position::ScreenCenter);
    SetCloseByEscape(true);

    label1 = Designed(new TLabel(this, "Timedifference to BMT "), "label1", 10, 12, 111, 13);
    Label2 = Designed(new TLabel(this, "(Centraleurope +/- 0 hours)"), "Label2", 10, 30, 127, 13);
    Edit1 = Designed(new TEdit(this), "Edit1", 10, 48, 57, 21);
    Edit1->SetText("0");
    Edit1->SetTabOrder(0);
    Edit1->SetAccessibleName("Time difference to BMT", "Whole hours; Central Europe is 0");
    BitBtn1 = Designed(new TBitBtn(this), "BitBtn1", 10, 80, 75, 25);
    BitBtn1->SetTabOrder(1);
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    SetDefaultButton(BitBtn1);
    SetActiveControl(Edit1);
}

TForm2::~TForm2()
{
    // Cleared only when it points at this object, so destroying another instance leaves it intact;
    // the menu handler tests it before calling Show.
    if (Form2 == this) {
        Form2 = nullptr;
    }
}

void TForm2::BitBtn1Click()
{
    Application->Protect([this] {
        // Converted before anything is stored: a refused text leaves the offset and the windows as they were.
        BmtOffset = StrToInt(Edit1->Text());
        if (Form1) {
            Form1->Show();
        }
        if (Form2) {
            Form2->Close();
        }
    });
}

// Shares the other handler's path, so conversion still comes before storing.
void TForm2::Button1Click()
{
    BitBtn1Click();
}
