// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QObject;

// Lets screen readers read and set the dial's and the slide bars' values:
// they appear as a dial and as sliders with their bounds and steps.
class AccessibleRange {
public:
    // Registers the accessible views of TAbDial and TSlideBar (once).
    static void Install();
    // Tells assistive technology that a control's value is now `value`.
    static void ValueChanged(QObject* control, int value);
};
