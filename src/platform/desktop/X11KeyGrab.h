// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktop/KeyChord.h"

#include <QAbstractNativeEventFilter>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

struct xcb_connection_t;

// Global shortcuts by an X11 key grab on the root window, on the window
// system connection the program already has. The grab covers the chord with
// and without Caps Lock and Num Lock, which would otherwise each make it
// another key. A key another program grabbed first is refused by the X
// server (BadAccess): the grab says it is taken and holds nothing.
class X11KeyGrab : public QAbstractNativeEventFilter {
public:
    // A grab on the program's X11 connection; null when the program does not
    // run on X11 (Wayland, offscreen).
    static std::unique_ptr<X11KeyGrab> Open(std::function<void(const QString& id)> activated);
    ~X11KeyGrab() override;
    X11KeyGrab(const X11KeyGrab&) = delete;
    X11KeyGrab& operator=(const X11KeyGrab&) = delete;

    // Grabs `chord` for `id` (releasing what `id` held). Returns an empty
    // string when it holds, else why not.
    QString Grab(const QString& id, const KeyChord& chord);
    void Release(const QString& id);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Held {
        std::vector<std::uint8_t> keycodes;
        std::uint16_t modifiers = 0;
        qint64 lastPressMs = -1;
    };
    X11KeyGrab(xcb_connection_t* connection, std::uint32_t root,
               std::function<void(const QString& id)> activated);
    std::vector<std::uint8_t> KeycodesOf(std::uint32_t keysym) const;
    std::uint16_t NumLockMask() const;
    void Ungrab(const Held& held);

    xcb_connection_t* m_connection;
    std::uint32_t m_root;
    std::function<void(const QString& id)> m_activated;
    std::map<QString, Held> m_held;
};
