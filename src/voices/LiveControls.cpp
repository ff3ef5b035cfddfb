// SPDX-License-Identifier: GPL-3.0-or-later
#include "voices/LiveControls.h"

#include "areas/ReadingCommands.h"
#include "platform/speech/TTTS.h"
#include "platform/widgets/TAbClock.h"
#include "platform/widgets/TAbDial.h"
#include "platform/widgets/TSlideBar.h"
#include "settings/KrIni.h"
#include "voices/VoiceContext.h"
#include "voices/VoiceControls.h"
#include "voices/VoiceSelector.h"
#include "voices/VoiceTable.h"
#include "voices/VoiceTuning.h"
#include "voices/VoiceTuningControls.h"

#include <QFrame>
#include <QLocale>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextEdit>

#include <array>

namespace {

// Index 0 holds step 1; the stored "Background" value and the brightness button both count in
// steps, not colours.
const std::array<QColor, 4> kSteps = {
    QColor(0x73, 0x8C, 0x63), // as laid out
    QColor(0x93, 0xA8, 0x84),
    QColor(0xFF, 0xFF, 0xCF),
    QColor(0xFF, 0xFF, 0xFF),
};

} // namespace

// Uses at(), so a step outside 1..4 (0 becomes a huge size_t) throws std::out_of_range; both
// callers keep the step in range first.
QColor LiveControls::StepColour(int step) {
    return kSteps.at(size_t(step - 1));
}

int LiveControls::StepOf(const QColor& colour) {
    for (size_t i = 0; i < kSteps.size(); ++i) {
        // Comparing rgb() ignores alpha, so a colour with the same red, green and blue still
        // matches.
        if (kSteps[i].rgb() == colour.rgb())
            return int(i) + 1;
    }
    return 0;
}

QString LiveControls::ClockSentence(const QDateTime& when) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDate date = when.date();
    const QTime time = when.time();
    // Midnight and noon show as 12: hour 0 gives 12 AM, hour 12 gives 12 PM, hour 15 gives 3
    // (padded to 03) PM.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    // The year is padded to four digits and hour and minute to two, so 9:05 in the morning reads
    // "09:05 AM".
    return QStringLiteral("Did you know that today is %1, %2 %3, %4, and the time is %5:%6 %7")
        .arg(english.dayName(date.dayOfWeek(), QLocale::LongFormat),
             english.monthName(date.month(), QLocale::LongFormat), QString::number(date.day()),
             QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')),
             QStringLiteral("%1").arg(hour12, 2, 10, QLatin1Char('0')),
             QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0')),
             time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

LiveControls::LiveControls(const VoiceContext& context, const VoiceSelector& selector,
                           VoiceTuning& tuning)
    : m(context), m_selector(selector), m_tuning(tuning) {}

void LiveControls::FocusEditor() {
    m.memo->setFocus();
}

void LiveControls::dialSpeedValueChanged() {
    const int speed = m.c.dialSpeed->Value();
    m.tts.EnsureActive();
    // Out of the engine's range: the failure ends the handler here, nothing
    // stored and no slider moved.
    m.tts.SetSpeed(speed);
    FocusEditor();
    // The voice written is the name saved under Current/cName, read back from the ini rather than
    // taken from the selector.
    m_tuning.WriteIniVoice(
        m.ini.ReadString(QStringLiteral("Current"), QStringLiteral("cName"), QString()));
    // The tuning tab's speed slider for the current character follows the dial; a voice outside
    // the table leaves the sliders as they are.
    const int index = VoiceTable::IndexOf(m_selector.CurrentVoice());
    if (index >= 0)
        m.tab.rows[size_t(index)].slbSpeed->SetPosition(speed);
}

void LiveControls::slbVolChange() {
    m.tts.SetVolume(m.c.slbVol->Position());
    FocusEditor();
}

void LiveControls::slbFontChange() {
    m.tts.EnsureActive();
    // Audio pauses while every character's point size changes, other attributes kept; the editor
    // is left with all its text selected.
    m.tts.SetAudioPaused(true);
    QTextCursor all(m.memo->document());
    all.select(QTextCursor::Document);
    QTextCharFormat size;
    size.setFontPointSize(m.c.slbFont->Position());
    all.mergeCharFormat(size);
    m.memo->setTextCursor(all);
    FocusEditor();
    m.tts.SetAudioPaused(false);
}

void LiveControls::btnGreenClick() {
    const int step = StepOf(m.memo->palette().color(QPalette::Base));
    // A background that is none of the four steps (as when restoring kept the present colour)
    // makes the button do nothing.
    if (step == 0)
        return;
    // Steps cycle 1, 2, 3, 4, 1: step 4 gives 4 % 4 + 1 = 1.
    const int next = step % 4 + 1;
    SetEditorColour(StepColour(next));
    m.ini.WriteInteger(QStringLiteral("Memo"), QStringLiteral("Background"), next);
    m.ElasticRefresh(m.memo);
    m.ElasticRefresh(m.memoPanel);
    FocusEditor();
}

void LiveControls::SetEditorColour(const QColor& colour) {
    QPalette memo = m.memo->palette();
    // The editor's Base and its panel's Window always get the same colour.
    memo.setColor(QPalette::Base, colour);
    m.memo->setPalette(memo);
    QPalette panel = m.memoPanel->palette();
    panel.setColor(QPalette::Window, colour);
    m.memoPanel->setPalette(panel);
}

void LiveControls::AbClock1DblClick() {
    m.tts.EnsureActive();
    m.tts.AudioReset();
    m.tts.SetActive(false);
    const QString sentence = ClockSentence(m.c.AbClock1->Now());
    m.tts.SetActive(true);
    // The sentence's words are no positions in the editor's text.
    m.highlighting.SetSuppressed(true);
    m.tts.Speak(sentence);
}

void LiveControls::RestoreEditorColour() {
    // A missing key means step 1; an out-of-range value keeps the editor's present Base colour and
    // copies it onto the panel.
    const int step = m.ini.ReadInteger(QStringLiteral("Memo"), QStringLiteral("Background"), 1);
    SetEditorColour(step >= 1 && step <= 4 ? StepColour(step)
                                           : m.memo->palette().color(QPalette::Base));
    m.ElasticRefresh(m.memo);
    m.ElasticRefresh(m.memoPanel);
}

void LiveControls::RestoreVolume() {
    {
        // With the slider's signals blocked while it moves, the handler runs once, called below,
        // whether or not the position changed.
        const QSignalBlocker quiet(m.c.slbVol);
        m.c.slbVol->SetPosition(
            m.ini.ReadInteger(QStringLiteral("Current"), QStringLiteral("cVolume"), 0));
    }
    // The slider reports a change whether it took the value or not.
    slbVolChange();
}

void LiveControls::RestoreSpeedDial() {
    m.c.dialSpeed->SetValue(
        m.ini.ReadInteger(m_selector.CurrentVoice(), QStringLiteral("cSpeed"), 0));
}
