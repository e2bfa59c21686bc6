// SPDX-License-Identifier: MIT
// The main window ticked one simulated second at a time on the Win32 backend (under Wine), each tick's
// paint included, and the allocations our own code makes per steady tick: every std::string, std::wstring
// and std::function of ours is made through the program's operator new, counted here; the system's DLLs
// allocate from their own heaps and never pass through it. Prints key=value lines.
//
//   tavrin_ownallocs [--ticks N] [--warmup N]
#include "fakeexecplatform.h"
#include "faketimesource.h"
#include "tapplication.h"
#include "ttimer.h"
#include "unit1.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

std::uint64_t g_news = 0;

void* counted(std::size_t size)
{
    ++g_news;
    if (void* block = std::malloc(size ? size : 1)) {
        return block;
    }
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return counted(size);
}

void* operator new[](std::size_t size)
{
    return counted(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

int main(int argc, char** argv)
{
    int ticks = 600;
    int warmup = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--ticks")) {
            ticks = std::atoi(argv[i + 1]);
        } else if (!std::strcmp(argv[i], "--warmup")) {
            warmup = std::atoi(argv[i + 1]);
        }
    }
    if (ticks < 1) {
        ticks = 1;
    }
    TApplication application;
    if (!application.Initialize(argc, argv)) {
        return 1;
    }
    FakeTimeSource clock;
    FakeExecPlatform launcher;
    TForm1 form(clock, launcher);
    // The loop calls the tick itself, once per simulated second.
    form.Timer1->SetEnabled(false);
    form.Show();
    application.ProcessMessages();
    const auto tick = [&] {
        clock.advanceSeconds(1);
        form.Timer1Timer();
        application.ProcessMessages();
    };
    for (int i = 0; i < warmup; ++i) {
        tick();
    }
    const std::uint64_t before = g_news;
    for (int i = 0; i < ticks; ++i) {
        tick();
    }
    std::printf("ticks=%d\nown_new_per_tick=%.3f\n", ticks, double(g_news - before) / ticks);
    return 0;
}
