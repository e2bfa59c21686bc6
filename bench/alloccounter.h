// SPDX-License-Identifier: MIT
// Counts heap allocations of the whole process, Qt's included: a benchmark binary that links
// alloccounter.cpp gets its malloc family and global operator new replaced by counting forwards.
#pragma once

#include <cstdint>

namespace AllocCounter {

// Calls of the global operator new (plain and array) since the start.
std::uint64_t news();
// Calls of malloc, calloc and realloc since the start; every operator new is one of these, and so
// is every QString or QByteArray buffer, which never passes through operator new.
std::uint64_t mallocs();

// While armed with TAVRIN_ALLOC_TRACE=1 in the environment, every allocation prints a backtrace to
// stderr: the quickest way to see which call in a tick allocates.
void setTracing(bool on);

} // namespace AllocCounter
