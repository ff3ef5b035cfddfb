// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/Failure.h"
#include "settings/KrIni.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <functional>
#include <memory>
#include <sys/stat.h>

using TestSupport::ReadAll;
using TestSupport::WriteAll;
using namespace Qt::StringLiterals;

namespace {

// Sentinel default for ReadString. Getting it back shows that no matching key was found, because
// no test content in this file holds this text as a value.
const QString kDefault = QStringLiteral("<default>");

// One write: section, key, value.
using Write = QStringList;

// Runs the action and returns the message of the Failure it throws, or an empty string if it
// finishes normally. An unexpected success then fails the caller's comparison instead of passing
// silently. Exceptions of other types are not caught here and reach the test framework.
QString FailureMessage(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.message();
    }
    return QString();
}

} // namespace

// Qt Test runs every private slot as a test. Each slot named with a _data suffix supplies table
// rows to the slot of the same name without it, and init runs before every test function and
// before every data row.
class TestKrIni : public QObject {
    Q_OBJECT

private slots:
    void init();

    void missingFileIsCreatedEmpty();
    void reads_data();
    void reads();
    void encodings_data();
    void encodings();
    void integers_data();
    void integers();
    void integersAreWrittenInDecimal();
    void writes_data();
    void writes();
    void outsideEditsAreLostAtTheNextWrite();
    void startFailures_data();
    void startFailures();
    void startRefusesWhatIsNotAFile_data();
    void startRefusesWhatIsNotAFile();
    void failedWriteKeepsTheValue_data();
    void failedWriteKeepsTheValue();
    void replacementKeepsPermissions();
    void replacementFollowsSymbolicLink();

private:
    // Path of the settings file inside the current test's folder. It depends on m_dir, so it is
    // valid only after init has run.
    QString iniPath() const { return m_dir->filePath(QStringLiteral("pv.ini")); }
    // Lists every entry of the test folder, hidden ones included, so a test can check that a write
    // leaves no temporary or backup file beside pv.ini.
    QStringList folderEntries() const {
        return QDir(m_dir->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Replaced in each init. Assigning a new QTemporaryDir destroys the previous one, which by
    // default removes the previous test's folder, so no test sees another's files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestKrIni::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    // If the folder could not be created, the test stops here, before any KrIni is given a path
    // inside it.
    QVERIFY(m_dir->isValid());
}

// A missing file is created empty at construction, and reads fall back to the default. The first
// write to an empty file puts a CR LF pair before the new header, as the expected bytes show.
void TestKrIni::missingFileIsCreatedEmpty() {
    KrIni ini(iniPath());
    QCOMPARE(ini.FileName(), iniPath());
    QVERIFY(QFileInfo::exists(iniPath()));
    QCOMPARE(QFileInfo(iniPath()).size(), 0);
    QCOMPARE(ini.ReadString(QStringLiteral("Current"), QStringLiteral("cName"), kDefault),
             kDefault);

    ini.WriteString(QStringLiteral("Current"), QStringLiteral("cName"), QStringLiteral("Mike"));
    QCOMPARE(ReadAll(iniPath()), QByteArray("\r\n[Current]\r\ncName=Mike\r\n"));
    // Exactly one entry: the write must not leave a temporary file next to pv.ini.
    QCOMPARE(folderEntries(), QStringList{QStringLiteral("pv.ini")});
}

// Rows pin down the parse rules. Headers match in any letter case, but keys match exactly. Blanks
// before a key, before = or inside the brackets prevent a match. Everything after the first = is
// the value, blanks included.
void TestKrIni::reads_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QString cur = QStringLiteral("Current");
    const QString name = QStringLiteral("cName");
    QTest::newRow("header in another letter case")
        << QByteArray("[cURRENT]\r\ncName=Sam\r\n") << cur << name << "Sam";
    QTest::newRow("key in another letter case")
        << QByteArray("[Current]\r\ncname=Sam\r\n") << cur << name << kDefault;
    QTest::newRow("blank before =")
        << QByteArray("[Current]\r\ncName =Sam\r\n") << cur << name << kDefault;
    QTest::newRow("blanks around =")
        << QByteArray("[Current]\r\ncName = Sam\r\n") << cur << name << kDefault;
    QTest::newRow("blank before key")
        << QByteArray("[Current]\r\n cName=Sam\r\n") << cur << name << kDefault;
    QTest::newRow("blank after = is part of the value")
        << QByteArray("[Current]\r\ncName= Sam \r\n") << cur << name << " Sam ";
    QTest::newRow("value holding =")
        << QByteArray("[Startup]\r\nStartURL=http://h/q?a=1&b==2\r\n") << "Startup"
        << "StartURL"
        << "http://h/q?a=1&b==2";
    QTest::newRow("empty value") << QByteArray("[Current]\r\ncName=\r\n") << cur << name << "";
    QTest::newRow("header with blanks")
        << QByteArray("[ Current ]\r\ncName=Sam\r\n") << cur << name << kDefault;
    // A header must fill its whole line. Trailing text after ] makes the line no header for
    // Current.
    QTest::newRow("header not the whole line")
        << QByteArray("[Current] ;voice\r\ncName=Sam\r\n") << cur << name << kDefault;
    QTest::newRow("key of another section")
        << QByteArray("[Memo]\r\ncName=Sam\r\n[Current]\r\n") << cur << name << kDefault;
    // Any line beginning with [ ends the section, even a malformed one, so cName below it is not
    // in Current.
    QTest::newRow("section ends at any line beginning with [")
        << QByteArray("[Current]\r\n[broken\r\ncName=Sam\r\n") << cur << name << kDefault;
    // Only the first header that matches is searched. A later header that matches in another
    // letter case is ignored, so its cName is not found.
    QTest::newRow("only the first of two sections counts")
        << QByteArray("[Current]\r\ncVolume=9\r\n[current]\r\ncName=Sam\r\n") << cur << name
        << kDefault;
    // With duplicate key lines, the first one wins.
    QTest::newRow("first of two key lines")
        << QByteArray("[Current]\r\ncName=Sam\r\ncName=Mike\r\n") << cur << name << "Sam";
    // An empty section name matches the header [], not the blank line before it.
    QTest::newRow("empty section name") << QByteArray("[Current]\r\n\r\n[]\r\ncSpeed=200\r\n") << ""
                                        << "cSpeed"
                                        << "200";
    // CR, LF and CR LF each end a line, and a last line without any line end is still read.
    QTest::newRow("lines ended by CR")
        << QByteArray("[Memo]\rBackground=2\r[Current]\rcName=Sam") << cur << name << "Sam";
    QTest::newRow("lines ended by LF")
        << QByteArray("[Memo]\nBackground=2\n[Current]\ncName=Sam\n") << cur << name << "Sam";
    QTest::newRow("mixed line ends")
        << QByteArray("[Memo]\r\nBackground=2\n\r[Current]\rcName=Sam\r\n") << cur << name << "Sam";
    QTest::newRow("empty file") << QByteArray() << cur << name << kDefault;
}

// The raw bytes are written before the store exists. The store is const here, so reading needs no
// write.
void TestKrIni::reads() {
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QVERIFY(WriteAll(iniPath(), content));

    const KrIni ini(iniPath());
    QCOMPARE(ini.ReadString(section, key, kDefault), expected);
}

// Each line is decoded on its own: as UTF-8 when its bytes form valid UTF-8, otherwise as
// Windows-1252. The two rows below show that one bad line does not change how the other lines are
// decoded.
void TestKrIni::encodings_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");

