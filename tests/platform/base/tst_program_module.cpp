// SPDX-License-Identifier: GPL-3.0-or-later
// A module is loaded from the one path the program names, whatever lies
// around it: no subfolder the system's loader knows of, no "lib" name.
#include "platform/base/ProgramModule.h"
#include "support/BuildPaths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Probe = int (*)();
constexpr int kModule = 1;
constexpr int kDecoy = 2;

} // namespace

class TestProgramModule : public QObject {
    Q_OBJECT

private slots:
    // Each row copies the probe module, decoys or both into a fresh temporary folder; the loaded
    // column is what the resolved pv_probe must return, with 0 meaning Resolve must give null.
    void loadsTheExactPathOnly_data() {
        QTest::addColumn<bool>("modulePresent");
        QTest::addColumn<QStringList>("decoys");
        QTest::addColumn<int>("loaded"); // 0: nothing
        QTest::newRow("the module alone") << true << QStringList{} << kModule;
        // Decoys sit in hardware-specific subfolders beside the module, yet the module at the
        // exact path must still be the one resolved.
        QTest::newRow("decoys in the subfolders a loader may try first")
            << true
            << QStringList{u"haswell/parlavo-probe.so"_s, u"x86_64/parlavo-probe.so"_s,
                           u"tls/parlavo-probe.so"_s, u"glibc-hwcaps/x86-64-v3/parlavo-probe.so"_s,
                           u"glibc-hwcaps/x86-64-v2/parlavo-probe.so"_s}
            << kModule;
        // With no file at the path, neither a "lib"-prefixed name nor a doubled suffix may be
        // taken in its place, so Resolve gives null.
        QTest::newRow("the module missing, a decoy under the library name")
            << false << QStringList{u"libparlavo-probe.so"_s, u"parlavo-probe.so.so"_s} << 0;
    }
    void loadsTheExactPathOnly() {
        QFETCH(bool, modulePresent);
        QFETCH(QStringList, decoys);
        QFETCH(int, loaded);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("parlavo-probe.so"));
        if (modulePresent)
            QVERIFY(QFile::copy(BuildPaths::Build(u"" PV_PROBE_MODULE), path));
        for (const QString& decoy : decoys) {
            const QString at = folder.filePath(decoy);
            // Nested decoy folders such as glibc-hwcaps/x86-64-v3 must exist before the copy can
            // succeed.
            QVERIFY(QDir().mkpath(QFileInfo(at).path()));
            QVERIFY(QFile::copy(BuildPaths::Build(u"" PV_PROBE_DECOY), at));
        }

        QString error;
        const auto probe =
            reinterpret_cast<Probe>(ProgramModule::Resolve(path, "pv_probe", &error));
        // A null pointer is read as 0, so a failed load compares against the "nothing" rows.
        QCOMPARE(probe ? probe() : 0, loaded);
        // The error stays empty on success and otherwise names the exact path: "<path> is
        // missing".
        QCOMPARE(error, loaded ? QString() : path + QStringLiteral(" is missing"));
    }

    void refusesWhatIsNotAFullPath() {
        QString error;
        // A bare file name is refused before any lookup, so it can never be found through the
        // loader's search.
        QVERIFY(!ProgramModule::Resolve(QStringLiteral("parlavo-probe.so"), "pv_probe", &error));
        QCOMPARE(error, QStringLiteral("parlavo-probe.so is not a full path"));
    }
};

QTEST_GUILESS_MAIN(TestProgramModule)
#include "tst_program_module.moc"
