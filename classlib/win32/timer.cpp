// SPDX-License-Identifier: MIT
// The timer on Win32: SetTimer on the application window, one id per timer. Modal loops (the error box,
// a menu) dispatch WM_TIMER too, so the clock keeps ticking behind them.
#include "ttimer.h"
#include "win32peer.h"

#include <map>

namespace {

std::map<UINT_PTR, TTimer*>& timers()
{
    static std::map<UINT_PTR, TTimer*> instance;
    return instance;
}

class Win32TimerPeer final : public TimerPeer
{
public:
    explicit Win32TimerPeer(TTimer& timer)
    {
        static UINT_PTR nextId = 1;
        m_id = nextId++;
        timers()[m_id] = &timer;
    }

    ~Win32TimerPeer() override
    {
        Stop();
        timers().erase(m_id);
    }

    void Start(int milliseconds) override
    {
        // The same id replaces a running count, so a new interval starts afresh.
        m_running = SetTimer(Win32::AppWindow(), m_id, static_cast<UINT>(milliseconds), nullptr) != 0;
    }

    void Stop() override
    {
        if (m_running) {
            KillTimer(Win32::AppWindow(), m_id);
            m_running = false;
        }
    }

private:
    UINT_PTR m_id = 0;
    bool m_running = false;
};

} // namespace

namespace Win32 {

void TimerFired(UINT_PTR id)
{
    const auto found = timers().find(id);
    if (found != timers().end()) {
        // The handler may stop, restart or delete the timer; nothing of it is touched afterwards.
        TTimer* timer = found->second;
        Guarded([timer] { timer->Timer(); });
    }
}

} // namespace Win32

namespace Backend {

std::unique_ptr<TimerPeer> CreateTimerPeer(TTimer& timer)
{
    return std::make_unique<Win32TimerPeer>(timer);
}

} // namespace Backend
