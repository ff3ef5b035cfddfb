// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/SkinPalette.h"

#include <QColor>

QPalette SkinPalette(const QColor& window) {
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // The QPalette constructor takes window text, button, light, dark, mid, text, bright text,
    // base and window, in that order, so only the window colour comes from the caller and the
    // button face is a fixed light grey.
    QPalette pal(black, QColor(0xD4, 0xD0, 0xC8), white, QColor(0x80, 0x80, 0x80),
                 QColor(0xA0, 0xA0, 0xA0), black, white, white, window);
    // Sets one role in every colour group (active, inactive and disabled) at once.
    const auto all = [&pal](QPalette::ColorRole role, const QColor& color) {
        pal.setColor(QPalette::All, role, color);
    };
    all(QPalette::Midlight, QColor(0xE3, 0xE3, 0xE3));
    all(QPalette::Shadow, QColor(0x40, 0x40, 0x40));
    all(QPalette::ButtonText, black);
    all(QPalette::AlternateBase, QColor(0xF0, 0xF0, 0xF0));
    all(QPalette::Highlight, QColor(0x00, 0x00, 0x80));
    all(QPalette::HighlightedText, white);
    all(QPalette::Link, QColor(0x00, 0x00, 0xA0));
    all(QPalette::LinkVisited, QColor(0x80, 0x00, 0x80));
    all(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    all(QPalette::ToolTipText, black);
    all(QPalette::PlaceholderText, QColor(0x50, 0x50, 0x50));
    const QColor greyed(0x6E, 0x6E, 0x6E);
    // This runs after the all-group colours. Run before them, the all-group black set for
    // ButtonText would overwrite the greyed disabled colour.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, greyed);
    return pal;
}
