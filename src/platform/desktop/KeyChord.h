// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QString>

#include <cstdint>
#include <optional>

// One key with its modifiers, as the desktop's global shortcuts take it:
// the key's X11 keysym and modifier mask (for a key grab) and its trigger
// text in the desktop portal's notation ("CTRL+ALT+r").
struct KeyChord {
    std::uint32_t keysym = 0;
    std::uint16_t modifiers = 0; // X11's Shift, Control, Mod1 (Alt) and Mod4 (Super) bits
    QString portalTrigger;
    QString text; // for people: "Ctrl+Alt+R"

    // X11's modifier bits.
    static constexpr std::uint16_t Shift = 1 << 0;
    static constexpr std::uint16_t Lock = 1 << 1;
    static constexpr std::uint16_t Control = 1 << 2;
    static constexpr std::uint16_t Alt = 1 << 3;
    static constexpr std::uint16_t Super = 1 << 6;

    // The first key of `keys`. Empty with the reason in `why` when it cannot
    // be a global shortcut: no key, a key outside the letters, digits,
    // function and a few named keys, or no Ctrl, Alt or Super with it (a
    // plain key taken from every program would break their typing).
    static std::optional<KeyChord> From(const QKeySequence& keys, QString* why);
};
