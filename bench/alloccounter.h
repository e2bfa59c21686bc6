// SPDX-License-Identifier: MIT
// Counts heap allocations of the whole process, Qt's included: a benchmark binary that links
// alloccounter.cpp gets the malloc family (the aligned calls too) and the global operator new replaced
// by counting forwards. Built as a preloaded library as well, for programs that are run as they are (the
// bare Qt clock, the clock itself): with TAVRIN_ALLOC_COUNTS=FILE in the environment the counts are kept
// in FILE, where another process reads them while the program runs (see Counts).
#pragma once

#include <cstdint>

namespace AllocCounter {

// What FILE holds: native 64-bit counters in this order, updated as the program allocates.
struct Counts
{
    // Every call of the malloc family (malloc, calloc, realloc, reallocarray, posix_memalign,
    // aligned_alloc, memalign, valloc, pvalloc) on any thread; every operator new is one of these, and so
    // is every QString or QByteArray buffer, which never passes through operator new.
    std::uint64_t mallocs;
    // The same, on the main thread only: the thread that draws, and the one a tick runs on.
    std::uint64_t mainMallocs;
    // Calls of the global operator new (all forms), any thread.
    std::uint64_t news;
    // Main-thread allocations made while attributing (setAttributing) that our own code made: see
    // setAttributing for what counts as ours.
    std::uint64_t ownMallocs;
};

std::uint64_t news();
std::uint64_t mallocs();
std::uint64_t mainMallocs();
std::uint64_t ownMallocs();

// While on, every main-thread allocation is traced back to who asked for it, and counted in ownMallocs
// when that is our own code: the first caller outside the C and C++ runtimes is this program rather
// than a shared library, or it is a library's string type (QString, QByteArray) that our code called
// directly, since a text converted for the toolkit is our choice to allocate. Costs a stack walk per
// allocation: for measured ticks only.
void setAttributing(bool on);

// While on and TAVRIN_ALLOC_TRACE=1 is in the environment, every main-thread allocation (while
// attributing, every one of our own code's) prints a backtrace to stderr: the quickest way to see which
// call in a tick allocates.
void setTracing(bool on);

} // namespace AllocCounter
