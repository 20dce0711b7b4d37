// Takes the CLIPBOARD selection and offers a text of SIZE bytes ('o's) as
// UTF8_STRING, announced as INCR with its size (or, after --no-size, with
// none, as xclip announces it) and sent in chunks of 64 KiB when the
// requestor asks for them, as programs send long texts. Prints "ready" once
// it owns the clipboard, "asked TARGET" for each request, "transfer" the
// first time a requestor starts taking the chunks and "chunk" for each one
// sent; then waits to be killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

namespace {

int ignoreErrors(Display *, XErrorEvent *)
{
    // A requestor's window may be gone before its transfer ends.
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2 && !(argc == 3 && std::string(argv[2]) == "--no-size")) {
        std::fprintf(stderr, "usage: large_owner SIZE [--no-size]\n");
        return 2;
    }
    const long size = std::atol(argv[1]);
    const bool sized = argc == 2;
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "large_owner: no X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != window) {
        std::fprintf(stderr, "large_owner: could not take the clipboard\n");
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);

    const std::string chunk(64 * 1024, 'o');
    // Bytes still to send, by requestor and property.
    std::map<std::pair<Window, Atom>, long> pending;
    bool told = false;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            const XSelectionRequestEvent &request = event.xselectionrequest;
            char *name = XGetAtomName(display, request.target);
            std::printf("asked %s\n", name ? name : "?");
            std::fflush(stdout);
            XFree(name);
            XSelectionEvent answer {};
            answer.type = SelectionNotify;
            answer.requestor = request.requestor;
            answer.selection = request.selection;
            answer.target = request.target;
            answer.time = request.time;
            answer.property = request.property;
            if (request.target == targets) {
                const Atom offered[] = {targets, utf8};
                XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(offered), 2);
            } else if (request.target == utf8) {
                XSelectInput(display, request.requestor, PropertyChangeMask);
                const long announced = size;
                XChangeProperty(display, request.requestor, request.property, incr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&announced), sized ? 1 : 0);
                pending[{request.requestor, request.property}] = size;
            } else {
                answer.property = None;
            }
            XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&answer));
            XFlush(display);
        } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
            const auto at = pending.find({event.xproperty.window, event.xproperty.atom});
            if (at == pending.end())
                continue;
            if (!told) {
                std::puts("transfer");
                std::fflush(stdout);
                told = true;
            }
            // The next chunk, and after the last an empty one.
            const long n = std::min<long>(at->second, long(chunk.size()));
            if (n > 0) {
                std::puts("chunk");
                std::fflush(stdout);
            }
            XChangeProperty(display, at->first.first, at->first.second, utf8, 8, PropModeReplace,
                reinterpret_cast<const unsigned char *>(chunk.data()), int(n));
            if (n == 0)
                pending.erase(at);
            else
                at->second -= n;
            XFlush(display);
        }
    }
}
