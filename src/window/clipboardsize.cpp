#include "clipboardsize.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>

#include <functional>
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

// The first event for our window that passes the test, or nothing by the
// deadline.
Reply<xcb_generic_event_t> awaitEvent(xcb_connection_t *c, const QDeadlineTimer &deadline,
    const std::function<bool(const xcb_generic_event_t *)> &wanted)
{
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            Reply<xcb_generic_event_t> owned(event, &std::free);
            if (wanted(event))
                return owned;
        }
        if (xcb_connection_has_error(c) || deadline.hasExpired())
            return {nullptr, &std::free};
        pollfd fd {xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, int(deadline.remainingTime()));
    }
}

} // namespace

ClipboardSize clipboardSize(const QString &format, qint64 limit, int timeoutMs)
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
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE; // for the chunks of a long text
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t property = atom(c, "TAVIK_CLIPBOARD_SIZE");
    const xcb_atom_t incremental = atom(c, "INCR");
    xcb_convert_selection(
        c, window, atom(c, "CLIPBOARD"), atom(c, targetOf(format)), property, XCB_CURRENT_TIME);
    xcb_flush(c);

    QDeadlineTimer deadline(timeoutMs);
    const Reply<xcb_generic_event_t> answer = awaitEvent(c, deadline, [&](const xcb_generic_event_t *e) {
        return (e->response_type & 0x7f) == XCB_SELECTION_NOTIFY
            && reinterpret_cast<const xcb_selection_notify_event_t *>(e)->requestor == window;
    });
    if (!answer)
        return {xcb_connection_has_error(c) ? ClipboardSize::NotAsked : ClipboardSize::Silent, 0};
    if (reinterpret_cast<const xcb_selection_notify_event_t *>(answer.get())->property == XCB_NONE)
        return {ClipboardSize::NotOffered, 0};
    // Only the length: the server keeps the bytes. A long text comes as
    // INCR, whose one value is the size, or a lower bound of it; the
    // property stays, so that its transfer never starts.
    const auto get = [&](bool remove, uint32_t longs) {
        return Reply<xcb_get_property_reply_t>(
            xcb_get_property_reply(c,
                xcb_get_property(c, remove, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, longs), nullptr),
            &std::free);
    };
    const Reply<xcb_get_property_reply_t> head = get(false, 1);
    if (!head)
        return {ClipboardSize::NotOffered, 0};
    if (head->type != incremental)
        return {ClipboardSize::Size, qint64(xcb_get_property_value_length(head.get())) + head->bytes_after};
    if (head->format == 32 && xcb_get_property_value_length(head.get()) >= 4)
        return {ClipboardSize::Size, *static_cast<const uint32_t *>(xcb_get_property_value(head.get()))};
    // INCR without a size (xclip's way): the chunks are taken and counted,
    // each dropped as it comes, until the text ends or passes the limit.
    qint64 bytes = 0;
    xcb_delete_property(c, window, property); // asks for the first chunk
    xcb_flush(c);
    while (bytes <= limit) {
        deadline.setRemainingTime(timeoutMs);
        const Reply<xcb_generic_event_t> chunk = awaitEvent(c, deadline, [&](const xcb_generic_event_t *e) {
            const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(e);
            return (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && p->window == window
                && p->atom == property && p->state == XCB_PROPERTY_NEW_VALUE;
        });
        if (!chunk)
            return {ClipboardSize::Silent, 0};
        // Read whole and deleted, which asks for the next.
        const Reply<xcb_get_property_reply_t> part = get(true, UINT32_MAX / 4);
        xcb_flush(c);
        const int length = part ? xcb_get_property_value_length(part.get()) : 0;
        if (length == 0)
            break; // the text's end
        bytes += length;
    }
    return {ClipboardSize::Size, bytes};
}
