// SPDX-License-Identifier: MIT
#include "alloccounter.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

// glibc's own entry points: the replacements below forward to them, so the allocator itself stays
// the one every other process uses and the counts come for free.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
void __libc_free(void* pointer);
}

namespace {

AllocCounter::Counts g_local {};
// In FILE where TAVRIN_ALLOC_COUNTS names one, else in this process only.
AllocCounter::Counts* g_counts = &g_local;
std::atomic<bool> g_tracing { false };
std::atomic<bool> g_attributing { false };
// Where the program's own code lies: the main executable's load address, as dladdr reports it.
void* g_programBase = nullptr;

// Initial-exec TLS: in a preloaded library the general model may allocate on a thread's first access,
// from inside malloc.
__attribute__((tls_model("initial-exec"))) thread_local bool t_main = false;
// Set while the counter's own bookkeeping runs (a stack walk, a trace): what that allocates is not the
// program's.
__attribute__((tls_model("initial-exec"))) thread_local bool t_inside = false;

void add(std::uint64_t& counter)
{
    std::atomic_ref<std::uint64_t>(counter).fetch_add(1, std::memory_order_relaxed);
}

enum class Module { Runtime, Program, Library };

Module moduleOf(void* address, Dl_info& info)
{
    if (!dladdr(address, &info) || !info.dli_fname) {
        return Module::Library;
    }
    if (info.dli_fbase == g_programBase) {
        return Module::Program;
    }
    const char* name = std::strrchr(info.dli_fname, '/');
    name = name ? name + 1 : info.dli_fname;
    for (const char* runtime : { "libc.so", "libstdc++.so", "libgcc_s.so", "ld-linux", "libtavrin_allocpreload" }) {
        if (!std::strncmp(name, runtime, std::strlen(runtime))) {
            return Module::Runtime;
        }
    }
    return Module::Library;
}

bool isStringType(const Dl_info& info)
{
    return info.dli_sname
        && (!std::strncmp(info.dli_sname, "_ZN7QString", 11) || !std::strncmp(info.dli_sname, "_ZN10QByteArray", 15));
}

// Walks out from the allocating call: the first frame outside the runtimes tells who asked.
bool ownAllocation(void* caller)
{
    void* frames[64];
    const int depth = backtrace(frames, 64);
    int i = 0;
    while (i < depth && frames[i] != caller) {
        ++i;
    }
    if (i == depth) {
        i = 0;
    }
    Dl_info info {};
    Module module = Module::Runtime;
    for (; i < depth; ++i) {
        module = moduleOf(frames[i], info);
        if (module != Module::Runtime) {
            break;
        }
    }
    if (module != Module::Library) {
        return module == Module::Program;
    }
    // Inside a library: ours only when the library function our code called is a string type's.
    Dl_info called = info;
    for (++i; i < depth; ++i) {
        Dl_info next {};
        const Module outer = moduleOf(frames[i], next);
        if (outer == Module::Program) {
            return isStringType(called);
        }
        called = next;
    }
    return false;
}

void trace()
{
    void* frames[24];
    const int depth = backtrace(frames, 24);
    static const char separator[] = "--- allocation\n";
    [[maybe_unused]] const auto written = write(STDERR_FILENO, separator, sizeof separator - 1);
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
}

void counted(void* caller)
{
    if (t_inside) {
        return;
    }
    add(g_counts->mallocs);
    if (!t_main) {
        return;
    }
    add(g_counts->mainMallocs);
    const bool attributing = g_attributing.load(std::memory_order_relaxed);
    const bool tracing = g_tracing.load(std::memory_order_relaxed);
    if (!attributing && !tracing) {
        return;
    }
    t_inside = true;
    const bool own = attributing && ownAllocation(caller);
    if (own) {
        add(g_counts->ownMallocs);
    }
    // While attributing, only our own code's allocations are traced: the ones a tick should not make.
    if (tracing && (own || !attributing)) {
        trace();
    }
    t_inside = false;
}

void* newOrThrow(std::size_t size, void* caller)
{
    add(g_counts->news);
    counted(caller);
    if (void* pointer = __libc_malloc(size == 0 ? 1 : size)) {
        return pointer;
    }
    throw std::bad_alloc();
}

void* alignedNewOrThrow(std::size_t size, std::align_val_t alignment, void* caller)
{
    add(g_counts->news);
    counted(caller);
    if (void* pointer = __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size)) {
        return pointer;
    }
    throw std::bad_alloc();
}

