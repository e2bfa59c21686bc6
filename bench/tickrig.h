// SPDX-License-Identifier: MIT
// The clocks ticked by the bench one simulated second at a time: the main window driven by a fake clock,
// with a count of the paint events each of its widgets receives, and the bare Qt clock beside it. Both
// run on the platform QT_QPA_PLATFORM names: offscreen, where nothing is drawn for real, or xcb, where
// every tick is painted and flushed to the X server as on a desk.
#pragma once

#include "bareclock.h"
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

// A clock the bench ticks: one second later, then whatever the clock does about it.
class Ticker
{
public:
    virtual ~Ticker() = default;
    virtual void tick() = 0;
    virtual const PaintCounter& paints() const = 0;

    // Runs what a tick left to the event loop: the update requests it posted, so every repaint it asked
    // for happens now and, on a real display, reaches the server.
    static void flushPaints();
};

class TickRig final : public Ticker
{
public:
    enum class Mode { Digital, Analog };

    // shown: the window is shown, so ticks lead to real paints once flushPaints() runs.
    TickRig(Mode mode, bool shown);

    void tick() override;
    const PaintCounter& paints() const override;
    TForm1& form();

private:
    FakeTimeSource m_clock;
    FakeExecPlatform m_launcher;
    TForm1 m_form;
    PaintCounter m_paints;
};

class BareRig final : public Ticker
{
public:
    explicit BareRig(bool shown);

    void tick() override;
    const PaintCounter& paints() const override;

private:
    BareClock m_clock;
    QTime m_time { 12, 0, 0 };
    PaintCounter m_paints;
};

// For programs that host the rig: the offscreen platform unless the caller chose one, and error
// boxes turned into a fatal message, since nobody is there to close a modal box.
void PrepareRigEnvironment();
void PrepareRigApplication();
