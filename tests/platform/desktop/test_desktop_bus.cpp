// SPDX-License-Identifier: GPL-3.0-or-later
// The media player and the application's actions on a private session bus
// (a dbus-daemon of the test's own), called as a desktop calls them.
#include "platform/desktop/ApplicationActions.h"
#include "platform/desktop/MediaPlayer.h"
#include "platform/desktop/PrimarySelection.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Used both to subscribe to PropertiesChanged and as the interface of every Get call.
const QString kProperties = u"org.freedesktop.DBus.Properties"_s;
const QString kPlayer = u"org.mpris.MediaPlayer2.Player"_s;
const QString kAppId = u"org.parlavo2000.Test"_s;

// PropertiesChanged as a client hears it.
class Listener : public QObject {
    Q_OBJECT
public:
    // One map of changed properties for each PropertiesChanged on the player interface, in the
    // order the signals arrive.
    QList<QVariantMap> changes;
public slots:
    // The invalidated-properties list is ignored; the signature must match the SLOT string given
    // to connect, or the connection fails.
    void Changed(const QString& interface, const QVariantMap& changed, const QStringList&) {
        // Changes on other interfaces are dropped, so the expected count of three counts only
        // player changes.
        if (interface == u"org.mpris.MediaPlayer2.Player"_s)
            changes << changed;
    }
};

} // namespace

class TestDesktopBus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void playerStatusIsSignalledOncePerChange();
    void playerCommandsFollowTheStatus_data();
    void playerCommandsFollowTheStatus();
    void secondPlayerOnTheBusTakesANameOfItsOwn();
    void actionsRunOrAnswerWithAnError_data();
    void actionsRunOrAnswerWithAnError();
    void selectionIsBoundedInSize_data();
    void selectionIsBoundedInSize();

private:
    QDBusMessage Call(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& args = {});

    // The test's own dbus-daemon; every named connection below goes to its address.
    TestSupport::PrivateBus m_bus;
    QString m_address;
};

void TestDesktopBus::initTestCase() {
    if (!TestSupport::PrivateBus::Installed())
        QSKIP("dbus-daemon is not installed (Debian package dbus-daemon)");
    QVERIFY(m_bus.Start());
    m_address = m_bus.Address();
    // Two connections to the same bus: objects are registered on "program" and called from
    // "desktop", so each call passes through the daemon as a real client's would.
    QVERIFY(QDBusConnection::connectToBus(m_address, u"program"_s).isConnected());
    QVERIFY(QDBusConnection::connectToBus(m_address, u"desktop"_s).isConnected());
}

// The connections are closed before the daemon is stopped.
void TestDesktopBus::cleanupTestCase() {
    QDBusConnection::disconnectFromBus(u"program"_s);
    QDBusConnection::disconnectFromBus(u"desktop"_s);
    m_bus.Stop();
}

QDBusMessage TestDesktopBus::Call(const QString& service, const QString& path,
                                  const QString& interface, const QString& method,
                                  const QVariantList& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(args);
    // The program's objects answer on this thread: wait with its event loop.
    return QDBusConnection(u"desktop"_s).call(call, QDBus::BlockWithGui, 5000);
}

void TestDesktopBus::playerStatusIsSignalledOncePerChange() {
    QString artist = u"Mary"_s;
    // Only the title and artist callbacks and the final string are given; artist is captured by
    // reference, so changing it later is seen by the next status change.
    MediaPlayer player({{},
                        {},
                        {},
                        {},
                        [] { return u"letter"_s; },
                        [&] { return artist; },
                        u"org.parlavo2000.Parlavo2000"_s});
    QString why;
    QVERIFY2(player.Register(QDBusConnection(u"program"_s), &why), qPrintable(why));
    Listener listener;
    QVERIFY(QDBusConnection(u"desktop"_s)
                .connect(player.BusName(), MediaPlayer::ObjectPath, kProperties,
                         u"PropertiesChanged"_s, &listener,
                         SLOT(Changed(QString, QVariantMap, QStringList))));

    player.SetStatus(MediaPlayer::Status::Playing);
    player.SetStatus(MediaPlayer::Status::Playing); // no change: no signal
    artist = u"Sam"_s;
    // The artist is now Sam, so this change must also carry Metadata.
    player.SetStatus(MediaPlayer::Status::Paused);
    player.SetStatus(MediaPlayer::Status::Stopped);
    // Signals come back through the daemon asynchronously, so this waits; exactly three, because
    // repeating Playing sent none.
    QTRY_COMPARE(listener.changes.size(), 3);
    QCOMPARE(listener.changes[0].value(u"PlaybackStatus"_s).toString(), u"Playing"_s);
    QCOMPARE(listener.changes[1].value(u"PlaybackStatus"_s).toString(), u"Paused"_s);
    QVERIFY(listener.changes[1].contains(u"Metadata"_s)); // the voice changed
    QCOMPARE(listener.changes[2].value(u"PlaybackStatus"_s).toString(), u"Stopped"_s);
    // Stopping with the same metadata sends only the status.
    QVERIFY(!listener.changes[2].contains(u"Metadata"_s));

    // What a client reads.
    const QDBusMessage status = Call(player.BusName(), MediaPlayer::ObjectPath, kProperties,
                                     u"Get"_s, {kPlayer, u"PlaybackStatus"_s});
    QCOMPARE(status.type(), QDBusMessage::ReplyMessage);
    // Get's reply wraps the value in a QDBusVariant, which is unwrapped here.
    QCOMPARE(status.arguments().value(0).value<QDBusVariant>().variant().toString(), u"Stopped"_s);
    const QDBusMessage identity = Call(player.BusName(), MediaPlayer::ObjectPath, kProperties,
                                       u"Get"_s, {u"org.mpris.MediaPlayer2"_s, u"Identity"_s});
    QCOMPARE(identity.arguments().value(0).value<QDBusVariant>().variant().toString(),
             u"Parlavo 2000"_s);
    const QVariantMap metadata = player.Metadata();
    QCOMPARE(metadata.value(u"xesam:title"_s).toString(), u"letter"_s);
    // The artist is given as a list of names, here the one changed to Sam.
    QCOMPARE(metadata.value(u"xesam:artist"_s).toStringList(), QStringList{u"Sam"_s});
}

