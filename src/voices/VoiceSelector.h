// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct VoiceContext;

// The character in use: `CurrentVoice`, the face that shows it, the steps
// forwards and backwards through the four characters, and the steps that
// bring the character back at start-up.
//
// A step stops whatever is spoken, stores the new character's name, puts
// its engine mode, speed and pitch into the speech component and reads the
// editor's whole text from the top in the new voice.
class VoiceSelector {
public:
    explicit VoiceSelector(const VoiceContext& context);

    // The selected character's name: empty until restored, then whatever the
    // settings held (normally one of the four names).
    const QString& CurrentVoice() const { return m_currentVoice; }
    void SetCurrentVoice(const QString& name) { m_currentVoice = name; }

    // The face shows the character's portrait (and, with the hint, its name).
    void ShowPortrait(int index);
    void ShowCharacter(int index);

    // Handlers.
    void btnNextFaceClick();
    void btnPreviousFaceClick();
    void imgFaceClick() { btnNextFaceClick(); }

    // Start-up: CurrentVoice from the settings; the face; the engine's mode
    // (then activated); the engine's speed and pitch of CurrentVoice.
    void RestoreCurrentVoice();
    void RestoreFace();
    void RestoreVoiceMode();
    void RestoreSpeechSettings();

private:
    void ChangeTo(int index);

    const VoiceContext& m;
    QString m_currentVoice;
};
