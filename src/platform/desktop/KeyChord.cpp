// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/KeyChord.h"

using namespace Qt::StringLiterals;

namespace {

// One entry pairs a Qt key with its X11 keysym and with the name the portal trigger uses.
struct Named {
    Qt::Key key;
    std::uint32_t keysym;
    const char16_t* name; // the keysym's name
};

// The few keys outside A–Z, 0–9 and F1–F24 that are accepted; any other key leaves the keysym at
// zero and is refused.
constexpr Named kNamed[] = {
    {Qt::Key_Space, 0x0020, u"space"},
    {Qt::Key_Pause, 0xff13, u"Pause"},
    {Qt::Key_Print, 0xff61, u"Print"},
    {Qt::Key_Insert, 0xff63, u"Insert"},
    {Qt::Key_Home, 0xff50, u"Home"},
    {Qt::Key_End, 0xff57, u"End"},
    {Qt::Key_PageUp, 0xff55, u"Prior"},
    {Qt::Key_PageDown, 0xff56, u"Next"},
    {Qt::Key_ScrollLock, 0xff14, u"Scroll_Lock"},
};

} // namespace

std::optional<KeyChord> KeyChord::From(const QKeySequence& keys, QString* why) {
    if (keys.isEmpty()) {
        *why = u"No key is chosen"_s;
        return std::nullopt;
    }
    // Only the first key of a sequence counts: "Ctrl+R, Ctrl+S" gives Ctrl+R.
    const QKeyCombination combination = keys[0];
    const Qt::Key key = combination.key();
    const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
    KeyChord chord;
    QString name;
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        // Example: Qt::Key_R is Key_A + 17, so the keysym is 0x61 + 17 = 0x72 and the name is "r",
        // the lower-case letter.
        chord.keysym = std::uint32_t(key - Qt::Key_A) + 0x61; // the lower-case letter
        name = QChar(char16_t(chord.keysym));
    } else if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Qt's codes for the digit keys are the digits' own character codes, so the key value
        // serves both as keysym and as name.
        chord.keysym = std::uint32_t(key);
        name = QChar(char16_t(chord.keysym));
    } else if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        // Example: F3 is Key_F1 + 2, giving 0xffbe + 2 = 0xffc0 and the name "F3".
        chord.keysym = 0xffbe + std::uint32_t(key - Qt::Key_F1);
        name = u"F"_s + QString::number(key - Qt::Key_F1 + 1);
    } else {
        for (const Named& n : kNamed) {
            if (n.key == key) {
                chord.keysym = n.keysym;
                name = QString::fromUtf16(n.name);
            }
        }
    }
    const QString text = QKeySequence(combination).toString(QKeySequence::NativeText);
    // A keysym of zero means none of the branches above recognised the key.
    if (chord.keysym == 0) {
        *why = text + u" cannot be a shortcut for the whole desktop: choose a letter, a digit "
                      u"or a function key"_s;
        return std::nullopt;
    }
    // Shift does not count here: Shift+A is refused, while Shift+Ctrl+A is accepted.
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        *why = text + u" alone would be taken from every program: add Ctrl, Alt or Super"_s;
        return std::nullopt;
    }
    QString trigger;
    const auto add = [&](Qt::KeyboardModifier mod, std::uint16_t bit, const QString& portalName) {
        if (mods & mod) {
            chord.modifiers |= bit;
            trigger += portalName + u'+';
        }
    };
    // The order of these calls fixes the order in the trigger: Ctrl+Alt+R becomes "CTRL+ALT+r",
    // and Super+Shift+F5 becomes "SHIFT+LOGO+F5".
    add(Qt::ShiftModifier, Shift, u"SHIFT"_s);
    add(Qt::ControlModifier, Control, u"CTRL"_s);
    add(Qt::AltModifier, Alt, u"ALT"_s);
    add(Qt::MetaModifier, Super, u"LOGO"_s);
    chord.portalTrigger = trigger + name;
    chord.text = text;
    return chord;
}
