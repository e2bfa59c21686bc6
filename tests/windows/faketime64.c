// SPDX-License-Identifier: MIT
// The end-to-end tests' fake clock for 32-bit Wine, preloaded into its loader (LD_PRELOAD). Debian 12
// builds its i386 Wine with a 64-bit time_t, so Wine reads the time through the C library's *64 entry
// points (__clock_gettime64, __gettimeofday64, __time64), which libfaketime 0.9.10 does not replace: under
// it the program runs on the real clock. This library replaces those, for the one setting the tests use:
// FAKETIME="@YYYY-MM-DD hh:mm:ss" (UTC) puts the wall clock at that instant when the process starts, from
// where it runs on at the real pace. Monotonic clocks keep the real time, as timers need.
// Built with -D_TIME_BITS=64, so time_t, struct timespec and struct timeval are the 64-bit ones.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>

// Our definitions under the C library's own names; the headers map the plain names to these.
int fake_clock_gettime64(clockid_t clock, struct timespec* now) __asm__("__clock_gettime64");
int fake_gettimeofday64(struct timeval* now, void* zone) __asm__("__gettimeofday64");
time_t fake_time64(time_t* now) __asm__("__time64");

typedef int (*clock_gettime_fn)(clockid_t, struct timespec*);
static clock_gettime_fn real_clock_gettime;
static int64_t offset_ns; // fake minus real wall clock

static int64_t nanoseconds(const struct timespec* t)
{
    return (int64_t)t->tv_sec * 1000000000 + t->tv_nsec;
}

__attribute__((constructor)) static void start(void)
{
    real_clock_gettime = (clock_gettime_fn)dlsym(RTLD_NEXT, "__clock_gettime64");
    const char* setting = getenv("FAKETIME");
    struct tm start = { 0 };
    struct timespec now;
    if (!real_clock_gettime || !setting || setting[0] != '@') {
        return;
    }
    if (sscanf(setting + 1, "%d-%d-%d %d:%d:%d", &start.tm_year, &start.tm_mon, &start.tm_mday, &start.tm_hour,
               &start.tm_min, &start.tm_sec)
            != 6
        || real_clock_gettime(CLOCK_REALTIME, &now) != 0) {
        fprintf(stderr, "faketime64: FAKETIME=%s is not @YYYY-MM-DD hh:mm:ss; the clock stays real\n", setting);
        return;
    }
    start.tm_year -= 1900;
    start.tm_mon -= 1;
    offset_ns = (int64_t)timegm(&start) * 1000000000 - nanoseconds(&now);
}

int fake_clock_gettime64(clockid_t clock, struct timespec* now)
{
    if (!real_clock_gettime) {
        real_clock_gettime = (clock_gettime_fn)dlsym(RTLD_NEXT, "__clock_gettime64");
    }
    const int status = real_clock_gettime(clock, now);
    if (status == 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE)) {
        const int64_t fake = nanoseconds(now) + offset_ns;
        now->tv_sec = fake / 1000000000;
        now->tv_nsec = fake % 1000000000;
    }
    return status;
}

int fake_gettimeofday64(struct timeval* now, void* zone)
{
    struct timespec exact;
    (void)zone; // obsolete; the C library ignores it too
    const int status = fake_clock_gettime64(CLOCK_REALTIME, &exact);
    if (status == 0 && now) {
        now->tv_sec = exact.tv_sec;
        now->tv_usec = exact.tv_nsec / 1000;
    }
    return status;
}

time_t fake_time64(time_t* now)
{
    struct timespec exact;
    const time_t seconds = fake_clock_gettime64(CLOCK_REALTIME, &exact) == 0 ? exact.tv_sec : (time_t)-1;
    if (now) {
        *now = seconds;
    }
    return seconds;
}
