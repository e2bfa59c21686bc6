// SPDX-License-Identifier: MIT
// A pie gauge: a disc that fills clockwise from 12 o'clock in whole percent of its range. Assistive
// technology sees a read-only range whose value is Progress in MinValue..MaxValue.
#pragma once

#include "tcontrol.h"

class TGauge : public TGraphicControl
{
public:
    explicit TGauge(TWinControl* parent);
    ~TGauge() override;

    void SetMinValue(int value);
    void SetMaxValue(int value);
    // Kept as given; only the drawing limits it to MinValue..MaxValue.
    int Progress() const;
    void SetProgress(int value);
    // The filled share in whole percent, 0..100. The control repaints only when this changes.
    int Percent() const;

    void Paint(TCanvas& canvas) override;
    TAccessibleInfo AccessibleInfo() const override;

private:
    void updatePercent();

    int m_minValue = 0;
    int m_maxValue = 100;
    int m_progress = 0;
    int m_percent = 0;
};