    const QString cafe = QStringLiteral("/home/z/Caf\u00e9 \u20ac.rtf");
    QTest::newRow("UTF-8") << QByteArray(
                                  "[Startup]\r\nStartFile=/home/z/Caf\xc3\xa9 \xe2\x82\xac.rtf")
                           << cafe;
    // This row and the UTF-8 row must both yield the same cafe string, so a path saved in either
    // encoding reads the same.
    QTest::newRow("Windows-1252") << QByteArray("[Startup]\r\nStartFile=/home/z/Caf\xe9 \x80.rtf")
                                  << cafe;
    QTest::newRow("a stray byte on another line leaves this one UTF-8")
        << QByteArray("[Startup]\r\nStartFile=/home/z/Caf\xc3\xa9 "
                      "\xe2\x82\xac.rtf\r\n[Other]\r\nx=\xe9\r\n")
        << cafe;
    QTest::newRow("a line with a stray byte is Windows-1252")
        << QByteArray("[Startup]\r\nStartFile=\xc3\xa9\xe9\r\n[Other]\r\nx=\xc3\xa9\r\n")
        << QStringLiteral("\u00c3\u00a9\u00e9");
    // These rows check strict UTF-8. Overlong forms, surrogates and a sequence cut off at the end
    // all fall back to byte-by-byte Windows-1252, as the expected strings show.
    QTest::newRow("overlong form is not UTF-8")
        << QByteArray("[Startup]\r\nStartFile=\xc0\xaf") << QStringLiteral("\u00c0\u00af");
    QTest::newRow("surrogate is not UTF-8") << QByteArray("[Startup]\r\nStartFile=\xed\xa0\x80")
                                            << QStringLiteral("\u00ed\u00a0\u20ac");
    QTest::newRow("cut sequence at the end is not UTF-8")
        << QByteArray("[Startup]\r\nStartFile=a\xc3") << QStringLiteral("a\u00c3");
    // A byte order mark at the start of the file must not become part of the first header, or
    // Startup would not be found.
    QTest::newRow("byte order mark before the first header")
        << QByteArray("\xef\xbb\xbf[Startup]\r\nStartFile=\xc3\xa9") << QStringLiteral("\u00e9");
}