// Runs first on the main thread, in a preloaded library before the program itself.
__attribute__((constructor(101))) void start()
{
    t_main = true;
    Dl_info info {};
    if (dladdr(reinterpret_cast<void*>(getauxval(AT_ENTRY)), &info)) {
        g_programBase = info.dli_fbase;
    }
    // The stack walker loads its unwinder on first use; better now than inside a measured tick.
    t_inside = true;
    void* frame[1];
    backtrace(frame, 1);
    t_inside = false;

    // A program run as it is has no measured ticks to arm the trace around: with TAVRIN_ALLOC_TRACE=2,
    // SIGUSR1 switches the trace on and off (not from the start: a stack walk at start-up can deadlock
    // with a thread that is loading a library).
    if (const char* trace = std::getenv("TAVRIN_ALLOC_TRACE"); trace && trace[0] == '2') {
        std::signal(SIGUSR1, [](int) {
            g_tracing.store(!g_tracing.load(std::memory_order_relaxed), std::memory_order_relaxed);
        });
    }
    const char* path = std::getenv("TAVRIN_ALLOC_COUNTS");
    if (!path || !*path) {
        return;
    }
    const int file = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) {
        return;
    }
    if (ftruncate(file, sizeof(AllocCounter::Counts)) == 0) {
        void* shared = mmap(nullptr, sizeof(AllocCounter::Counts), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        if (shared != MAP_FAILED) {
            auto* counts = static_cast<AllocCounter::Counts*>(shared);
            *counts = *g_counts;
            g_counts = counts;
        }
    }
    close(file);
}

} // namespace

namespace AllocCounter {

std::uint64_t news()
{
    return std::atomic_ref<std::uint64_t>(g_counts->news).load(std::memory_order_relaxed);
}

std::uint64_t mallocs()
{
    return std::atomic_ref<std::uint64_t>(g_counts->mallocs).load(std::memory_order_relaxed);
}

std::uint64_t mainMallocs()
{
    return std::atomic_ref<std::uint64_t>(g_counts->mainMallocs).load(std::memory_order_relaxed);
}

std::uint64_t ownMallocs()
{
    return std::atomic_ref<std::uint64_t>(g_counts->ownMallocs).load(std::memory_order_relaxed);
}

void setAttributing(bool on)
{
    g_attributing.store(on, std::memory_order_relaxed);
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

#define TAVRIN_CALLER __builtin_extract_return_addr(__builtin_return_address(0))

extern "C" {

void* malloc(std::size_t size) noexcept
{
    counted(TAVRIN_CALLER);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept
{
    counted(TAVRIN_CALLER);
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size) noexcept
{
    counted(TAVRIN_CALLER);
    return __libc_realloc(pointer, size);
}

void* reallocarray(void* pointer, std::size_t count, std::size_t size) noexcept
{
    counted(TAVRIN_CALLER);
    std::size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(pointer, total);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept
{
    counted(TAVRIN_CALLER);
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer) {
        return ENOMEM;
    }
    *result = pointer;
    return 0;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    counted(TAVRIN_CALLER);
    return __libc_memalign(alignment, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    counted(TAVRIN_CALLER);
    return __libc_memalign(alignment, size);
}

void* valloc(std::size_t size) noexcept
{
    counted(TAVRIN_CALLER);
    return __libc_valloc(size);
}

void* pvalloc(std::size_t size) noexcept
{
    counted(TAVRIN_CALLER);
    return __libc_pvalloc(size);
}

void free(void* pointer) noexcept
{
    __libc_free(pointer);
}

} // extern "C"

void* operator new(std::size_t size)
{
    return newOrThrow(size, TAVRIN_CALLER);
}

void* operator new[](std::size_t size)
{
    return newOrThrow(size, TAVRIN_CALLER);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    add(g_counts->news);
    counted(TAVRIN_CALLER);
    return __libc_malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    add(g_counts->news);
    counted(TAVRIN_CALLER);
    return __libc_malloc(size == 0 ? 1 : size);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return alignedNewOrThrow(size, alignment, TAVRIN_CALLER);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return alignedNewOrThrow(size, alignment, TAVRIN_CALLER);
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

void operator delete(void* pointer, std::align_val_t) noexcept
{
    __libc_free(pointer);
}

void operator delete[](void* pointer, std::align_val_t) noexcept
{
    __libc_free(pointer);
}

void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept
{
    __libc_free(pointer);
}

void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept
{
    __libc_free(pointer);
}
