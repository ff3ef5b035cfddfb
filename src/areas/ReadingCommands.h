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
//
// A reading that starts part-way (from a sentence) speaks the editor's text
// from `From()` on; the engine's word offsets count from there. Every other
// reading speaks from the start: switching the highlight on or off for a new
// reading puts the place back to 0, and Pause and resume keep it (Resume).
class Highlighting {
public:
    bool Suppressed() const { return m_suppressed; }
    void SetSuppressed(bool suppressed) {
        m_suppressed = suppressed;
        m_from = 0;
    }
    // Highlighting back on for the reading already under way.
    void Resume() { m_suppressed = false; }
    int From() const { return m_from; }
    void SetFrom(int position) { m_from = position; }

private:
    bool m_suppressed = false;
    int m_from = 0;
};