// A value survives a write and the next start in either encoding, and the
// file is UTF-8 afterwards.
void TestKrIni::encodings() {
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QVERIFY(WriteAll(iniPath(), content));
    const QString section = QStringLiteral("Startup");
    const QString key = QStringLiteral("StartFile");

    KrIni ini(iniPath());
    // Read before any write, to check the decoding of the original bytes.
    QCOMPARE(ini.ReadString(section, key, kDefault), expected);

    // The write goes to another section, so StartFile survives only if the whole file is
    // re-encoded and rewritten.
    ini.WriteString(QStringLiteral("Memo"), QStringLiteral("Background"), QStringLiteral("2"));
    const QByteArray written = ReadAll(iniPath());
    // The value is written back as UTF-8, even if the file held it as Windows-1252.
    QVERIFY(written.contains(QByteArray("StartFile=" + expected.toUtf8() + "\r\n")));
    // Converting from UTF-8 and back gives the same bytes only if the whole file is valid UTF-8,
    // since invalid bytes would be replaced during decoding.
    QCOMPARE(QString::fromUtf8(written).toUtf8(), written);
    // A fresh store reading the rewritten file must get the same value.
    QCOMPARE(KrIni(iniPath()).ReadString(section, key, kDefault), expected);
}

// Integer rules as the rows fix them. Leading blanks or tabs are allowed, then one optional sign,
// then $, 0x or 0X for hex, or plain ASCII decimal digits. Anything else, including a trailing
// blank, or a value outside 32-bit signed range gives the default. Example: -0x80000000 is
// INT_MIN, but $80000000 alone overflows.
void TestKrIni::integers_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("expected");

    // Must equal the -7 that integers() passes as the default.
    const int def = -7;
    QTest::newRow("$20") << QByteArray("$20") << 32;
    QTest::newRow("0x20") << QByteArray("0x20") << 32;
    QTest::newRow("0X20") << QByteArray("0X20") << 32;
    QTest::newRow("$ff lower case") << QByteArray("$ff") << 255;
    QTest::newRow("leading blanks") << QByteArray("  20") << 20;
    QTest::newRow("leading tab") << QByteArray("\t20") << 20;
    QTest::newRow("plus") << QByteArray("+20") << 20;
    QTest::newRow("minus") << QByteArray("-20") << -20;
    QTest::newRow("minus hex") << QByteArray("-$20") << -32;
    // Leading zeros do not count toward overflow: 24 digits still give 20.
    QTest::newRow("leading zeros") << QByteArray("000000000000000000000020") << 20;
    QTest::newRow("largest") << QByteArray("2147483647") << INT_MAX;
    QTest::newRow("smallest") << QByteArray("-2147483648") << INT_MIN;
    QTest::newRow("largest hex") << QByteArray("$7FFFFFFF") << INT_MAX;
    QTest::newRow("smallest hex") << QByteArray("-0x80000000") << INT_MIN;
    QTest::newRow("trailing blank") << QByteArray("20 ") << def;
    QTest::newRow("letters") << QByteArray("abc") << def;
    QTest::newRow("empty") << QByteArray("") << def;
    QTest::newRow("just blanks") << QByteArray("   ") << def;
    QTest::newRow("above 32 bits") << QByteArray("2147483648") << def;
    QTest::newRow("below 32 bits") << QByteArray("-2147483649") << def;
    QTest::newRow("hex above 32 bits") << QByteArray("$80000000") << def;
    QTest::newRow("far above 32 bits") << QByteArray("99999999999999999999") << def;
    QTest::newRow("prefix alone $") << QByteArray("$") << def;
    QTest::newRow("prefix alone 0x") << QByteArray("0x") << def;
    QTest::newRow("sign alone") << QByteArray("-") << def;
    QTest::newRow("blank after sign") << QByteArray("- 20") << def;
    QTest::newRow("two signs") << QByteArray("--20") << def;
    QTest::newRow("hex digit in decimal") << QByteArray("2a") << def;
    QTest::newRow("bad hex digit") << QByteArray("0x1g") << def;
    QTest::newRow("exponent") << QByteArray("1e3") << def;
    QTest::newRow("decimal point") << QByteArray("20.0") << def;
    QTest::newRow("non-ASCII digit") << QByteArray("\xd9\xa3") << def;
}

