// SPDX-License-Identifier: MIT
// A timer on the event loop. Setting a new interval starts the count again, so a handler can re-aim the
// next event, as a clock tick locked to the second does; setting the same one leaves the count alone.
#pragma once

#include "tcomponent.h"

#include <memory>

class TimerPeer;

class TTimer : public TComponent
{
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    int Interval() const;
    void SetInterval(int milliseconds);
    bool Enabled() const;
    void SetEnabled(bool enabled);

    TNotifyEvent OnTimer;
    // Called by the backend when the interval has passed.
    void Timer();
    TimerPeer* Peer() const;

private:
    void update();

    std::unique_ptr<TimerPeer> m_peer;
    int m_interval = 1000;
    bool m_enabled = true;
};
