// A pointer for a Wayland compositor that has none: one virtual pointer
// (wlroots' virtual pointer protocol), kept on the seat for as long as this
// program runs, moved and clicked by commands on standard input, a line each:
//
//   move X Y WIDTH HEIGHT   to X, Y of a layout WIDTH x HEIGHT logical pixels
//   press | release         the left button
//   wheel NOTCHES           turn the wheel, positive towards the user
//   offers INTERFACE        whether the compositor offers that global
//
// Each command answers "ok" once the compositor has handled it; offers
// answers "yes" or "no".
#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

namespace {

// The protocol's two interfaces, as its XML describes them; the client side
// needs nothing but their names, versions and request signatures.
extern const wl_interface pointerInterface;
const wl_interface *createTypes[] = {&wl_seat_interface, &pointerInterface};
const wl_interface *noTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_message managerRequests[] = {
    {"create_virtual_pointer", "?on", createTypes},
    {"destroy", "", noTypes},
};
const wl_interface managerInterface = {"zwlr_virtual_pointer_manager_v1", 1, 2, managerRequests, 0, nullptr};
const wl_message pointerRequests[] = {
    {"motion", "uff", noTypes},
    {"motion_absolute", "uuuuu", noTypes},
    {"button", "uuu", noTypes},
    {"axis", "uuf", noTypes},
    {"frame", "", noTypes},
    {"axis_source", "u", noTypes},
    {"axis_stop", "uu", noTypes},
    {"axis_discrete", "uufi", noTypes},
    {"destroy", "", noTypes},
};
const wl_interface pointerInterface = {"zwlr_virtual_pointer_v1", 1, 9, pointerRequests, 0, nullptr};

enum Request : uint32_t {
    MotionAbsolute = 1,
    Button = 2,
    Axis = 3,
    Frame = 4,
    AxisSource = 5,
    AxisDiscrete = 7
};
constexpr uint32_t leftButton = 0x110; // BTN_LEFT

struct Globals {
    wl_seat *seat = nullptr;
    wl_proxy *manager = nullptr;
    std::set<std::string> offered; // every global's interface
};

void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto *g = static_cast<Globals *>(data);
    g->offered.insert(interface);
    if (!std::strcmp(interface, wl_seat_interface.name) && !g->seat)
        g->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (!std::strcmp(interface, managerInterface.name))
        g->manager = static_cast<wl_proxy *>(wl_registry_bind(registry, name, &managerInterface, 1));
}

void globalRemove(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registryListener = {global, globalRemove};

uint32_t now()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

int main()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::perror("virtual_pointer: cannot connect to the compositor");
        return 1;
    }
    Globals g;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &g);
    wl_display_roundtrip(display);
    if (!g.seat || !g.manager) {
        std::fputs("virtual_pointer: the compositor offers no seat or no virtual pointers\n", stderr);
        return 1;
    }
    wl_proxy *pointer = wl_proxy_marshal_flags(g.manager, 0, &pointerInterface, 1, 0, g.seat, nullptr);
    wl_display_roundtrip(display);
    std::cout << "ok" << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "move") {
            uint32_t x = 0, y = 0, width = 1, height = 1;
            in >> x >> y >> width >> height;
            wl_proxy_marshal_flags(pointer, MotionAbsolute, nullptr, 1, 0, now(), x, y, width, height);
        } else if (command == "press" || command == "release") {
            wl_proxy_marshal_flags(
                pointer, Button, nullptr, 1, 0, now(), leftButton, command == "press" ? 1u : 0u);
        } else if (command == "wheel") {
            int notches = 0;
            in >> notches;
            wl_proxy_marshal_flags(pointer, AxisSource, nullptr, 1, 0, 0u); // a wheel
            wl_proxy_marshal_flags(
                pointer, AxisDiscrete, nullptr, 1, 0, now(), 0u, wl_fixed_from_int(15 * notches), notches);
        } else if (command == "offers") {
            std::string interface;
            in >> interface;
            std::cout << (g.offered.count(interface) ? "yes" : "no") << std::endl;
            continue;
        } else {
            std::cout << "unknown command: " << line << std::endl;
            continue;
        }
        wl_proxy_marshal_flags(pointer, Frame, nullptr, 1, 0);
        if (wl_display_roundtrip(display) < 0) {
            std::perror("virtual_pointer: lost the compositor");
            return 1;
        }
        std::cout << "ok" << std::endl;
    }
    wl_display_disconnect(display);
    return 0;
}
