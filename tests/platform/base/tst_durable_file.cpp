// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule for reading and replacing the program's files, whatever the
// target is and whoever runs the program.

#include "platform/base/DurableFile.h"
#include "platform/base/Failure.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using TestSupport::ReadAll;
using TestSupport::WriteAll;

namespace {

QString FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.message();
    }
    return QString();
}

// What stands at the target's name before a write or a read.
enum class Kind { Missing, Regular, ReadOnly, Fifo, Folder, LinkToRegular, LinkToDevice };

// Puts a `kind` at `path`; regular files hold "old".
bool Make(Kind kind, const QString& path, const QString& aside) {
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Kind::Missing:
        return true;
    case Kind::Regular:
        return WriteAll(path, "old") &&
               QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    case Kind::ReadOnly:
        return WriteAll(path, "old") && ::chmod(name.constData(), 0444) == 0;
    case Kind::Fifo:
        return ::mkfifo(name.constData(), 0666) == 0;
    case Kind::Folder:
        return QDir().mkdir(path);
    case Kind::LinkToRegular:
        return WriteAll(aside, "old") && QFile::link(aside, path);
    case Kind::LinkToDevice:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    }
    return false;
}

// The content a writer stores in its write `n`: one line, many times over,
// so that a file holding parts of two writes shows it.
constexpr int kWrites = 300;
QByteArray Content(const QByteArray& writer, int n) {
    return QByteArray(writer + ' ' + QByteArray::number(n) + '\n').repeated(400);
}

bool IsWhole(const QByteArray& bytes) {
    const qsizetype end = bytes.indexOf('\n');
    return end > 0 && bytes == bytes.first(end + 1).repeated(400);
}

// A second process that writes `path` kWrites times; its exit code is the
// number of writes that failed.
int RunWriter(const char* path, const char* writer) {
    int failed = 0;
    for (int n = 0; n < kWrites; ++n) {
        try {
            DurableFile::Replace(QFile::decodeName(path), Content(writer, n));
        } catch (const Failure& failure) {
            std::fprintf(stderr, "%s\n", qPrintable(failure.message()));
            ++failed;
        }
    }
    return std::min(failed, 100);
}

// An ordinary user the superuser becomes to try what ordinary users meet.
constexpr uid_t kOtherUser = 65534;

// Runs `action` as an ordinary user: this process when it is one, else a
// child that becomes kOtherUser. True when it ran to its end without a
// failure.
bool AsOrdinaryUser(const std::function<void()>& action) {
    const auto run = [&] {
        try {
            action();
            return true;
        } catch (const Failure&) {
            return false;
        }
    };
    if (::geteuid() != 0)
        return run();
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped =
            ::setgroups(0, nullptr) == 0 && ::setgid(kOtherUser) == 0 && ::setuid(kOtherUser) == 0;
        ::_exit(dropped && run() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// What a write meets that a new file in the file's place would lose.
enum class Obstacle { HardLink, UnwritableFolder, OthersFile };
enum class Way { Replace, Sibling };

} // namespace

class TestDurableFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void replace_data();
    void replace();
    void leftoversOfAnInterruptedWriteAreRemoved();
    void twoWritersAtOnceBothSucceed();
    void longNames_data();
    void longNames();
    void keepsWhatANewFileWouldLose_data();
    void keepsWhatANewFileWouldLose();
    void inPlaceWriteWithoutRoomKeepsTheOldContent();
    void unfinishedReplacementIsTheWritersAlone();
    void read_data();
    void read();
    void readStopsAtTheLimit();

private:
    QString target() const { return m_dir->filePath(QStringLiteral("target")); }
    QString aside() const { return m_dir->filePath(QStringLiteral("aside")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDurableFile::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestDurableFile::replace_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("stored");

    QTest::newRow("new file") << Kind::Missing << true;
    QTest::newRow("regular file") << Kind::Regular << true;
    // Also for the superuser, whom the permission bits would not stop.
    QTest::newRow("read-only file") << Kind::ReadOnly << false;
    QTest::newRow("fifo") << Kind::Fifo << false;
    QTest::newRow("folder") << Kind::Folder << false;
    QTest::newRow("link to a regular file") << Kind::LinkToRegular << true;
    QTest::newRow("link to a device") << Kind::LinkToDevice << false;
}

// A write either stores the whole content in the file the name means, with
// the file's permissions and links kept, or fails with the program's message
// and leaves everything as it was.
void TestDurableFile::replace() {
    QFETCH(Kind, kind);
    QFETCH(bool, stored);
    QVERIFY(Make(kind, target(), aside()));
    const QFileInfo before(target());
    const QFile::Permissions mode = QFile::permissions(target());

    const QString failure = FailureOf([&] { DurableFile::Replace(target(), "new"); });

    QCOMPARE(failure, stored ? QString() : QStringLiteral("Cannot create file ") + target());
    const QFileInfo after(target());
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isDir(), before.isDir());
    if (after.isFile())
        QCOMPARE(ReadAll(target()), QByteArray(stored ? "new" : "old"));
    if (kind != Kind::Missing)
        QCOMPARE(QFile::permissions(target()), mode);
    if (kind == Kind::LinkToRegular)
        QCOMPARE(ReadAll(aside()), QByteArray("new"));
    const QStringList hidden = QDir(m_dir->path()).entryList(QDir::Hidden | QDir::Files);
    QVERIFY2(hidden.filter(QStringLiteral(".tmp")).isEmpty(), qPrintable(hidden.join(u' ')));
}

void TestDurableFile::leftoversOfAnInterruptedWriteAreRemoved() {
    QVERIFY(WriteAll(target(), "old"));
    const QStringList leftovers{QStringLiteral(".target-0a1b2c3d.tmp"),
                                QStringLiteral(".target-ffffffff.tmp")};
    // Files that merely look alike belong to someone else.
    const QStringList others{QStringLiteral(".target-xyz.tmp"),
                             QStringLiteral(".other-0a1b2c3d.tmp"),
                             QStringLiteral("target-0a1b2c3d.tmp")};
    for (const QString& name : leftovers + others)
        QVERIFY(WriteAll(m_dir->filePath(name), "half"));

    DurableFile::Replace(target(), "new");

    QStringList expected = others + QStringList{QStringLiteral("target")};
    expected.sort();
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

// Two processes writing one file at once: every write succeeds, a reader
// meanwhile only ever sees a whole write, and the last write wins.
void TestDurableFile::twoWritersAtOnceBothSucceed() {
    QVERIFY(WriteAll(target(), Content("start", 0)));
    const QString self = QCoreApplication::applicationFilePath();
    QProcess first;
    QProcess second;
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(self, {QStringLiteral("--writer"), target(), QStringLiteral("first")});
    second.start(self, {QStringLiteral("--writer"), target(), QStringLiteral("second")});
    QVERIFY(first.waitForStarted() && second.waitForStarted());

    int reads = 0;
    while (first.state() != QProcess::NotRunning || second.state() != QProcess::NotRunning) {
        const QByteArray bytes = ReadAll(target());
        QVERIFY2(IsWhole(bytes), bytes.left(40).constData());
        ++reads;
        first.waitForFinished(1);
        second.waitForFinished(1);
    }
    qInfo("%d reads while the two wrote", reads);
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);
    const QByteArray last = ReadAll(target());
    QVERIFY(last == Content("first", kWrites - 1) || last == Content("second", kWrites - 1));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("target")});
}

