// SPDX-License-Identifier: GPL-3.0-or-later
// File > Save as Audio in the main window: the text in the reading's voice
// settings, the window's event loop running while the sound is made, and
// nothing left under the name when the save is cancelled or refused.

#include "app/MainControls.h"
#include "app/TfrmMain.h"
#include "documents/SaveAudio.h"
#include "platform/audiofile/AudioExport.h"
#include "platform/richtext/DocumentLanguages.h"
#include "platform/shell/Dialogs.h"
#include "platform/speech/TTTS.h"
#include "support/MainWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

namespace {

const QString kText = QStringLiteral("The ferry leaves at nine. It crosses the bay in an hour.");

double SoxSeconds(const QString& path) {
    QProcess soxi;
    soxi.start(QStringLiteral("soxi"), {QStringLiteral("-D"), path});
    if (!soxi.waitForFinished() || soxi.exitCode() != 0)
        return -1;
    return soxi.readAll().trimmed().toDouble();
}

} // namespace

class tst_SaveAudio : public QObject {
    Q_OBJECT

    std::unique_ptr<TestSupport::MainWindowFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_folder;

    TfrmMain& frm() { return m_fixture->frm(); }
    MainControls& c() { return frm().Controls(); }
    SaveAudio& save() { return frm().SaveAsAudio(); }
    QString status() { return c().StatusBar1->currentMessage(); }
    QStringList critical() {
        QStringList texts;
        for (const Dialogs::Message& m : Dialogs::Shown())
            if (m.kind == QLatin1String("critical"))
                texts << m.text;
        return texts;
    }
    // Saves through the menu; the error Finished brought, or "(none)".
    QString SaveThroughMenu(const QString& path, const std::function<void()>& meanwhile = {}) {
        QSignalSpy finished(&save(), &SaveAudio::Finished);
        Dialogs::AnswerNextFileName(path);
        c().mnuFileSaveAudio->trigger();
        if (!save().Running())
            return finished.isEmpty() ? QStringLiteral("(none)")
                                      : finished.first().first().toString();
        if (meanwhile)
            meanwhile();
        if (finished.isEmpty() && !finished.wait(120000))
            return QStringLiteral("(none)");
        return finished.first().first().toString();
    }

private slots:
    void init() {
        m_fixture = std::make_unique<TestSupport::MainWindowFixture>();
        m_folder = std::make_unique<QTemporaryDir>();
        frm().TTS1->SetOutput(TTTS::Output::SilentFast);
        c().Memo1->setPlainText(kText);
    }
    void cleanup() {
        m_fixture.reset();
        m_folder.reset();
    }

