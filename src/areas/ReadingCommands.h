// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The reading (reading/) as the help pages' samples start it.
class ReadingCommands {
public:
    virtual ~ReadingCommands() = default;
    // Play: reads the editor's text aloud (or resumes, or cancels a fetch).
    virtual void Play() = 0;
};

// Whether the word being heard is selected in the editor. Owned by the main
// window; the reading reads it, the voice area and the launch serving switch
// it (a sentence of their own is spoken without highlighting).
class Highlighting {
public:
    bool Suppressed() const { return m_suppressed; }
    void SetSuppressed(bool suppressed) { m_suppressed = suppressed; }

private:
    bool m_suppressed = false;
};
