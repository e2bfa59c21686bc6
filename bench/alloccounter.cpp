// SPDX-License-Identifier: MIT
#include "alloccounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <execinfo.h>
#include <unistd.h>

// glibc's own entry points: the replacements below forward to them, so the allocator itself stays
// the one every other process uses and the counts come for free.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<std::uint64_t> g_news { 0 };
std::atomic<std::uint64_t> g_mallocs { 0 };
std::atomic<bool> g_tracing { false };
// backtrace() itself allocates on its first use; that allocation must not trace again.
thread_local bool t_inTrace = false;

void counted()
{
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing.load(std::memory_order_relaxed) && !t_inTrace) {
        t_inTrace = true;
        void* frames[24];
        const int depth = backtrace(frames, 24);
        static const char separator[] = "--- allocation\n";
        [[maybe_unused]] const auto written = write(STDERR_FILENO, separator, sizeof separator - 1);
        backtrace_symbols_fd(frames, depth, STDERR_FILENO);
        t_inTrace = false;
    }
}

void* newOrThrow(std::size_t size)
{
    g_news.fetch_add(1, std::memory_order_relaxed);
    counted();
    if (void* pointer = __libc_malloc(size == 0 ? 1 : size)) {
        return pointer;
    }
    throw std::bad_alloc();
}

} // namespace

namespace AllocCounter {

std::uint64_t news()
{
    return g_news.load(std::memory_order_relaxed);
}

std::uint64_t mallocs()
{
    return g_mallocs.load(std::memory_order_relaxed);
}

void setTracing(bool on)
{
    // Read once: this is called around every measured tick, and getenv is not free.
    static const bool wanted = [] {
        const char* value = std::getenv("TAVRIN_ALLOC_TRACE");
        return value && value[0] == '1';
    }();
    g_tracing.store(on && wanted, std::memory_order_relaxed);
}

} // namespace AllocCounter

extern "C" {

void* malloc(std::size_t size) noexcept
{
    counted();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept
{
    counted();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size) noexcept
{
    counted();
    return __libc_realloc(pointer, size);
}

void free(void* pointer) noexcept
{
    __libc_free(pointer);
}

} // extern "C"

void* operator new(std::size_t size)
{
    return newOrThrow(size);
}

void* operator new[](std::size_t size)
{
    return newOrThrow(size);
}

void operator delete(void* pointer) noexcept
{
    __libc_free(pointer);
}

void operator delete[](void* pointer) noexcept
{
    __libc_free(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    __libc_free(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept
{
    __libc_free(pointer);
}
