// SPDX-License-Identifier: MIT
// The About window: credits, the links to the project's pages and mail, and the sponsor's logo.
#pragma once

#include "tform.h"

#include <string>

class ExecPlatform;
class TBitBtn;
class TImage;
class TLabel;

class TForm3 : public TForm
{
public:
    explicit TForm3(ExecPlatform& launcher);
    ~TForm3() override;

    TLabel* label1;
    TLabel* Label11;
    TLabel* Label2;
    TLabel* Label8;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label7;
    TLabel* Label5;
    TLabel* Label6;
    TBitBtn* BitBtn1;
    TLabel* Label9;
    TImage* Image1;
    TLabel* Label10;
    TLabel* Label12;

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

    // Where each link leads (UTF-8): the page on Internet Time, the mail, the home page, the sponsor.
    static const std::string InternetTimeAddress;
    static const std::string MailAddress;
    static const std::string HomepageAddress;
    static const std::string SponsorAddress;

private:
    void openAddress(const std::string& address);

    ExecPlatform& m_launcher;
};

extern TForm3* Form3;
