// SPDX-License-Identifier: MIT
// The X side of the side-by-side run, watched from the server so every client is measured alike.
//
//   tavrin_xprobe launch LOG -- COMMAND [ARG...]
//       Starts COMMAND (output to LOG) and waits for its first top-level window to be mapped.
//       Prints "PID WINDOW MS", MS from fork to the MapNotify. The program is left running.
//   tavrin_xprobe damage SECONDS WINDOW...
//       Watches the windows' damage (what their clients draw) for SECONDS and prints one line per
//       window: "WINDOW REPAINTS RECTANGLES PIXELS". Drawing closer than 100 ms to the previous
//       drawing counts as the same repaint, so a repaint is one flush of a frame, whatever the
//       number of requests it took.
#include <xcb/xcb.h>
#ifdef TAVRIN_HAVE_XCB_DAMAGE
#include <xcb/damage.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto LaunchTimeout = std::chrono::seconds(30);
constexpr auto RepaintGap = std::chrono::milliseconds(100);

int usage(const char* self)
{
    std::fprintf(stderr, "usage: %s launch LOG -- COMMAND [ARG...]\n       %s damage SECONDS WINDOW...\n", self, self);
    return 2;
}

xcb_connection_t* connectOrDie(xcb_screen_t*& screen)
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "xprobe: cannot open display\n");
        std::exit(1);
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i) {
        xcb_screen_next(&it);
    }
    screen = it.data;
    return connection;
}

// Waits for the next event until the deadline; nullptr on timeout. The caller frees the event.
xcb_generic_event_t* nextEvent(xcb_connection_t* connection, Clock::time_point deadline, int pollCapMs)
{
    for (;;) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            return event;
        }
        if (xcb_connection_has_error(connection)) {
            return nullptr;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return nullptr;
        }
        pollfd fd { xcb_get_file_descriptor(connection), POLLIN, 0 };
        const int wait = static_cast<int>(left < pollCapMs ? left : pollCapMs);
        if (poll(&fd, 1, wait) == 0 && pollCapMs < left) {
            return nullptr; // the cap elapsed first: let the caller look around
        }
    }
}

int launch(int argc, char** argv)
{
    if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
        return usage(argv[0]);
    }
    xcb_screen_t* screen = nullptr;
    xcb_connection_t* connection = connectOrDie(screen);
    // Without a window manager a top-level map is a MapNotify on the root for anyone listening.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    // A round trip, so the selection is in force before the program can map anything.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const auto started = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("xprobe: fork");
        return 1;
    }
    if (pid == 0) {
        const int log = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        close(xcb_get_file_descriptor(connection));
        execvp(argv[4], argv + 4);
        std::fprintf(stderr, "xprobe: cannot run %s: %s\n", argv[4], std::strerror(errno));
        _exit(127);
    }

    const auto deadline = started + LaunchTimeout;
    for (;;) {
        // Looked at at least every 100 ms, so a program that dies before mapping fails fast.
        xcb_generic_event_t* event = nextEvent(connection, deadline, 100);
        if (!event) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                std::fprintf(stderr, "xprobe: %s ended before mapping a window\n", argv[4]);
                return 1;
            }
            if (Clock::now() >= deadline || xcb_connection_has_error(connection)) {
                std::fprintf(stderr, "xprobe: no window from %s\n", argv[4]);
                return 1;
            }
            continue;
        }
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (mapped && map->event == screen->root && !map->override_redirect) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            std::printf("%d %u %.1f\n", int(pid), unsigned(map->window), ms);
            std::free(event);
            xcb_disconnect(connection);
            return 0;
        }
        std::free(event);
    }
}

#ifdef TAVRIN_HAVE_XCB_DAMAGE
struct Watched
{
    xcb_window_t window = 0;
    long repaints = 0;
    long rectangles = 0;
    long long pixels = 0;
    Clock::time_point last {};
};

int damage(int argc, char** argv)
{
    if (argc < 4) {
        return usage(argv[0]);
    }
    const double seconds = std::atof(argv[2]);
    std::vector<Watched> watched;
    for (int i = 3; i < argc; ++i) {
        watched.push_back({ static_cast<xcb_window_t>(std::strtoul(argv[i], nullptr, 0)) });
    }
    xcb_screen_t* screen = nullptr;
    xcb_connection_t* connection = connectOrDie(screen);
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!extension || !extension->present) {
        std::fprintf(stderr, "xprobe: the server has no DAMAGE extension\n");
        return 3;
    }
    std::free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));
    // Raw rectangles: one event per drawing request, none lost to the server's merging.
    for (const Watched& w : watched) {
        xcb_damage_create(connection, xcb_generate_id(connection), w.window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    }
    xcb_flush(connection);

    const auto deadline
        = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const int notify = extension->first_event + XCB_DAMAGE_NOTIFY;
    while (xcb_generic_event_t* event = nextEvent(connection, deadline, 1 << 30)) {
        if ((event->response_type & 0x7f) == notify) {
            const auto* damaged = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            const auto now = Clock::now();
            for (Watched& w : watched) {
                if (w.window != damaged->drawable) {
                    continue;
                }
                if (w.repaints == 0 || now - w.last > RepaintGap) {
                    ++w.repaints;
                }
                w.last = now;
                ++w.rectangles;
                w.pixels += static_cast<long long>(damaged->area.width) * damaged->area.height;
            }
        }
        std::free(event); // errors for windows that went away are ignored
    }
    for (const Watched& w : watched) {
        std::printf("%u %ld %ld %lld\n", unsigned(w.window), w.repaints, w.rectangles, w.pixels);
    }
    xcb_disconnect(connection);
    return 0;
}
#else
int damage(int, char**)
{
    std::fprintf(stderr, "xprobe: built without xcb-damage\n");
    return 3;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && !std::strcmp(argv[1], "launch")) {
        return launch(argc, argv);
    }
    if (argc >= 2 && !std::strcmp(argv[1], "damage")) {
        return damage(argc, argv);
    }
    return usage(argv[0]);
}
