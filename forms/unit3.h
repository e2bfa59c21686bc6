// SPDX-License-Identifier: MIT
// The About window: credits, the links to the project's pages and mail, and the sponsor's logo.
#pragma once

#include "tform.h"

#include <QLabel>

#include <string>
#include <vector>

class ExecPlatform;
class TBitBtn;

class TForm3 : public TForm
{
    Q_OBJECT

public:
    explicit TForm3(ExecPlatform& launcher, QWidget* parent = nullptr);
    ~TForm3() override;

    QLabel* label1;
    QLabel* Label11;
    QLabel* Label2;
    QLabel* Label8;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label7;
    QLabel* Label5;
    QLabel* Label6;
    TBitBtn* BitBtn1;
    QLabel* Label9;
    QLabel* Image1;
    QLabel* Label10;
    QLabel* Label12;

public slots:
    void Label6Click();
    void Label7Click();
    void Label8Click();
    void Label12Click();
    void Image1Click();
    void Label6MouseMove();
    void Label7MouseMove();
    void Label8MouseMove();
    void Label12MouseMove();
    void BitBtn1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A control that reacts to the pointer; a null mouseMove means it is never marked.
    struct Clickable
    {
        QWidget* control;
        void (TForm3::*click)();
        void (TForm3::*mouseMove)();
    };

    void openAddress(const std::string& address);
    void addClickable(QWidget* control, void (TForm3::*click)(), void (TForm3::*mouseMove)() = nullptr);

    ExecPlatform& m_launcher;
    std::vector<Clickable> m_clickables;
};

extern TForm3* Form3;
