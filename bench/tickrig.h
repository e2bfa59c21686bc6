// SPDX-License-Identifier: MIT
// The main window on the offscreen platform, driven by a fake clock one second per tick, with a
// count of the paint events each of its widgets receives.
#pragma once

#include "fakeexecplatform.h"
#include "faketimesource.h"
#include "unit1.h"

#include <QObject>

#include <utility>
#include <vector>

class QWidget;

// Counts QEvent::Paint per widget. The table is filled once up front, so counting never allocates
// and never shows up in the allocation figures it sits next to.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* root);

    int count(const QWidget* widget) const;
    int total() const;
    const std::vector<std::pair<const QWidget*, int>>& table() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<std::pair<const QWidget*, int>> m_counts;
};

class TickRig
{
public:
    enum class Mode { Digital, Analog };

    // shown: the window is shown, so ticks lead to real paints once flushPaints() runs.
    TickRig(Mode mode, bool shown);

    // One second later on the clock, then the tick.
    void tick();
    // Delivers the update requests a tick posted, so every repaint it asked for happens now.
    static void flushPaints();

    TForm1& form();
    const PaintCounter& paints() const;

private:
    FakeTimeSource m_clock;
    FakeExecPlatform m_launcher;
    TForm1 m_form;
    PaintCounter m_paints;
};

// For programs that host the rig: the offscreen platform unless the caller chose one, and error
// boxes turned into a fatal message, since nobody is there to close a modal box.
void PrepareRigEnvironment();
void PrepareRigApplication();
