// SPDX-License-Identifier: GPL-3.0-or-later
// Each character's language on the Voice Settings tab: stored under its own
// key (missing means Automatic), shown, chosen, and put into the engine.
#include "platform/speech/TTTS.h"
#include "settings/KrIni.h"
#include "voices/LanguageChoice.h"
#include "voices/VoiceTable.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class TestLanguageChoice : public QObject {
    Q_OBJECT
private slots:
    void stored_shown_chosen_and_applied();
};

void TestLanguageChoice::stored_shown_chosen_and_applied() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pv.ini"));
    const QString mary = VoiceTable::At(VoiceTable::IndexOf(QStringLiteral("Mary"))).section;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[" + mary.toUtf8() + "]\nEngineVoice=Compact\nLanguage=DE\n");
    }
    KrIni ini(path);
    QWidget sheet;
    LanguageChoice::Build(&sheet, ini);

    // What the file holds is shown; a character without the key is Automatic.
    const struct {
        const char* name;
        const char* language;
    } shown[] = {{"Mary", "de"}, {"Mike", ""}, {"Sam", ""}, {"Marilyn", ""}};
    TTTS tts;
    for (const auto& [name, language] : shown) {
        auto* box =
            sheet.findChild<QComboBox*>(QStringLiteral("cmb%1Language").arg(QLatin1String(name)));
        QVERIFY2(box, name);
        QCOMPARE(box->currentData().toString(), QLatin1String(language));
        QCOMPARE(box->accessibleName(), QStringLiteral("%1's language").arg(QLatin1String(name)));
        tts.SetLanguage(QStringLiteral("unset"));
        LanguageChoice::Apply(ini, tts, QLatin1String(name));
        QCOMPARE(tts.Language(), QLatin1String(language));
    }

    // Choosing Automatic stores it at once, leaves the other keys alone and
    // is what the engine gets next.
    auto* box = sheet.findChild<QComboBox*>(QStringLiteral("cmbMaryLanguage"));
    box->setCurrentIndex(0);
    emit box->activated(0);
    QCOMPARE(KrIni(path).ReadString(mary, QStringLiteral("Language"), QStringLiteral("-")),
             QString());
    QCOMPARE(KrIni(path).ReadString(mary, QStringLiteral("EngineVoice"), QString()),
             QStringLiteral("Compact"));
    LanguageChoice::Apply(ini, tts, QStringLiteral("Mary"));
    QCOMPARE(tts.Language(), QString());
}

QTEST_MAIN(TestLanguageChoice)
#include "tst_LanguageChoice.moc"
