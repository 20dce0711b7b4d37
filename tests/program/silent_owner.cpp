// Takes the CLIPBOARD selection and never answers a request for it, as a
// program that hangs while it holds the clipboard. Prints "ready" once it
// owns it, then the target of each request as it comes, a line each, and
// waits to be killed.
#include <X11/Xlib.h>

#include <cstdio>

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "silent_owner: no X display\n");
        return 1;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != window) {
        std::fprintf(stderr, "silent_owner: could not take the clipboard\n");
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    // SelectionRequest events come, and are never answered.
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest)
            continue;
        char *target = XGetAtomName(display, event.xselectionrequest.target);
        std::printf("asked for %s\n", target ? target : "?");
        std::fflush(stdout);
        XFree(target);
    }
}