void TestDurableFile::longNames_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("242 bytes") << QString(242, u'n');
    QTest::newRow("255 bytes") << QString(255, u'n');
    // Cut short in a temporary name, a name must not lose half a character.
    QTest::newRow("255 bytes of two-byte characters") << QString(127, u'é') + u'n';
}

// Any name a file may have can be written, also as a file too large to hold
// in memory.
void TestDurableFile::longNames() {
    QFETCH(QString, name);
    const QString path = m_dir->filePath(name);
    QCOMPARE(FailureOf([&] { DurableFile::Replace(path, "first"); }), QString());
    QCOMPARE(ReadAll(path), QByteArray("first"));

    QCOMPARE(FailureOf([&] {
                 const QString sibling = DurableFile::NewSibling(path);
                 WriteAll(sibling, "second");
                 DurableFile::Adopt(sibling, path);
             }),
             QString());
    QCOMPARE(ReadAll(path), QByteArray("second"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestDurableFile::keepsWhatANewFileWouldLose_data() {
    QTest::addColumn<Obstacle>("obstacle");
    QTest::addColumn<Way>("way");
    const std::pair<const char*, Obstacle> obstacles[] = {
        {"a second name", Obstacle::HardLink},
        {"a folder the writer cannot write", Obstacle::UnwritableFolder},
        {"another user's file open to all", Obstacle::OthersFile}};
    for (const auto& [what, obstacle] : obstacles) {
        QTest::addRow("%s, whole", what) << obstacle << Way::Replace;
        QTest::addRow("%s, streamed", what) << obstacle << Way::Sibling;
    }
}

// A file that a new file in its place would cut from its other name, that
// sits in a folder the writer cannot add to, or that would pass from its
// owner to the writer, is written in place: the content is new, and its
// names, owner and permissions are what they were.
void TestDurableFile::keepsWhatANewFileWouldLose() {
    QFETCH(Obstacle, obstacle);
    QFETCH(Way, way);
    const QString folder = m_dir->filePath(QStringLiteral("folder"));
    const QString file = folder + QStringLiteral("/doc.pvs");
    const QString other = m_dir->filePath(QStringLiteral("other name"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(WriteAll(file, "old"));
    const QByteArray native = QFile::encodeName(file);
    const bool root = ::geteuid() == 0;
    switch (obstacle) {
    case Obstacle::HardLink:
        QVERIFY(::link(native.constData(), QFile::encodeName(other).constData()) == 0);
        QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0777) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        QVERIFY(!root || ::chown(native.constData(), kOtherUser, kOtherUser) == 0);
        break;
    case Obstacle::UnwritableFolder:
        QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
        QVERIFY(!root || ::chown(native.constData(), kOtherUser, kOtherUser) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        break;
    case Obstacle::OthersFile:
        if (!root)
            QSKIP("needs a file of another user: checked when the tests run as root");
        QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        break;
    }
    QVERIFY(::chmod(native.constData(), 0666) == 0);
    struct stat before {};
    QVERIFY(::stat(native.constData(), &before) == 0);

    const bool stored = AsOrdinaryUser([&] {
        if (way == Way::Replace) {
            DurableFile::Replace(file, "new");
        } else {
            const QString sibling = DurableFile::NewSibling(file);
            if (!WriteAll(sibling, "new"))
                throw Failure(QStringLiteral("cannot fill ") + sibling);
            DurableFile::Adopt(sibling, file);
        }
    });
    ::chmod(QFile::encodeName(folder).constData(), 0755);

    QVERIFY(stored);
    QCOMPARE(ReadAll(file), QByteArray("new"));
    struct stat after {};
    QVERIFY(::stat(native.constData(), &after) == 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_nlink, before.st_nlink);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode, before.st_mode);
    if (obstacle == Obstacle::HardLink)
        QCOMPARE(ReadAll(other), QByteArray("new"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("doc.pvs")});
}

// A file written in place (here: it has a second name) on a disk without
// room for the new content keeps its old content: the room is claimed
// before the old content is touched. A file-size limit stands in for the
// full disk.
void TestDurableFile::inPlaceWriteWithoutRoomKeepsTheOldContent() {
    const QByteArray old(3000, 'o');
    QVERIFY(WriteAll(target(), old));
    QCOMPARE(
        ::link(QFile::encodeName(target()).constData(), QFile::encodeName(aside()).constData()), 0);

    QString failure;
    {
        const TestSupport::FileSizeLimit fullDisk(4096);
        QVERIFY(fullDisk.Set());
        failure = FailureOf([&] { DurableFile::Replace(target(), QByteArray(64 * 1024, 'n')); });
    }

    QCOMPARE(failure, QStringLiteral("Cannot create file ") + target());
    QCOMPARE(ReadAll(target()), old);
    QCOMPARE(ReadAll(aside()), old);
}

// The file that is to replace an existing one is readable by the writer
// alone until it takes the old file's place and permissions: a private
// document is never open to others while it is written.
void TestDurableFile::unfinishedReplacementIsTheWritersAlone() {
    QVERIFY(WriteAll(target(), "old"));
    QVERIFY(::chmod(QFile::encodeName(target()).constData(), 0644) == 0);
    const QString sibling = DurableFile::NewSibling(target());
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(sibling).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
    QVERIFY(WriteAll(sibling, "new"));
    DurableFile::Adopt(sibling, target());
    QCOMPARE(ReadAll(target()), QByteArray("new"));
    QCOMPARE(::stat(QFile::encodeName(target()).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0644));
}

void TestDurableFile::read_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("read");

    QTest::newRow("regular file") << Kind::Regular << true;
    QTest::newRow("read-only file") << Kind::ReadOnly << true;
    QTest::newRow("link to a regular file") << Kind::LinkToRegular << true;
    QTest::newRow("missing") << Kind::Missing << false;
    // Would wait for a writer for ever.
    QTest::newRow("fifo") << Kind::Fifo << false;
    QTest::newRow("folder") << Kind::Folder << false;
    // Would fill the memory.
    QTest::newRow("link to an endless device") << Kind::LinkToDevice << false;
}

void TestDurableFile::read() {
    QFETCH(Kind, kind);
    QFETCH(bool, read);
    QVERIFY(Make(kind, target(), aside()));
    QByteArray bytes;
    const QString failure = FailureOf([&] { bytes = DurableFile::Read(target(), 1024 * 1024); });
    QCOMPARE(failure, read ? QString() : QStringLiteral("Cannot open file ") + target());
    QCOMPARE(bytes, read ? QByteArray("old") : QByteArray());
}

void TestDurableFile::readStopsAtTheLimit() {
    QVERIFY(WriteAll(target(), QByteArray(100, 'x')));
    QCOMPARE(DurableFile::Read(target(), 100), QByteArray(100, 'x'));
    QCOMPARE(FailureOf([&] { DurableFile::Read(target(), 99); }),
             QStringLiteral("Cannot open file ") + target());
}

int main(int argc, char* argv[]) {
    if (argc == 4 && std::strcmp(argv[1], "--writer") == 0)
        return RunWriter(argv[2], argv[3]);
    QCoreApplication app(argc, argv);
    TestDurableFile test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_durable_file.moc"
