// Asks an X window whether its program answers, as a window manager does:
// a _NET_WM_PING message, whose answer the program sends back to the root
// window. Prints the milliseconds until the answer, or fails after
// TIMEOUT milliseconds (20000 unless told).
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>

int main(int argc, char *argv[])
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: wm_ping WINDOW-ID [TIMEOUT]\n");
        return 2;
    }
    const long timeout = argc == 3 ? std::atol(argv[2]) : 20000;
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "wm_ping: no X display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const Window window = std::strtoul(argv[1], nullptr, 0);
    // Where the answer comes, whichever of the two masks it is sent with.
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = 4711; // the time stamp, which the answer carries back
    event.xclient.data.l[2] = static_cast<long>(window);
    const auto start = std::chrono::steady_clock::now();
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    for (;;) {
        while (XPending(display)) {
            XEvent answer;
            XNextEvent(display, &answer);
            if (answer.type == ClientMessage && answer.xclient.message_type == protocols
                && static_cast<Atom>(answer.xclient.data.l[0]) == ping && answer.xclient.data.l[1] == 4711) {
                const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - start);
                std::printf("%lld\n", static_cast<long long>(took.count()));
                XCloseDisplay(display);
                return 0;
            }
        }
        const auto spent
            = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (spent.count() >= timeout) {
            std::fprintf(stderr, "wm_ping: no answer in %ld ms\n", timeout);
            XCloseDisplay(display);
            return 1;
        }
        pollfd fd {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 100);
    }
}