void TestKrIni::integers() {
    QFETCH(QByteArray, stored);
    QFETCH(int, expected);
    // The stored text goes in raw after "cSpeed=", so blanks and bad digits reach the parser
    // unchanged.
    QVERIFY(WriteAll(iniPath(), "[Mary]\r\ncSpeed=" + stored + "\r\n"));

    const KrIni ini(iniPath());
    QCOMPARE(ini.ReadInteger(QStringLiteral("Mary"), QStringLiteral("cSpeed"), -7), expected);
    // A missing key and a missing section both return the default as well.
    QCOMPARE(ini.ReadInteger(QStringLiteral("Mary"), QStringLiteral("cPitch"), -7), -7);
    QCOMPARE(ini.ReadInteger(QStringLiteral("Mike"), QStringLiteral("cSpeed"), -7), -7);
}

// WriteInteger writes plain decimal with a minus sign, and INT_MIN must come back through
// ReadInteger unchanged.
void TestKrIni::integersAreWrittenInDecimal() {
    KrIni ini(iniPath());
    ini.WriteInteger(QStringLiteral("Mary"), QStringLiteral("a"), INT_MIN);
    ini.WriteInteger(QStringLiteral("Mary"), QStringLiteral("b"), -5);
    ini.WriteInteger(QStringLiteral("Mary"), QStringLiteral("c"), 255);
    QCOMPARE(ReadAll(iniPath()), QByteArray("\r\n[Mary]\r\na=-2147483648\r\nb=-5\r\nc=255\r\n"));
    QCOMPARE(KrIni(iniPath()).ReadInteger(QStringLiteral("Mary"), QStringLiteral("a"), 0), INT_MIN);
}

