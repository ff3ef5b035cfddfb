// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/X11KeyGrab.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// The Num Lock keysym; the keyboard map is searched for it to learn which modifier bit Num Lock
// sets.
constexpr std::uint32_t kNumLockKeysym = 0xff7f;
// The X error a grab gets when another client already holds that key with those modifiers; Grab
// counts it as taken.
constexpr std::uint8_t kBadAccess = 10;
// Holding the keys down repeats the press: one reading per press.
constexpr qint64 kRepeatMs = 500;
// The modifiers a chord is told apart by; the others (locks, buttons) do
// not matter.
constexpr std::uint16_t kChordMask =
    KeyChord::Shift | KeyChord::Control | KeyChord::Alt | KeyChord::Super;

// xcb hands replies and errors over in memory that is to be freed with free.
template <class Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

} // namespace

// Null when there is no gui application, no X11 connection or no screen; only the first screen's
// root window is grabbed on.
std::unique_ptr<X11KeyGrab> X11KeyGrab::Open(std::function<void(const QString& id)> activated) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    xcb_connection_t* connection = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem)
        return nullptr;
    std::unique_ptr<X11KeyGrab> grab(
        new X11KeyGrab(connection, screens.data->root, std::move(activated)));
    // Installed at once, so presses reach nativeEventFilter from here until the destructor removes
    // the filter.
    QCoreApplication::instance()->installNativeEventFilter(grab.get());
    return grab;
}

X11KeyGrab::X11KeyGrab(xcb_connection_t* connection, std::uint32_t root,
                       std::function<void(const QString& id)> activated)
    : m_connection(connection), m_root(root), m_activated(std::move(activated)) {}

X11KeyGrab::~X11KeyGrab() {
    // At shutdown there may be no application instance left to remove the filter from.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const auto& [id, held] : m_held)
        Ungrab(held);
    // The ungrab requests are only queued; flushing sends them to the server now.
    xcb_flush(m_connection);
}

std::vector<std::uint8_t> X11KeyGrab::KeycodesOf(std::uint32_t keysym) const {
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    // The whole keyboard map is asked for: keycodes 8 to 255, for example, give 248 rows of
    // keysyms_per_keycode entries each.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Owned<xcb_get_keyboard_mapping_reply_t> reply(
        xcb_get_keyboard_mapping_reply(
            m_connection,
            xcb_get_keyboard_mapping(m_connection, setup->min_keycode, std::uint8_t(count)),
            nullptr),
        &std::free);
    std::vector<std::uint8_t> keycodes;
    if (!reply)
        return keycodes;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int per = reply->keysyms_per_keycode;
    // A keysym found on several keys gives all their keycodes, and Grab takes each of them.
    for (int i = 0; i < count; ++i) {
        // The key's own symbol and its shifted one (the first group).
        for (int level = 0; level < per && level < 2; ++level) {
            if (syms[i * per + level] == keysym) {
                keycodes.push_back(std::uint8_t(setup->min_keycode + i));
                break;
            }
        }
    }
    return keycodes;
}

// The modifier map lists keycodes_per_modifier keycodes for each of the eight bits; the first bit
// holding a Num Lock keycode is returned, e.g. bit 4 gives 16.
std::uint16_t X11KeyGrab::NumLockMask() const {
    const std::vector<std::uint8_t> numLock = KeycodesOf(kNumLockKeysym);
    Owned<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection),
                                       nullptr),
        &std::free);
    // With no Num Lock key or no map the mask is 0, and the four variants of each grab become two.
    if (!reply || numLock.empty())
        return 0;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int per = reply->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < per; ++i) {
            for (std::uint8_t code : numLock) {
                if (codes[modifier * per + i] == code)
                    return std::uint16_t(1U << modifier);
            }
        }
    }
    return 0;
}

void X11KeyGrab::Ungrab(const Held& held) {
    const std::uint16_t numLock = NumLockMask();
    // The same variants Grab made for each keycode: the chord alone, with Caps Lock, with Num Lock
    // and with both.
    for (std::uint8_t keycode : held.keycodes) {
        for (std::uint16_t extra :
             {std::uint16_t(0), KeyChord::Lock, numLock, std::uint16_t(KeyChord::Lock | numLock)})
            xcb_ungrab_key(m_connection, keycode, m_root, std::uint16_t(held.modifiers | extra));
    }
}

void X11KeyGrab::Release(const QString& id) {
    const auto it = m_held.find(id);
    if (it == m_held.end())
        return;
    Ungrab(it->second);
    m_held.erase(it);
    xcb_flush(m_connection);
}

QString X11KeyGrab::Grab(const QString& id, const KeyChord& chord) {
    // Releasing first means a grab that fails leaves id holding nothing rather than its old chord.
    Release(id);
    Held held;
    held.modifiers = chord.modifiers;
    held.keycodes = KeycodesOf(chord.keysym);
    // No key carries the keysym in its first two levels, so nothing is grabbed and id holds
    // nothing.
    if (held.keycodes.empty())
        return chord.text + u" is not on this keyboard"_s;
    const std::uint16_t numLock = NumLockMask();
    // Every grab request is sent before any is checked.
    std::vector<xcb_void_cookie_t> cookies;
    for (std::uint8_t keycode : held.keycodes) {
        for (std::uint16_t extra :
             {std::uint16_t(0), KeyChord::Lock, numLock, std::uint16_t(KeyChord::Lock | numLock)}) {
            // Not owner_events: the press comes to the root window even
            // while one of our own windows has the focus.
            cookies.push_back(xcb_grab_key_checked(m_connection, 0, m_root,
                                                   std::uint16_t(chord.modifiers | extra), keycode,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    bool taken = false;
    bool failed = false;
    for (const xcb_void_cookie_t& cookie : cookies) {
        Owned<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie), &std::free);
        if (error) {
            (error->error_code == kBadAccess ? taken : failed) = true;
        }
    }
    if (taken || failed) {
        // Whatever part of the chord was held goes back.
        Ungrab(held);
        xcb_flush(m_connection);
        return taken ? chord.text + u" is taken by another program: choose another key"_s
                     : chord.text + u" could not be grabbed"_s;
    }
    // Stored only when every variant of every keycode was granted.
    m_held[id] = held;
    return QString();
}

bool X11KeyGrab::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client; masking it lets such a press match too.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    // Only presses delivered to the root window, where the grab sends them, are looked at; the
    // rest pass on to Qt.
    if (press->event != m_root)
        return false;
    QString hit;
    for (auto& [id, held] : m_held) {
        // Locks and button bits are masked off the press's state, so a press with Caps Lock on
        // still matches the chord.
        if ((press->state & kChordMask) != held.modifiers)
            continue;
        for (std::uint8_t keycode : held.keycodes) {
            if (keycode != press->detail)
                continue;
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            // Presses at 1000 and 1300 ms: the second comes 300 ms later and is swallowed; its
            // time is still recorded, so keys held down go on being swallowed.
            const bool repeat = held.lastPressMs >= 0 && now - held.lastPressMs < kRepeatMs;
            held.lastPressMs = now;
            // A swallowed repeat is still consumed, so Qt does not see it either.
            if (repeat)
                return true;
            // The loop goes on after a hit, so if two ids held the same chord the last in map
            // order would be the one activated.
            hit = id;
        }
    }
    if (hit.isEmpty())
        return false;
    // Called last: what it runs may grab or release keys.
    if (m_activated)
        m_activated(hit);
    // A matched press is consumed and not handed on to Qt.
    return true;
}
