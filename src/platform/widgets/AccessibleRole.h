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
    // Lists the window's own pop-up menus among its children while they are
    // shown. Qt's accessibility tree reaches a menu bar's menus through the
    // bar, but a free pop-up menu belongs to no visible parent: a screen
    // reader walking the tree would never meet it.
    static void ListMenus(QWidget* window);
    // Names every unnamed scroll bar below `root` by its direction.
    static void NameScrollBars(QWidget* root);
};
