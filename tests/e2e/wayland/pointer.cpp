// SPDX-License-Identifier: MIT
// A pointer for end-to-end tests under a wlroots compositor whose headless seat has none: a client of the
// virtual-pointer protocol. Usage: tavrin_wlpointer WIDTH HEIGHT (the screen, in logical pixels), then one
// command a line on standard input:
//   move X Y        the pointer to X, Y on the screen
//   press B         button B down (1 left, 2 middle, 3 right)
//   release B       button B up
// "ready" once the pointer exists, then "ok" after each command, once the compositor has handled it. The
// pointer lives as long as the program: the seat keeps its pointer, and clients their wl_pointer, between
// commands.
#include "virtual-pointer-protocol.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

zwlr_virtual_pointer_manager_v1* manager = nullptr;

void announced(void* /*data*/, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t /*version*/)
{
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

void withdrawn(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/)
{
}

const wl_registry_listener registryListener { announced, withdrawn };

// Event times are milliseconds on a clock of the sender's choosing; only their order matters.
std::uint32_t now()
{
    timespec time {};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<std::uint32_t>(time.tv_sec * 1000 + time.tv_nsec / 1000000);
}

std::uint32_t linuxButton(int button)
{
    switch (button) {
    case 2:
        return 0x112; // BTN_MIDDLE
    case 3:
        return 0x111; // BTN_RIGHT
    default:
        return 0x110; // BTN_LEFT
    }
}

} // namespace

int main(int argc, char** argv)
{
    unsigned width = 0;
    unsigned height = 0;
    if (argc != 3 || std::sscanf(argv[1], "%u", &width) != 1 || std::sscanf(argv[2], "%u", &height) != 1 || width == 0
        || height == 0) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT, then commands on standard input\n", argv[0]);
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (!manager) {
        std::fprintf(stderr, "the compositor offers no virtual pointer\n");
        wl_display_disconnect(display);
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, nullptr);
    int status = wl_display_roundtrip(display) < 0 ? 1 : 0;
    if (status == 0) {
        std::puts("ready");
        std::fflush(stdout);
    }

    char line[128];
    while (status == 0 && std::fgets(line, sizeof line, stdin)) {
        char verb[16] = {};
        unsigned x = 0;
        unsigned y = 0;
        int button = 0;
        if (std::sscanf(line, "move %u %u", &x, &y) == 2) {
            zwlr_virtual_pointer_v1_motion_absolute(pointer, now(), x, y, width, height);
        } else if (std::sscanf(line, "%15s %d", verb, &button) == 2
                   && (std::strcmp(verb, "press") == 0 || std::strcmp(verb, "release") == 0)) {
            zwlr_virtual_pointer_v1_button(pointer, now(), linuxButton(button), std::strcmp(verb, "press") == 0);
        } else {
            std::fprintf(stderr, "unknown command: %s", line);
            status = 2;
            break;
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        // The round trip returns once the compositor has read the events and sent what they caused.
        if (wl_display_roundtrip(display) < 0) {
            status = 1;
            break;
        }
        std::puts("ok");
        std::fflush(stdout);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(manager);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return status;
}
