// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QObject;
class VoiceArea;

// Connects the voice controls and the tuning tab's rows to the voice area,
// each handler run inside the error report: the face and its arrows, Play,
// the sliders, Save and Reset of each row, the dial, the volume and font-size
// sliders, the brightness button and the clock. `context` ends the
// connections when it goes.
void WireVoices(VoiceArea& voices, QObject* context);
