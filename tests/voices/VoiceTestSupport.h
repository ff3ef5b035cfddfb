// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/TfrmMain.h"
#include "platform/base/Failure.h"
#include "platform/speech/TTTS.h"
#include "settings/KrIni.h"
#include "support/MainWindowFixture.h"
#include "voices/VoiceArea.h"

#include <QSet>
#include <QTest>

#include <memory>

namespace VoiceTest {

// Settings that tell the four characters apart by every value; `current`
// is the body of section "Current", `replaced` gives other bodies for
// sections by name.
inline QByteArray Ini(const QByteArray& current = "cName=Mary\r\n",
                      const QHash<QByteArray, QByteArray>& replaced = {}) {
    const QList<QPair<QByteArray, QByteArray>> sections = {
        {"Memo", "Background=1\r\n"},
        {"Current", current},
        {"Mary", "MinSpeed=100\r\nMaxSpeed=300\r\nDefSpeed=170\r\ncSpeed=175\r\n"
                 "MinPitch=150\r\nMaxPitch=300\r\nDefPitch=200\r\ncPitch=210\r\n"},
        {"Mike", "MinSpeed=100\r\nMaxSpeed=320\r\nDefSpeed=190\r\ncSpeed=185\r\n"
                 "MinPitch=75\r\nMaxPitch=170\r\nDefPitch=110\r\ncPitch=120\r\n"},
        {"Sam", "MinSpeed=92\r\nMaxSpeed=280\r\nDefSpeed=140\r\ncSpeed=150\r\n"
                "MinPitch=75\r\nMaxPitch=165\r\nDefPitch=85\r\ncPitch=90\r\n"},
        {"Marilyn", "MinSpeed=92\r\nMaxSpeed=280\r\nDefSpeed=145\r\ncSpeed=130\r\n"
                    "MinPitch=150\r\nMaxPitch=320\r\nDefPitch=270\r\ncPitch=260\r\n"},
    };
    QByteArray text;
    for (const auto& [name, body] : sections)
        text += "[" + name + "]\r\n" + replaced.value(name, body) + "\r\n";
    return text;
}

// Offsets where a word of `text` begins: the engine reports only these.
inline QList<int> WordStarts(const QString& text) {
    QList<int> starts;
    for (int i = 0; i < text.size(); ++i) {
        if (!text[i].isSpace() && (i == 0 || text[i - 1].isSpace()))
            starts << i;
    }
    return starts;
}

// The message of the failure `f` throws, or "" when it throws none.
template <class F> QString FailureOf(F f) {
    try {
        f();
    } catch (const Failure& failure) {
        return failure.message();
    }
    return {};
}

// A shown main window over the given settings, speaking into the fast
// silent output, with a record of the words heard.
class Window {
public:
    explicit Window(const QByteArray& ini = Ini())
        : m_fixture(std::make_unique<TestSupport::MainWindowFixture>(ini)) {
        tts().SetOutput(TTTS::Output::SilentFast);
        QObject::connect(&tts(), &TTTS::OnWordPositionEvent, &tts(),
                         [this](qint64, int offset) { words << offset; });
        // The tests run the start-up steps themselves (Restore).
        frm().ActivatedOnce = true;
        frm().show();
        (void)QTest::qWaitForWindowExposed(&frm());
    }

    TfrmMain& frm() { return m_fixture->frm(); }
    MainControls& c() { return frm().Controls(); }
    VoiceArea& voices() { return frm().Voices(); }
    TTTS& tts() { return *frm().TTS1; }
    const TestSupport::TempAppFolder& folder() const { return m_fixture->folder(); }

    // The start-up steps of this area, in the first activation's order.
    void Restore() {
        VoiceArea& v = voices();
        v.RestoreEditorColour();
        v.RestoreCurrentVoice();
        v.RestoreFace();
        v.RestoreVolume();
        v.RestoreVoiceMode();
        v.RestoreTuningSliders();
        v.RestoreSpeedDial();
        v.RestoreSpeechSettings();
    }

    // What the file on disk holds now.
    QString Stored(const QString& section, const QString& key) {
        return KrIni(folder().file(QStringLiteral("pv.ini")))
            .ReadString(section, key, QStringLiteral("<none>"));
    }

    // Waits until the words of `text` have been heard from its start since
    // the last clear. The engine may also report places inside a word (the
    // digits of a number); nothing heard may lie past the text.
    bool Heard(const QString& text) {
        const QList<int> expected = WordStarts(text);
        (void)QTest::qWaitFor([&] { return words.contains(expected.last()); }, 30000);
        if (words.isEmpty() || words.first() != 0)
            return false;
        for (int start : expected) {
            if (!words.contains(start))
                return false;
        }
        for (int offset : words) {
            if (offset >= text.size())
                return false;
        }
        return true;
    }

    QList<int> words;

private:
    std::unique_ptr<TestSupport::MainWindowFixture> m_fixture;
};

} // namespace VoiceTest
