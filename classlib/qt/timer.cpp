// SPDX-License-Identifier: MIT
// The timer on Qt: a precise timer, since a coarse one may fire up to 5 % early and show a second before
// it has begun.
#include "qtpeer.h"
#include "ttimer.h"

#include <QTimer>

namespace {

class QtTimerPeer final : public TimerPeer
{
public:
    explicit QtTimerPeer(TTimer& timer)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [&timer] { timer.Timer(); });
    }

    void Start(int milliseconds) override
    {
        m_timer.start(milliseconds);
    }

    void Stop() override
    {
        m_timer.stop();
    }

    QTimer m_timer;
};

} // namespace

QTimer* QtTimerOf(const TTimer* timer)
{
    auto* peer = timer ? dynamic_cast<QtTimerPeer*>(timer->Peer()) : nullptr;
    return peer ? &peer->m_timer : nullptr;
}

namespace Backend {

std::unique_ptr<TimerPeer> CreateTimerPeer(TTimer& timer)
{
    return std::make_unique<QtTimerPeer>(timer);
}

} // namespace Backend
