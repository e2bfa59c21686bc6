// SPDX-License-Identifier: MIT
#include "unit4.h"

#include "bell.h"
#include "formatsettings.h"
#include "settings.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tgroupbox.h"
#include "tlabel.h"
#include "tmaskedit.h"
#include "tradiobutton.h"
#include "unicode.h"

#include <initializer_list>

TForm4* Form4 = nullptr;

namespace {

// The three digit positions after "@ ", blanks included.
std::string beatDigits(const std::string& fieldText)
{
    const std::u32string beat = Utf8ToU32(fieldText);
    return U32ToUtf8(beat.size() > 2 ? beat.substr(2, 6) : std::u32string());
}

// An alarm no clock ever shows would arm the bell, show its dot and never ring: refused the way the time
// field's input check refuses, with the cursor where the alarm goes wrong, before anything is stored.
void refuseAlarmThatCannotRing(const TForm4& form)
{
    if (form.RadioButton2->Checked()) {
        if (!AlarmBeatPossible(beatDigits(form.MaskEdit2->Text()))) {
            form.MaskEdit2->RefuseAt(2);
        }
        return;
    }
    form.MaskEdit1->ValidateEdit();
    const int wrong = ImpossibleAlarmTimeAt(form.MaskEdit1->Text(), FormatSettings().LongTime.separator);
    if (wrong >= 0) {
        form.MaskEdit1->RefuseAt(wrong);
    }
}

} // namespace

TForm4::TForm4()
{
    SetName("Form4");
    SetCaption("Bell");
    SetClientSize(273, 234);
    SetPosition(Position::ScreenCenter);
    SetCloseByEscape(true);

    // The group box comes first so the radio buttons and fields, children of the window, lie over it.
    GroupBox1 = Designed(new TGroupBox(this, "Ring the Bell"), "GroupBox1", 12, 12, 120, 105);
    RadioButton1 = Designed(new TRadioButton(this), "RadioButton1", 30, 42, 23, 17);
    RadioButton1->SetChecked(true);
    MaskEdit1 = Designed(new TMaskEdit(this), "MaskEdit1", 52, 40, 50, 21);
    MaskEdit1->SetEditMask("!90:00:00;1;_");
    RadioButton2 = Designed(new TRadioButton(this), "RadioButton2", 30, 74, 21, 17);
    MaskEdit2 = Designed(new TMaskEdit(this), "MaskEdit2", 52, 70, 50, 21);
    MaskEdit2->SetEditMask("@ 999;1;_");
    // The radio buttons have no caption (the field beside each says what it is), so they are named here.
    RadioButton1->SetAccessibleName("Ring at a clock time");
    RadioButton2->SetAccessibleName("Ring at an Internet Time beat");
    MaskEdit1->SetAccessibleName("Clock time");
    MaskEdit2->SetAccessibleName("Beat");
    // Drawn over "Ring the Bell" without being inside it: assistive technology reads them as its members.
    for (TControl* member : std::initializer_list<TControl*> { RadioButton1, MaskEdit1, RadioButton2, MaskEdit2 }) {
        member->SetAccessibleGroup(GroupBox1);
    }
    GroupBox2 = Designed(new TGroupBox(this, "Bell"), "GroupBox2", 140, 12, 121, 105);
    RadioButton3 = Designed(new TRadioButton(GroupBox2, "on"), "RadioButton3", 12, 26, 113, 17);
    RadioButton4 = Designed(new TRadioButton(GroupBox2, "off"), "RadioButton4", 12, 64, 113, 17);
    RadioButton4->SetChecked(true);
    Label1 = Designed(new TLabel(this, "On Bell start"), "Label1", 12, 126, 57, 13);
    Edit1 = Designed(new TEdit(this), "Edit1", 12, 144, 217, 21);
    Edit1->SetAccessibleName("On Bell start", "File or program to open when the bell rings");
    Label2 = Designed(new TLabel(this, "e.g. C:\\windows\\desktop\\morning.mp3"), "Label2", 12, 174, 185, 13);
    BitBtn1 = Designed(new TBitBtn(this), "BitBtn1", 12, 196, 71, 25);
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    SetDefaultButton(BitBtn1);

    // The designed Tab order: the two fields, the checked button of each pair, the file, OK.
    MaskEdit1->SetTabOrder(0);
    MaskEdit2->SetTabOrder(1);
    RadioButton1->SetTabOrder(2);
    RadioButton2->SetTabOrder(3);
    GroupBox1->SetTabOrder(4);
    GroupBox2->SetTabOrder(5);
    RadioButton3->SetTabOrder(0);
    RadioButton4->SetTabOrder(1);
    Edit1->SetTabOrder(6);
    BitBtn1->SetTabOrder(7);
    SetActiveControl(MaskEdit1);
}

TForm4::~TForm4()
{
    if (Form4 == this) {
        Form4 = nullptr;
    }
}

void TForm4::BitBtn1Click()
{
    Application->Protect([this] {
        if (RadioButton3->Checked()) {
            refuseAlarmThatCannotRing(*this);
        }
        AlarmFile = Edit1->Text();
        BellOn = RadioButton3->Checked();
        AlarmTime = MaskEdit1->Text();
        AlarmBeat = beatDigits(MaskEdit2->Text());
        AlarmByBeat = RadioButton2->Checked();
        if (Form4) {
            Form4->Close();
        }
    });
}
