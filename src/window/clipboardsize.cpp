#include "clipboardsize.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>

#include <memory>
#include <poll.h>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The X11 name of a MIME format, as Qt's own clipboard asks for it.
QByteArray targetOf(const QString &format)
{
    if (format.startsWith(QLatin1String("text/plain")))
        return "UTF8_STRING";
    return format.toLatin1();
}

xcb_atom_t atom(xcb_connection_t *c, const QByteArray &name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_NONE);
}

// The owner's answer to our request: the SelectionNotify for our window,
// or nothing by the deadline.
Reply<xcb_selection_notify_event_t> awaitAnswer(xcb_connection_t *c, xcb_window_t window, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            Reply<xcb_selection_notify_event_t> notify(
                reinterpret_cast<xcb_selection_notify_event_t *>(event), &std::free);
            if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY && notify->requestor == window)
                return notify;
        }
        if (xcb_connection_has_error(c) || deadline.hasExpired())
            return {nullptr, &std::free};
        pollfd fd {xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, int(deadline.remainingTime()));
    }
}

} // namespace

ClipboardSize clipboardSize(const QString &format, int timeoutMs)
{
    // Only under X11, and never of ourselves: the window's thread, which
    // would have to answer, is the one waiting here.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display() || QGuiApplication::clipboard()->ownsClipboard())
        return {};
    // A connection of our own, so that the answer comes to us and not to
    // Qt's reader of events.
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(XDisplayString(x11->display()), &screenNumber), &xcb_disconnect);
    xcb_connection_t *c = connection.get();
    if (xcb_connection_has_error(c))
        return {};
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t property = atom(c, "TAVIK_CLIPBOARD_SIZE");
    const xcb_atom_t incremental = atom(c, "INCR");
    xcb_convert_selection(
        c, window, atom(c, "CLIPBOARD"), atom(c, targetOf(format)), property, XCB_CURRENT_TIME);
    xcb_flush(c);

    const Reply<xcb_selection_notify_event_t> answer = awaitAnswer(c, window, timeoutMs);
    if (!answer)
        return {xcb_connection_has_error(c) ? ClipboardSize::NotAsked : ClipboardSize::Silent, 0};
    if (answer->property == XCB_NONE)
        return {ClipboardSize::NotOffered, 0};
    // Only the length: the server keeps the bytes. A long text comes as
    // INCR, whose one value is the size, or a lower bound of it. The
    // property stays, so an incremental transfer never starts; the window
    // goes with the connection.
    const Reply<xcb_get_property_reply_t> head(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr),
        &std::free);
    if (!head)
        return {ClipboardSize::NotOffered, 0};
    if (head->type == incremental && head->format == 32 && xcb_get_property_value_length(head.get()) >= 4)
        return {ClipboardSize::Size, *static_cast<const uint32_t *>(xcb_get_property_value(head.get()))};
    return {ClipboardSize::Size, qint64(xcb_get_property_value_length(head.get())) + head->bytes_after};
}