void TestDesktopBus::playerCommandsFollowTheStatus_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("command"); // the reading command run, "" for none
    using S = MediaPlayer::Status;
    QTest::newRow("PlayPause while playing pauses")
        << int(S::Playing) << u"PlayPause"_s << u"pause"_s;
    QTest::newRow("PlayPause while paused resumes")
        << int(S::Paused) << u"PlayPause"_s << u"play"_s;
    QTest::newRow("PlayPause while stopped plays")
        << int(S::Stopped) << u"PlayPause"_s << u"play"_s;
    // Play while already playing runs no command.
    QTest::newRow("Play while playing goes on") << int(S::Playing) << u"Play"_s << QString();
    QTest::newRow("Play while paused resumes") << int(S::Paused) << u"Play"_s << u"play"_s;
    QTest::newRow("Pause while paused stays paused") << int(S::Paused) << u"Pause"_s << QString();
    QTest::newRow("Pause while stopped does nothing") << int(S::Stopped) << u"Pause"_s << QString();
    // Stop runs the rewind callback, whatever the player is doing.
    QTest::newRow("Stop rewinds") << int(S::Playing) << u"Stop"_s << u"rewind"_s;
    QTest::newRow("Next does nothing") << int(S::Playing) << u"Next"_s << QString();
}

void TestDesktopBus::playerCommandsFollowTheStatus() {
    QFETCH(int, status);
    QFETCH(QString, method);
    QFETCH(QString, command);
    QStringList run;
    // Each of the three command callbacks records its name, so run shows which one, if any, a call
    // reached.
    MediaPlayer player({[&] { run << u"play"_s; },
                        [&] { run << u"pause"_s; },
                        [&] { run << u"rewind"_s; },
                        {},
                        {},
                        {},
                        QString()});
    QString why;
    QVERIFY2(player.Register(QDBusConnection(u"program"_s), &why), qPrintable(why));
    player.SetStatus(MediaPlayer::Status(status));
    const QDBusMessage reply = Call(player.BusName(), MediaPlayer::ObjectPath, kPlayer, method);
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // At most one command runs for each call.
    QCOMPARE(run, command.isEmpty() ? QStringList() : QStringList{command});
}

void TestDesktopBus::secondPlayerOnTheBusTakesANameOfItsOwn() {
    // A third connection stands in for a second program on the same bus.
    const QDBusConnection other = QDBusConnection::connectToBus(m_address, u"other"_s);
    MediaPlayer first({}), second({});
    QString why;
    QVERIFY2(first.Register(QDBusConnection(u"program"_s), &why), qPrintable(why));
    QVERIFY2(second.Register(other, &why), qPrintable(why));
    // The first player takes the base name; the second finds it taken and gets one starting with
    // the base plus ".instance".
    QCOMPARE(first.BusName(), MediaPlayer::BusNameBase);
    QVERIFY(second.BusName().startsWith(MediaPlayer::BusNameBase + u".instance"_s));
    // The extra connection is dropped so that later tests see only "program" and "desktop".
    QDBusConnection::disconnectFromBus(u"other"_s);
}