// Columns are the starting bytes, the writes applied in order, and the exact bytes expected
// afterwards. A present key is replaced on its own line. A new key goes after the section's last
// line, blank lines included. An absent section is appended after one blank line.
void TestKrIni::writes_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<Write>>("writes");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("first write to an empty file")
        << QByteArray() << QList<Write>{{u"Current"_s, u"cName"_s, u"Mike"_s}}
        << QByteArray("\r\n[Current]\r\ncName=Mike\r\n");
    QTest::newRow("key present: replaced in place")
        << QByteArray("[Current]\r\ncName=Mary\r\ncVolume=50\r\n")
        << QList<Write>{{u"Current"_s, u"cName"_s, u"Sam"_s}}
        << QByteArray("[Current]\r\ncName=Sam\r\ncVolume=50\r\n");
    // Header matching ignores letter case, and the existing spelling of the header is kept.
    QTest::newRow("header in another letter case keeps its spelling")
        << QByteArray("[CURRENT]\r\ncName=Mary\r\n")
        << QList<Write>{{u"current"_s, u"cName"_s, u"Sam"_s}}
        << QByteArray("[CURRENT]\r\ncName=Sam\r\n");
    // Key matching is case-sensitive, so cname is left alone and a second line is added.
    QTest::newRow("key in another letter case: a second key line")
        << QByteArray("[Current]\r\ncname=Mary\r\n")
        << QList<Write>{{u"Current"_s, u"cName"_s, u"Mike"_s}}
        << QByteArray("[Current]\r\ncname=Mary\r\ncName=Mike\r\n");
    // The new key goes after the blank line that closes the section, directly before the next
    // header.
    QTest::newRow("insert before the next header, after blank lines")
        << QByteArray("[Current]\r\ncName=Mary\r\n\r\n[Startup]\r\nStartWith=Blank\r\n")
        << QList<Write>{{u"Current"_s, u"cVolume"_s, u"80"_s}}
        << QByteArray(
               "[Current]\r\ncName=Mary\r\n\r\ncVolume=80\r\n[Startup]\r\nStartWith=Blank\r\n");
    QTest::newRow("insert at the end of the last section")
        << QByteArray("[Memo]\r\nBackground=1\r\n[Current]\r\ncName=Mary\r\n\r\n")
        << QList<Write>{{u"Current"_s, u"cVolume"_s, u"80"_s}}
        << QByteArray("[Memo]\r\nBackground=1\r\n[Current]\r\ncName=Mary\r\n\r\ncVolume=80\r\n");
    QTest::newRow("section absent: appended after a blank line")
        << QByteArray("[Memo]\r\nBackground=1\r\n")
        << QList<Write>{{u"Mary"_s, u"cSpeed"_s, u"170"_s}}
        << QByteArray("[Memo]\r\nBackground=1\r\n\r\n[Mary]\r\ncSpeed=170\r\n");
    QTest::newRow("empty section name")
        << QByteArray("[Current]\r\ncVolume=50\r\n") << QList<Write>{{u""_s, u"cSpeed"_s, u"200"_s}}
        << QByteArray("[Current]\r\ncVolume=50\r\n\r\n[]\r\ncSpeed=200\r\n");
    QTest::newRow("two writes of one key leave one line")
        << QByteArray()
        << QList<Write>{{u"Current"_s, u"cName"_s, u"Mike"_s}, {u"Current"_s, u"cName"_s, u"Sam"_s}}
        << QByteArray("\r\n[Current]\r\ncName=Sam\r\n");
    QTest::newRow("value holding =")
        << QByteArray("[Startup]\r\nStartURL=x\r\n")
        << QList<Write>{{u"Startup"_s, u"StartURL"_s, u"http://h/q?a=1&b=2"_s}}
        << QByteArray("[Startup]\r\nStartURL=http://h/q?a=1&b=2\r\n");
    // Lines that are neither header nor key are kept as they are. Every line ending is rewritten
    // as CR LF, including on a last line that had none.
    QTest::newRow("other lines kept, every line ended by CR LF")
        << QByteArray("; note\n[Memo]\rnot a key\n\nBackground=1")
        << QList<Write>{{u"Memo"_s, u"Background"_s, u"3"_s}}
        << QByteArray("; note\r\n[Memo]\r\nnot a key\r\n\r\nBackground=3\r\n");
    // CR and LF are removed from a written value, so the value cannot start a new header or key
    // line in the file.
    QTest::newRow("line breaks in a value add no lines")
        << QByteArray("[Current]\r\ncName=Mary\r\n")
        << QList<Write>{{u"Startup"_s, u"StartURL"_s, u"http://h/\r\n[Current]\ncName=X\r"_s}}
        << QByteArray("[Current]\r\ncName=Mary\r\n\r\n[Startup]\r\n"
                      "StartURL=http://h/[Current]cName=X\r\n");
}

