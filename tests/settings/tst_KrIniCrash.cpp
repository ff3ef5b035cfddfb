// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/KrIni.h"
#include "support/BuildPaths.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// A large file, so that a rewrite takes long enough to be cut in the middle.
QByteArray FillerLines() {
    QByteArray text("[Filler]\r\n");
    for (int i = 0; i < 3000; ++i)
        text += "Line" + QByteArray::number(i) + "=" + QByteArray(60, char('a' + i % 26)) + "\r\n";
    return text;
}

} // namespace

// A writer killed at random moments leaves pv.ini either as it was before a
// write or as that write made it, never anything in between.
class TestKrIniCrash : public QObject {
    Q_OBJECT

private slots:
    void killedWriterLeavesAWholeFile();
};

void TestKrIniCrash::killedWriterLeavesAWholeFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pv.ini"));
    const QByteArray filler = FillerLines();
    // Version n of the file, for every n the writer reaches.
    const QByteArray versionPrefix = filler + "\r\n[Crash]\r\nCounter=";

    QRandomGenerator random(20261212);
    int lastCounter = 0;
    for (int round = 0; round < 25; ++round) {
        QVERIFY(TestSupport::WriteAll(path, filler));
        QProcess writer;
        writer.start(BuildPaths::Build(u"" PV_SETTINGS_WRITER), {path});
        QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
        QVERIFY2(writer.waitForReadyRead(60000), writer.readAllStandardError().constData());
        QThread::usleep(random.bounded(20000));
        writer.kill();
        QVERIFY(writer.waitForFinished(60000));

        const QByteArray bytes = TestSupport::ReadAll(path);
        QVERIFY2(
            bytes.startsWith(versionPrefix) && bytes.endsWith("\r\n"),
            qPrintable(
                QStringLiteral("round %1: partial file of %2 bytes").arg(round).arg(bytes.size())));
        bool isNumber = false;
        const int counter = bytes.mid(versionPrefix.size()).chopped(2).toInt(&isNumber);
        QVERIFY2(isNumber && counter >= 1, qPrintable(QStringLiteral("round %1").arg(round)));
        QCOMPARE(bytes, versionPrefix + QByteArray::number(counter) + "\r\n");
        QCOMPARE(KrIni(path).ReadInteger(QStringLiteral("Crash"), QStringLiteral("Counter"), 0),
                 counter);
        lastCounter = counter;
    }
    qInfo("writes reached in the last round: %d", lastCounter);
}

QTEST_GUILESS_MAIN(TestKrIniCrash)
#include "tst_KrIniCrash.moc"