void TestDesktopBus::actionsRunOrAnswerWithAnError_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("error"); // "" for a reply
    QTest::addColumn<QString>("run");   // what ran, "" for nothing
    // The empty platform-data dictionary that each method of the interface takes last.
    const QVariantMap none;
    // ActivateAction's arguments: the action name, its parameter list wrapped in a variant, and
    // the platform data.
    const auto action = [&](const QString& name, const QVariantList& parameter = {}) {
        return QVariantList{name, QVariant::fromValue(parameter), none};
    };
    QTest::newRow("read-selection")
        << u"ActivateAction"_s << action(u"read-selection"_s) << QString() << u"read-selection"_s;
    QTest::newRow("pause") << u"ActivateAction"_s << action(u"pause"_s) << QString() << u"pause"_s;
    // A name missing from the table is answered with InvalidArgs, and nothing runs.
    QTest::newRow("unknown action") << u"ActivateAction"_s << action(u"format-disk"_s)
                                    << ApplicationActions::InvalidArgs << QString();
    // "stop" takes no parameter, so a call that passes one is refused.
    QTest::newRow("a parameter to an action that takes none")
        << u"ActivateAction"_s << action(u"stop"_s, {QVariant::fromValue(QDBusVariant(u"x"_s))})
        << ApplicationActions::InvalidArgs << QString();
    // Arguments that match no signature are answered by the bus layer with UnknownMethod before
    // any action code runs.
    QTest::newRow("wrong types") << u"ActivateAction"_s << QVariantList{42, u"x"_s}
                                 << u"org.freedesktop.DBus.Error.UnknownMethod"_s << QString();
    QTest::newRow("no arguments") << u"ActivateAction"_s << QVariantList{}
                                  << u"org.freedesktop.DBus.Error.UnknownMethod"_s << QString();
    QTest::newRow("Activate shows")
        << u"Activate"_s << QVariantList{none} << QString() << u"show"_s;
    // The file URL is decoded, "%20" becoming a space, and the open callback receives the local
    // path.
    QTest::newRow("Open a local file")
        << u"Open"_s << QVariantList{QStringList{u"file:///tmp/a%20b.txt"_s}, none} << QString()
        << u"open /tmp/a b.txt"_s;
    // Only local files are opened; a web address is refused with InvalidArgs.
    QTest::newRow("Open a web address")
        << u"Open"_s << QVariantList{QStringList{u"https://example.org/"_s}, none}
        << ApplicationActions::InvalidArgs << QString();
    QTest::newRow("Open nothing") << u"Open"_s << QVariantList{QStringList{}, none}
                                  << ApplicationActions::InvalidArgs << QString();
}

void TestDesktopBus::actionsRunOrAnswerWithAnError() {
    QFETCH(QString, method);
    QFETCH(QVariantList, args);
    QFETCH(QString, error);
    QFETCH(QString, run);
    QStringList ran;
    QList<ApplicationActions::Action> table;
    // The name is captured by value, so each of the four entries records its own name.
    for (const QString& name : {u"read-clipboard"_s, u"read-selection"_s, u"pause"_s, u"stop"_s})
        table.append({name, [&ran, name] { ran << name; }});
    // The application id, the action table, then the callbacks for Activate and for Open.
    ApplicationActions actions({kAppId, table, [&] { ran << u"show"_s; },
                                [&](const QString& path) { ran << u"open "_s + path; }});
    QString why;
    QVERIFY2(actions.Register(QDBusConnection(u"program"_s), &why), qPrintable(why));
    // The object path is derived from the application id, and the call goes to that id as the
    // service name.
    const QDBusMessage reply = Call(kAppId, ApplicationActions::ObjectPathFor(kAppId),
                                    u"org.freedesktop.Application"_s, method, args);
    if (error.isEmpty()) {
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    } else {
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), error);
        // Every error reply must also carry a readable message.
        QVERIFY(!reply.errorMessage().isEmpty());
    }
    // At most one action, show or open runs for each call.
    QCOMPARE(ran, run.isEmpty() ? QStringList() : QStringList{run});
}

void TestDesktopBus::selectionIsBoundedInSize_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");
    const qsizetype max = PrimarySelection::MaxBytes;
    QTest::newRow("a sentence") << u"Read me."_s << true;
    // 'a' takes one byte in UTF-8, so MaxBytes of them fill the limit exactly.
    QTest::newRow("at the limit") << QString(max, u'a') << true;
    QTest::newRow("one byte over") << QString(max + 1, u'a') << false;
    // Two bytes a character in UTF-8: half as many characters fill it.
    QTest::newRow("accents over the limit in bytes") << QString(max / 2 + 1, u'\u00e9') << false;
    QTest::newRow("ten megabytes") << QString(10 * 1024 * 1024, u'w') << false;
}

void TestDesktopBus::selectionIsBoundedInSize() {
    QFETCH(QString, text);
    QFETCH(bool, kept);
    const PrimarySelection::Text bounded = PrimarySelection::Bounded(text);
    QCOMPARE(bounded.tooLarge, !kept);
    // Text over the limit is dropped whole rather than cut short.
    QCOMPARE(bounded.text.size(), kept ? text.size() : 0);
    // A problem is reported exactly when the text is dropped.
    QCOMPARE(bounded.problem.isEmpty(), kept);
    if (!kept)
        QVERIFY2(bounded.problem.contains(u"too large"_s), qPrintable(bounded.problem));
}

QTEST_MAIN(TestDesktopBus)
#include "test_desktop_bus.moc"