// Each write gives exactly the expected file, and what the store answers
// afterwards is what a fresh start reads from that file.
void TestKrIni::writes() {
    QFETCH(QByteArray, content);
    QFETCH(QList<Write>, writes);
    QFETCH(QByteArray, expected);
    QVERIFY(WriteAll(iniPath(), content));

    KrIni ini(iniPath());
    for (const Write& w : writes)
        ini.WriteString(w[0], w[1], w[2]);
    // Compares whole bytes, so any extra blank line or changed line ending fails the row.
    QCOMPARE(ReadAll(iniPath()), expected);

    // A fresh store built from disk. If its answers match the first store's, the first store's
    // memory agrees with what it wrote.
    const KrIni reloaded(iniPath());
    for (const Write& w : writes)
        QCOMPARE(ini.ReadString(w[0], w[1], kDefault), reloaded.ReadString(w[0], w[1], kDefault));
    // No leftover temporary file after the writes.
    QCOMPARE(folderEntries(), QStringList{QStringLiteral("pv.ini")});
}

// The file is read only at construction. Outside edits made later are invisible to reads and are
// overwritten by the next write, which writes out the store's own copy.
void TestKrIni::outsideEditsAreLostAtTheNextWrite() {
    QVERIFY(WriteAll(iniPath(), "[Current]\r\ncName=Mary\r\n"));
    KrIni ini(iniPath());
    QVERIFY(WriteAll(iniPath(), "[Current]\r\ncName=Mary\r\ncVolume=99\r\n; added by hand\r\n"));

    // cVolume was added on disk after construction, so the store still answers with the default.
    QCOMPARE(ini.ReadInteger(QStringLiteral("Current"), QStringLiteral("cVolume"), 0), 0);
    ini.WriteString(QStringLiteral("Current"), QStringLiteral("cName"), QStringLiteral("Sam"));
    QCOMPARE(ReadAll(iniPath()), QByteArray("[Current]\r\ncName=Sam\r\n"));
}

// %1 in each message is replaced by the test folder's path in startFailures.
void TestKrIni::startFailures_data() {
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("message");

    // A folder in pv.ini's place cannot be read, also by the superuser.
    QTest::newRow("not readable") << "pv.ini"
                                  << "Cannot open file %1/pv.ini";
    // The folder "gone" does not exist, so the file can be neither opened nor created.
    QTest::newRow("not creatable") << "gone/pv.ini"
                                   << "Cannot create file %1/gone/pv.ini";
}

void TestKrIni::startFailures() {
    QFETCH(QString, relativePath);
    QFETCH(QString, message);
    // A folder named pv.ini is made for every row. It is the failure case only for the first row,
    // whose path points at it.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("pv.ini")));

    const QString path = m_dir->filePath(relativePath);
    // The store is built inside the lambda so that the Failure from its constructor is caught.
    QCOMPARE(FailureMessage([&] { KrIni ini(path); }), message.arg(m_dir->path()));
}

// kind is "fifo", "large", or otherwise a path that pv.ini is linked to.
void TestKrIni::startRefusesWhatIsNotAFile_data() {
    QTest::addColumn<QString>("kind");
    // A FIFO would block the start; an endless device would fill the memory.
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("link to an endless device") << "/dev/zero";
    // The file is sized to 1LL << 30 bytes, 1 GiB.
    QTest::newRow("larger than any settings file") << "large";
}

void TestKrIni::startRefusesWhatIsNotAFile() {
    QFETCH(QString, kind);
    if (kind == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(iniPath()).constData(), 0666), 0);
    else if (kind == u"large")
        QVERIFY(QFile(iniPath()).open(QIODevice::WriteOnly) && QFile::resize(iniPath(), 1LL << 30));
    else
        QVERIFY(QFile::link(kind, iniPath()));
    // All three cases must fail with the same open message.
    QCOMPARE(FailureMessage([&] { KrIni ini(iniPath()); }), u"Cannot open file "_s + iniPath());
}

