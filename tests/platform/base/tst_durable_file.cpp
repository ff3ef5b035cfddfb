// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule for reading and replacing the program's files, whatever the
// target is and whoever runs the program.

#include "platform/base/DurableFile.h"
#include "platform/base/Failure.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <sys/stat.h>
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

} // namespace

class TestDurableFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void replace_data();
    void replace();
    void leftoversOfAnInterruptedWriteAreRemoved();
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

QTEST_GUILESS_MAIN(TestDurableFile)
#include "tst_durable_file.moc"
