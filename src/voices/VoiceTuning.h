// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class VoiceSelector;
struct VoiceContext;

// The "Voice Settings" tab: per character, Play speaks the test text in that
// voice, a slider change puts the voice into the speech component at once,
// Save stores the sliders' positions and Reset brings them back to the
// character's defaults and stores what the component then holds.
//
// The sliders are the live store of every character's speed and pitch for
// the whole program. Their change handlers act only while the options panel
// is shown.
class VoiceTuning {
public:
    // Spoken by Play until the user edits it.
    static const QString TestText;

    VoiceTuning(const VoiceContext& context, VoiceSelector& selector);

    // Per character, by its index in the character table.
    void PlayClick(int index);
    void SpeedChange(int index);
    void PitchChange(int index);
    void SaveClick(int index);
    void ResetClick(int index);

    void btnMaryPlayClick() { PlayClick(0); }
    void btnMikePlayClick() { PlayClick(1); }
    void btnSamPlayClick() { PlayClick(2); }
    void btnMarilynPlayClick() { PlayClick(3); }
    void slbMarySpeedChange() { SpeedChange(0); }
    void slbMikeSpeedChange() { SpeedChange(1); }
    void slbSamSpeedChange() { SpeedChange(2); }
    void slbMarilynSpeedChange() { SpeedChange(3); }
    void slbMaryPitchChange() { PitchChange(0); }
    void slbMikePitchChange() { PitchChange(1); }
    void slbSamPitchChange() { PitchChange(2); }
    void slbMarilynPitchChange() { PitchChange(3); }
    void btnMarySaveClick() { SaveClick(0); }
    void btnMikeSaveClick() { SaveClick(1); }
    void btnSamSaveClick() { SaveClick(2); }
    void btnMarilynSaveClick() { SaveClick(3); }
    void btnMaryResetClick() { ResetClick(0); }
    void btnMikeResetClick() { ResetClick(1); }
    void btnSamResetClick() { ResetClick(2); }
    void btnMarilynResetClick() { ResetClick(3); }

    // Stores the speed the speech component reports as "cSpeed" of
    // `section`.
    void WriteIniVoice(const QString& section);

    // Start-up: each character's slider bounds and positions from its
    // section. A stored position outside the bounds is not taken.
    void RestoreTuningSliders();

private:
    bool PanelShown() const;

    const VoiceContext& m;
    VoiceSelector& m_selector;
};
