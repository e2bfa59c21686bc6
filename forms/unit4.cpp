// SPDX-License-Identifier: MIT
#include "unit4.h"

#include "localeformats.h"
#include "settings.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tmaskedit.h"

#include <QEvent>

TForm4* Form4 = nullptr;

namespace {

template<class Widget>
Widget* place(Widget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

} // namespace

TForm4::TForm4(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Bell"));
    setClientSize(273, 234);
    setPosition(Position::ScreenCenter);

    // The group box comes first so the radio buttons and fields, children of the window, lie over it.
    GroupBox1 = place(new QGroupBox(QStringLiteral("Ring the Bell"), this), "GroupBox1", 12, 12, 120, 105);
    RadioButton1 = place(new QRadioButton(this), "RadioButton1", 30, 42, 23, 17);
    RadioButton1->setChecked(true);
    MaskEdit1 = place(new TMaskEdit(this), "MaskEdit1", 52, 40, 50, 21);
    MaskEdit1->setEditMask(QStringLiteral("!90:00:00;1;_"));
    RadioButton2 = place(new QRadioButton(this), "RadioButton2", 30, 74, 21, 17);
    MaskEdit2 = place(new TMaskEdit(this), "MaskEdit2", 52, 70, 50, 21);
    MaskEdit2->setEditMask(QStringLiteral("@ 999;1;_"));
    // The radio buttons have no caption (the field beside each says what it is), so they are named here.
    RadioButton1->setAccessibleName(QStringLiteral("Ring at a clock time"));
    RadioButton2->setAccessibleName(QStringLiteral("Ring at an Internet Time beat"));
    MaskEdit1->setAccessibleName(QStringLiteral("Clock time"));
    MaskEdit2->setAccessibleName(QStringLiteral("Beat"));
    GroupBox2 = place(new QGroupBox(QStringLiteral("Bell"), this), "GroupBox2", 140, 12, 121, 105);
    RadioButton3 = place(new QRadioButton(QStringLiteral("on"), GroupBox2), "RadioButton3", 12, 26, 113, 17);
    RadioButton4 = place(new QRadioButton(QStringLiteral("off"), GroupBox2), "RadioButton4", 12, 64, 113, 17);
    RadioButton4->setChecked(true);
    Label1 = place(new QLabel(QStringLiteral("On Bell start"), this), "Label1", 12, 126, 57, 13);
    Edit1 = place(new TEdit(this), "Edit1", 12, 144, 217, 21);
    Edit1->setAccessibleName(QStringLiteral("On Bell start"));
    Edit1->setAccessibleDescription(QStringLiteral("File or program to open when the bell rings"));
    Label2
        = place(new QLabel(QStringLiteral("e.g. C:\\windows\\desktop\\morning.mp3"), this), "Label2", 12, 174, 185, 13);
    BitBtn1 = place(new TBitBtn(this), "BitBtn1", 12, 196, 71, 25);
    setDefaultButton(BitBtn1);

    setTabOrder(MaskEdit1, MaskEdit2);
    setTabOrder(MaskEdit2, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, RadioButton3);
    setTabOrder(RadioButton3, RadioButton4);
    setTabOrder(RadioButton4, Edit1);
    setTabOrder(Edit1, BitBtn1);
    MaskEdit1->setFocus();

    readTimeSeparator();
    connect(BitBtn1, &QPushButton::clicked, this, &TForm4::BitBtn1Click);
}

TForm4::~TForm4()
{
    if (Form4 == this) {
        Form4 = nullptr;
    }
}

void TForm4::readTimeSeparator()
{
    MaskEdit1->setTimeSeparator(QString::fromStdString(LongTimeFormatFromLocale(locale()).separator));
}

void TForm4::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        readTimeSeparator();
    }
    TForm::changeEvent(event);
}

void TForm4::BitBtn1Click()
{
    Application->Protect([this] {
        AlarmFile = Edit1->text().toLocal8Bit().toStdString();
        BellOn = RadioButton3->isChecked();
        AlarmTime = MaskEdit1->Text().toLocal8Bit().toStdString();
        // The three digit positions after "@ ", blanks included.
        AlarmBeat = MaskEdit2->Text().mid(2, 6).toLocal8Bit().toStdString();
        AlarmByBeat = RadioButton2->isChecked();
        if (Form4) {
            Form4->Close();
        }
    });
}
