// SPDX-License-Identifier: MIT
// The About window.
#pragma once

#include "tform.h"

class ExecPlatform;

class TForm3 : public TForm
{
    Q_OBJECT

public:
    explicit TForm3(ExecPlatform& launcher, QWidget* parent = nullptr);
    ~TForm3() override;

private:
    ExecPlatform& m_launcher;
};

extern TForm3* Form3;
