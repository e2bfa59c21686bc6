// SPDX-License-Identifier: MIT
// For the Win32 backend's tests: runs a check while a modal loop (a menu, a message box) holds the thread.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN 1
#endif
#include <windows.h>

#include <functional>
#include <utility>

// Runs `inside` every few milliseconds, from a thread timer the modal loop dispatches, while it lives.
class ModalProbe
{
public:
    explicit ModalProbe(std::function<void()> inside) : m_inside(std::move(inside))
    {
        s_current = this;
        m_id = SetTimer(nullptr, 0, 15, &ModalProbe::tick);
    }
    ~ModalProbe()
    {
        KillTimer(nullptr, m_id);
        s_current = nullptr;
    }
    ModalProbe(const ModalProbe&) = delete;
    ModalProbe& operator=(const ModalProbe&) = delete;

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (s_current) {
            s_current->m_inside();
        }
    }

    static inline ModalProbe* s_current = nullptr;
    std::function<void()> m_inside;
    UINT_PTR m_id = 0;
};
