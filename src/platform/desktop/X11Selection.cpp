// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/X11Selection.h"

#include <QString>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

template <class T> using Owned = std::unique_ptr<T, decltype(&std::free)>;

struct Connection {
    xcb_connection_t* c = nullptr;
    ~Connection() {
        if (c)
            xcb_disconnect(c);
    }
};

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The next event of `type` (SelectionNotify, PropertyNotify), or null when
// `deadline` passes first or the connection breaks.
Owned<xcb_generic_event_t> WaitFor(xcb_connection_t* c, std::uint8_t type,
                                   Clock::time_point deadline) {
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            Owned<xcb_generic_event_t> owned(event, &std::free);
            if ((event->response_type & 0x7f) == type)
                return owned;
        }
        if (xcb_connection_has_error(c))
            return {nullptr, &std::free};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return {nullptr, &std::free};
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, int(left));
    }
}

// The longest a selection sent in pieces may take, whatever its pace.
constexpr std::chrono::seconds kWholeTransfer{5};

PrimarySelection::Text NoAnswer() {
    return {QString(), u"The program holding the selection does not answer"_s, false, true};
}

} // namespace

namespace X11Selection {

PrimarySelection::Text Read(const QByteArray& display, std::chrono::milliseconds wait) {
    Connection x;
    x.c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    if (xcb_connection_has_error(x.c))
        return {QString(), u"The selection cannot be read: no connection to the display"_s};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x.c)).data;
    const xcb_atom_t utf8 = Atom(x.c, "UTF8_STRING");
    const xcb_atom_t incr = Atom(x.c, "INCR");
    const xcb_atom_t property = Atom(x.c, "PARLAVO_SELECTION");

    Owned<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(x.c, xcb_get_selection_owner(x.c, XCB_ATOM_PRIMARY), nullptr),
        &std::free);
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return {}; // nothing is selected

    // A window of our own receives the text; it hears its property change
    // for a transfer in pieces.
    const xcb_window_t window = xcb_generate_id(x.c);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(x.c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);

    xcb_atom_t target = XCB_ATOM_NONE;
    for (xcb_atom_t asked : {utf8, xcb_atom_t(XCB_ATOM_STRING)}) {
        xcb_convert_selection(x.c, window, XCB_ATOM_PRIMARY, asked, property, XCB_CURRENT_TIME);
        xcb_flush(x.c);
        const Owned<xcb_generic_event_t> event =
            WaitFor(x.c, XCB_SELECTION_NOTIFY, Clock::now() + wait);
        if (!event)
            return NoAnswer();
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
        if (notify->property != XCB_ATOM_NONE) {
            target = asked;
            break;
        }
    }
    if (target == XCB_ATOM_NONE)
        return {}; // the owner has no text to give

    // Read and delete the property; one more long than the limit shows a
    // text over it.
    constexpr std::uint32_t kLongs = std::uint32_t(PrimarySelection::MaxBytes / 4 + 1);
    const auto take = [&] {
        return Owned<xcb_get_property_reply_t>(
            xcb_get_property_reply(
                x.c,
                xcb_get_property(x.c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, kLongs),
                nullptr),
            &std::free);
    };
    Owned<xcb_get_property_reply_t> reply = take();
    if (!reply)
        return {};
    QByteArray bytes;
    if (reply->type == incr) {
        // Piece by piece: each piece is a new value of the property, an
        // empty one the end. The first value is the least size to come.
        const int length = xcb_get_property_value_length(reply.get());
        if (length >= 4) {
            const auto atLeast =
                qsizetype(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())));
            if (atLeast > PrimarySelection::MaxBytes)
                return PrimarySelection::TooLarge(atLeast);
        }
        xcb_flush(x.c);
        // An owner that answers each piece in time but never ends holds the
        // window no longer than the whole transfer's limit.
        const Clock::time_point whole = Clock::now() + kWholeTransfer;
        for (;;) {
            Owned<xcb_generic_event_t> event{nullptr, &std::free};
            const Clock::time_point deadline = std::min(Clock::now() + wait, whole);
            for (;;) {
                event = WaitFor(x.c, XCB_PROPERTY_NOTIFY, deadline);
                if (!event)
                    return NoAnswer();
                const auto* change =
                    reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
                if (change->atom == property && change->state == XCB_PROPERTY_NEW_VALUE)
                    break;
            }
            const Owned<xcb_get_property_reply_t> piece = take();
            const int size = piece ? xcb_get_property_value_length(piece.get()) : 0;
            if (size <= 0)
                break;
            bytes.append(static_cast<const char*>(xcb_get_property_value(piece.get())), size);
            if (bytes.size() > PrimarySelection::MaxBytes)
                return PrimarySelection::TooLarge(bytes.size());
            xcb_flush(x.c); // the deletion asks for the next piece
        }
    } else {
        const int size = xcb_get_property_value_length(reply.get());
        if (reply->bytes_after > 0)
            return PrimarySelection::TooLarge(size + qsizetype(reply->bytes_after));
        bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), size);
    }
    const QString text = target == utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    return PrimarySelection::Bounded(text);
}

} // namespace X11Selection
