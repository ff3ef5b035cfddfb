// SPDX-License-Identifier: GPL-3.0-or-later
// The pv.ini that ships with the program: every value lies inside its
// slider's bounds and the engine's range for the character's mode, the
// four characters sound clearly different, and a first start over it
// restores without a failure.
#include "VoiceTestSupport.h"

#include "app/MainControls.h"
#include "platform/speech/VoiceModes.h"
#include "platform/widgets/TAbDial.h"
#include "support/BuildPaths.h"
#include "voices/VoiceTable.h"

#include <QLabel>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

using VoiceTest::Window;

namespace {

struct Shipped {
    int minSpeed, maxSpeed, defSpeed, cSpeed;
    int minPitch, maxPitch, defPitch, cPitch;
};

Shipped Read(const KrIni& ini, const QString& section) {
    auto get = [&](const char* key) { return ini.ReadInteger(section, QLatin1String(key), 0); };
    return {get("MinSpeed"), get("MaxSpeed"), get("DefSpeed"), get("cSpeed"),
            get("MinPitch"), get("MaxPitch"), get("DefPitch"), get("cPitch")};
}

} // namespace

class tst_ShippedSettings : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<KrIni> m_ini;

private slots:
    void initTestCase() {
        const QString copy = m_dir.filePath(QStringLiteral("pv.ini"));
        QVERIFY(QFile::copy(BuildPaths::Shipped(u"pv.ini"), copy));
        m_ini = std::make_unique<KrIni>(copy);
    }

    void character_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < VoiceTable::Count; ++i)
            QTest::newRow(qPrintable(VoiceTable::At(i).name)) << i;
    }

    // Bounds around default and stored values, all inside the engine's range.
    void character() {
        QFETCH(int, index);
        const VoiceTable::Character& who = VoiceTable::At(index);
        const VoiceMode* mode = VoiceModes::Find(who.mode);
        QVERIFY(mode);
        const Shipped s = Read(*m_ini, who.section);

        QVERIFY(mode->minSpeed <= s.minSpeed);
        QVERIFY(s.minSpeed <= s.defSpeed && s.defSpeed <= s.maxSpeed);
        QVERIFY(s.minSpeed <= s.cSpeed && s.cSpeed <= s.maxSpeed);
        QVERIFY(s.maxSpeed <= mode->maxSpeed);
        QVERIFY(mode->MinPitch() <= s.minPitch);
        QVERIFY(s.minPitch <= s.defPitch && s.defPitch <= s.maxPitch);
        QVERIFY(s.minPitch <= s.cPitch && s.cPitch <= s.maxPitch);
        QVERIFY(s.maxPitch <= mode->MaxPitch());
        // The defaults are what a fresh installation speaks with.
        QCOMPARE(s.cSpeed, s.defSpeed);
        QCOMPARE(s.cPitch, s.defPitch);
    }

    void current() {
        const QString name = m_ini->ReadString(u"Current"_s, u"cName"_s, QString());
        QVERIFY(VoiceTable::IndexOf(name) >= 0);
        const int speed = m_ini->ReadInteger(name, u"cSpeed"_s, 0);
        QVERIFY(speed >= 92 && speed <= 360);
        const int volume = m_ini->ReadInteger(u"Current"_s, u"cVolume"_s, 0);
        QVERIFY(volume >= 1 && volume <= 255);
        const int background = m_ini->ReadInteger(u"Memo"_s, u"Background"_s, 0);
        QVERIFY(background >= 1 && background <= 4);
    }

    // Women above men in pitch, and no two characters alike in both pitch
    // and pace.
    void distinct() {
        QList<Shipped> all;
        for (int i = 0; i < VoiceTable::Count; ++i)
            all << Read(*m_ini, VoiceTable::At(i).section);
        const Shipped& mary = all[0];
        const Shipped& mike = all[1];
        const Shipped& sam = all[2];
        const Shipped& marilyn = all[3];
        for (const Shipped* woman : {&mary, &marilyn})
            for (const Shipped* man : {&mike, &sam})
                QVERIFY(woman->defPitch > man->defPitch + 50);
        for (int a = 0; a < all.size(); ++a)
            for (int b = a + 1; b < all.size(); ++b) {
                QVERIFY2(
                    qAbs(all[a].defPitch - all[b].defPitch) >= 20,
                    qPrintable(VoiceTable::At(a).name + QLatin1Char(' ') + VoiceTable::At(b).name));
                QVERIFY2(
                    qAbs(all[a].defSpeed - all[b].defSpeed) >= 20,
                    qPrintable(VoiceTable::At(a).name + QLatin1Char(' ') + VoiceTable::At(b).name));
            }
    }

    // A first start over the shipped file restores the stored character
    // with no failure.
    void firstStart() {
        Window w(TestSupport::ReadAll(BuildPaths::Shipped(u"pv.ini")));
        w.Restore();
        const QString name = w.voices().CurrentVoice();
        QCOMPARE(w.c().voice.imgFace->toolTip(), name);
        QVERIFY(w.tts().Active());
        QCOMPARE(w.tts().Speed(), m_ini->ReadInteger(name, u"cSpeed"_s, 0));
        QCOMPARE(w.tts().Pitch(), m_ini->ReadInteger(name, u"cPitch"_s, 0));
        QCOMPARE(w.c().voice.dialSpeed->Value(), w.tts().Speed());
    }
};

QTEST_MAIN(tst_ShippedSettings)
#include "tst_ShippedSettings.moc"
