// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>

class QWidget;

// Gives a plain widget the role a screen reader should announce for it (a
// window, a label, an animation) instead of a nameless filler. Call it
// before the widget is first seen by assistive technology.
class AccessibleRole {
public:
    static void Set(QWidget* widget, QAccessible::Role role);
    // Names every unnamed scroll bar below `root` by its direction.
    static void NameScrollBars(QWidget* root);
};
