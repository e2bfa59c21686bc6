// SPDX-License-Identifier: MIT
#include "tickrig.h"

#include "qtpeer.h"
#include "settings.h"
#include "tapplication.h"
#include "ttimer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

PaintCounter::PaintCounter(QWidget* root)
{
    m_counts.emplace_back(root, 0);
    root->installEventFilter(this);
    for (QWidget* child : root->findChildren<QWidget*>()) {
        m_counts.emplace_back(child, 0);
        child->installEventFilter(this);
    }
}

int PaintCounter::count(const QWidget* widget) const
{
    for (const auto& [w, n] : m_counts) {
        if (w == widget) {
            return n;
        }
    }
    return 0;
}

int PaintCounter::total() const
{
    int sum = 0;
    for (const auto& entry : m_counts) {
        sum += entry.second;
    }
    return sum;
}

const std::vector<std::pair<const QWidget*, int>>& PaintCounter::table() const
{
    return m_counts;
}

bool PaintCounter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        for (auto& entry : m_counts) {
            if (entry.first == watched) {
                ++entry.second;
                break;
            }
        }
    }
    return false;
}

namespace {

// Expose and first paint belong to start-up, not to the ticks that follow.
void settle(QWidget* window)
{
    window->show();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

} // namespace

void Ticker::flushPaints()
{
    // On xcb the paint's image goes out to the server before this returns.
    QCoreApplication::processEvents();
}

TickRig::TickRig(Mode mode, bool shown) : m_form(m_clock, m_launcher), m_paints(QtWidget(&m_form))
{
    // The rig calls the tick itself, once per simulated second; the window's own timer would add a
    // tick of the same second now and then.
    m_form.Timer1->SetEnabled(false);
    if (mode == Mode::Analog) {
        m_form.Mode21Click();
    }
    if (shown) {
        m_form.Show();
        settle(QtWidget(&m_form));
    }
}

void TickRig::tick()
{
    m_clock.advanceSeconds(1);
    m_form.Timer1Timer();
}

TForm1& TickRig::form()
{
    return m_form;
}

const PaintCounter& TickRig::paints() const
{
    return m_paints;
}

BareRig::BareRig(bool shown) : m_paints(&m_clock.label())
{
    m_clock.show(m_time);
    if (shown) {
        settle(&m_clock.label());
    }
}

void BareRig::tick()
{
    m_time = m_time.addSecs(1);
    m_clock.show(m_time);
}

const PaintCounter& BareRig::paints() const
{
    return m_paints;
}

void PrepareRigEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

void PrepareRigApplication()
{
    ResetSharedSettings();
    TApplication::SetErrorBoxFunction([](const std::string& caption, const std::string& message) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), message.c_str());
        std::abort();
    });
}