void TestKrIni::failedWriteKeepsTheValue_data() {
    QTest::addColumn<bool>("readOnly");
    // Tests may run as the superuser, for whom permission bits stop nothing:
    // the store must still refuse a file marked read-only.
    QTest::newRow("read-only file") << true;
    QTest::newRow("folder removed") << false;
}

void TestKrIni::failedWriteKeepsTheValue() {
    QFETCH(bool, readOnly);
    const QByteArray original("[Current]\r\ncName=Mary\r\n");
    QVERIFY(WriteAll(iniPath(), original));
    KrIni ini(iniPath());

    // Saved so the file's mode can be restored after the failed write.
    const QFile::Permissions writable = QFile::permissions(iniPath());
    if (readOnly)
        QVERIFY(QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::ReadGroup));
    else
        QVERIFY(QDir(m_dir->path()).removeRecursively());

    const QString message = FailureMessage([&] {
        ini.WriteString(QStringLiteral("Current"), QStringLiteral("cName"), QStringLiteral("Sam"));
    });
    // Both cases must report the same message about creating the ini path.
    QCOMPARE(message, QStringLiteral("Cannot create file %1").arg(iniPath()));
    // The in-memory value is updated even though saving failed, so reads already give Sam.
    QCOMPARE(ini.ReadString(QStringLiteral("Current"), QStringLiteral("cName"), kDefault),
             QStringLiteral("Sam"));

    if (readOnly) {
        // The read-only file is untouched, and no partial file is left beside it.
        QCOMPARE(ReadAll(iniPath()), original);
        QCOMPARE(folderEntries(), QStringList{QStringLiteral("pv.ini")});
        QVERIFY(QFile::setPermissions(iniPath(), writable));
    } else {
        // Only the folder is recreated. pv.ini itself is gone and will be created by the next
        // write.
        QVERIFY(QDir().mkpath(m_dir->path()));
    }
    // The next successful write also saves the earlier change that failed, since the whole kept
    // copy is written out.
    ini.WriteInteger(QStringLiteral("Current"), QStringLiteral("cVolume"), 80);
    QCOMPARE(ReadAll(iniPath()), QByteArray("[Current]\r\ncName=Sam\r\ncVolume=80\r\n"));
}

// The rewritten file must keep the original mode bits. ReadUser and WriteUser are masked out
// because these Qt flags depend on who runs the test, not only on the file's mode.
void TestKrIni::replacementKeepsPermissions() {
    QVERIFY(WriteAll(iniPath(), "[Current]\r\ncName=Mary\r\n"));
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(iniPath(), mode));

    KrIni ini(iniPath());
    ini.WriteString(QStringLiteral("Current"), QStringLiteral("cName"), QStringLiteral("Sam"));
    QCOMPARE(QFile::permissions(iniPath()) &
                 ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser),
             mode);
}

// Writing through a symbolic link must update the link's target and keep the link itself, not
// replace it with a regular file.
void TestKrIni::replacementFollowsSymbolicLink() {
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("real")));
    const QString target = m_dir->filePath(QStringLiteral("real/settings.ini"));
    QVERIFY(WriteAll(target, "[Current]\r\ncName=Mary\r\n"));
    QVERIFY(QFile::link(target, iniPath()));

    KrIni ini(iniPath());
    ini.WriteString(QStringLiteral("Current"), QStringLiteral("cName"), QStringLiteral("Sam"));
    QVERIFY(QFileInfo(iniPath()).isSymLink());
    QCOMPARE(ReadAll(target), QByteArray("[Current]\r\ncName=Sam\r\n"));
}

// Creates a QCoreApplication without a GUI and runs every private slot of TestKrIni.
QTEST_GUILESS_MAIN(TestKrIni)
#include "tst_KrIni.moc"
