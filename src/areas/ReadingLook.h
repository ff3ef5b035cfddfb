// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

// How the reading shows where the voice is: the sentence's background and
// the word's colours. The reading area (reading/) answers it; the options
// panel's Reading page sets it.
class ReadingLook {
public:
    virtual ~ReadingLook() = default;
    virtual void SetSentenceHighlight(bool on) = 0;
    virtual void SetSentenceColour(const QColor& background) = 0;
    // The word's background and text; invalid colours: the editor's own
    // selection colours.
    virtual void SetWordColours(const QColor& background, const QColor& text) = 0;
};
