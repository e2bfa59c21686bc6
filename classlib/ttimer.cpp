// SPDX-License-Identifier: MIT
#include "ttimer.h"

#include "backend.h"

#include <algorithm>

// Turns an interval and an on/off flag into Start and Stop calls on a platform peer, with both
// setters going through update.
TimerPeer::~TimerPeer() = default;

TTimer::TTimer(TComponent* owner) : TComponent(owner), m_peer(Backend::CreateTimerPeer(*this))
{
    // Must wait for the body: m_peer is initialized before m_interval and m_enabled. Their
    // defaults start the timer at once, with 1000.
    update();
}

TTimer::~TTimer() = default;

int TTimer::Interval() const
{
    return m_interval;
}

void TTimer::SetInterval(int milliseconds)
{
    // A negative interval counts as zero: -5 becomes 0, and update stops the timer.
    milliseconds = std::max(0, milliseconds);
    if (milliseconds == m_interval) {
        return;
    }
    m_interval = milliseconds;
    update();
}

bool TTimer::Enabled() const
{
    return m_enabled;
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled != m_enabled) {
        m_enabled = enabled;
        update();
    }
}

void TTimer::update()
{
    // A zero interval stops the timer rather than spinning the event loop.
    if (m_enabled && m_interval > 0) {
        m_peer->Start(m_interval);
    } else {
        m_peer->Stop();
    }
}

TimerPeer* TTimer::Peer() const
{
    return m_peer.get();
}

void TTimer::Timer()
{
    Fire(OnTimer);
}