    // The menu item saves the editor's text as it was when chosen, while the
    // window's event loop goes on, and says so in the status bar.
    void savedThroughTheMenu_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("subtitles"); // -1: none, else SubtitleKind
        QTest::addColumn<QString>("subtitleName");
        QTest::newRow("ogg with srt") << "ferry.ogg" << int(SubtitleKind::Srt) << "ferry.srt";
        QTest::newRow("wav with lrc") << "ferry.wav" << int(SubtitleKind::Lrc) << "ferry.lrc";
        QTest::newRow("flac alone") << "ferry.flac" << -1 << "";
    }
    void savedThroughTheMenu() {
        QFETCH(QString, name);
        QFETCH(int, subtitles);
        QFETCH(QString, subtitleName);
        save().SetSubtitles(subtitles < 0 ? std::nullopt : std::optional(SubtitleKind(subtitles)));
        const QString path = m_folder->filePath(name);
        bool running = false;
        QString during;
        const QString error = SaveThroughMenu(path, [&] {
            running = save().Running();
            during = status();
            c().Memo1->setPlainText(QStringLiteral("Typed while saving."));
        });
        QCOMPARE(error, QString());
        QVERIFY(running);
        QCOMPARE(during, SaveAudio::WaitingNotice);
        QVERIFY2(status().startsWith(QStringLiteral("Saved as sound: ") + name),
                 qPrintable(status()));
        QVERIFY(SoxSeconds(path) > 2);
        QDir folder(m_folder->path());
        QStringList expected{name};
        if (!subtitleName.isEmpty()) {
            expected.append(subtitleName);
            QFile file(m_folder->filePath(subtitleName));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray content = file.readAll();
            QVERIFY(content.contains("The ferry leaves at nine.\n"));
            QVERIFY(!content.contains("Typed"));
        }
        expected.sort();
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), expected);
    }

    // The reading's speed is the sound's: a slower voice makes a longer file.
    void readingSpeedIsUsed() {
        save().SetSubtitles(std::nullopt);
        double seconds[2] = {};
        const int speeds[2] = {120, 300};
        for (int i = 0; i < 2; ++i) {
            frm().TTS1->SetSpeed(speeds[i]);
            const QString path = m_folder->filePath(QStringLiteral("speed%1.wav").arg(i));
            QCOMPARE(SaveThroughMenu(path), QString());
            seconds[i] = SoxSeconds(path);
        }
        QVERIFY2(
            seconds[0] > seconds[1] * 1.8,
            qPrintable(
                QStringLiteral("%1 s at 120 wpm, %2 s at 300").arg(seconds[0]).arg(seconds[1])));
    }

    // The document is saved as the reading speaks it: a paragraph it declares
    // French (too short for its language to be told from its words) in the
    // French voice, the paragraphs around it in English.
    void declaredLanguagesAreSpoken() {
        save().SetSubtitles(std::nullopt);
        const QString text = QStringLiteral("The ferry leaves at nine and crosses the bay.\n"
                                            "Merci bien.\n"
                                            "It comes back in an hour.");
        c().Memo1->setPlainText(text);
        const int french = int(text.indexOf(u"Merci"));
        const int after = int(text.indexOf(u"It comes"));
        QTextCursor paragraph(c().Memo1->document());
        paragraph.setPosition(french);
        paragraph.setPosition(after - 1, QTextCursor::KeepAnchor);
        QTextCharFormat declared;
        declared.setProperty(DocumentLanguages::kProperty, QStringLiteral("fr"));
        paragraph.mergeCharFormat(declared);
        QSignalSpy languages(&save(), &SaveAudio::LanguageHeard);
        QCOMPARE(SaveThroughMenu(m_folder->filePath(QStringLiteral("ferry.wav"))), QString());
        QList<QPair<int, QString>> heard;
        for (const QList<QVariant>& language : languages)
            heard.append({language.at(0).toInt(), language.at(1).toString()});
        const QList<QPair<int, QString>> expected{{0, QStringLiteral("en")},
                                                  {french, QStringLiteral("fr")},
                                                  {after, QStringLiteral("en")}};
        QCOMPARE(heard, expected);
    }

    // Cancel, a name of no known kind: a message, and no file under the name
    // nor beside it; an old file stays as it was.
    void cancelledOrRefusedLeavesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << "ferry.ogg" << true << AudioExport::CancelledMessage;
        QTest::newRow("unknown kind") << "ferry.m4a" << false << "must end in .ogg";
    }
    void cancelledOrRefusedLeavesNothing() {
        QFETCH(QString, name);
        QFETCH(bool, cancel);
        QFETCH(QString, message);
        const QString path = m_folder->filePath(name);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        c().Memo1->setPlainText(kText.repeated(30));
        const QString error = SaveThroughMenu(path, [&] {
            if (cancel)
                save().Cancel();
        });
        if (cancel) {
            QCOMPARE(error, message);
            QCOMPARE(status(), message);
        } else {
            QCOMPARE(error, QStringLiteral("(none)"));
            QVERIFY(critical().size() == 1 && critical().first().contains(message));
        }
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }
};

QTEST_MAIN(tst_SaveAudio)
#include "tst_SaveAudio.moc"
