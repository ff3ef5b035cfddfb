// SPDX-License-Identifier: GPL-3.0-or-later
// Global shortcuts: the keys as the desktop takes them, and the desktop
// portal's way on a private session bus, against a portal of the test's own
// (fake_portal.py) that accepts, refuses, denies or never answers.
#include "platform/desktop/GlobalShortcuts.h"
#include "platform/desktop/KeyChord.h"
#include "support/BuildPaths.h"
#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class TestGlobalShortcuts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void keysAsTheDesktopTakesThem_data();
    void keysAsTheDesktopTakesThem();
    void portalAnswers_data();
    void portalAnswers();
    void noPortalAndNoX11MeansNotAvailable();

private:
    bool StartPortal(const QString& mode);
    QDBusMessage CallPortal(const QString& method, const QVariantList& args = {});

    TestSupport::PrivateBus m_bus;
    // One fake portal process for each test function that needs one; cleanup kills it.
    QProcess m_portal;
    QString m_address;
};

void TestGlobalShortcuts::initTestCase() {
    if (!TestSupport::PrivateBus::Installed())
        QSKIP("dbus-daemon is not installed (Debian package dbus-daemon)");
    QVERIFY(m_bus.Start());
    m_address = m_bus.Address();
}

void TestGlobalShortcuts::cleanupTestCase() {
    m_bus.Stop();
}

// Runs after each test function, so the next StartPortal begins with fresh connections and no
// portal still running.
void TestGlobalShortcuts::cleanup() {
    QDBusConnection::disconnectFromBus(u"program"_s);
    QDBusConnection::disconnectFromBus(u"desktop"_s);
    if (m_portal.state() != QProcess::NotRunning) {
        m_portal.kill();
        // Waits up to 5 s for the killed process to end, so the next portal can start on the same
        // QProcess.
        m_portal.waitForFinished(5000);
    }
}

// Runs fake_portal.py in the given mode against the private bus and returns true only once it has
// printed "ready" and both connections are open.
bool TestGlobalShortcuts::StartPortal(const QString& mode) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_address);
    m_portal.setProcessEnvironment(env);
    // Only stderr is forwarded; stdout stays readable for the "ready" line.
    m_portal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_portal.start(QStringLiteral(PV_PORTAL_PYTHON),
                   {BuildPaths::Source(u"tests/platform/desktop/fake_portal.py"), mode});
    // Allows 5 s to start and 10 s for the first output.
    if (!m_portal.waitForStarted(5000) || !m_portal.waitForReadyRead(10000))
        return false;
    // The connections are opened only after the portal is ready, so the program sees the portal
    // from its first call.
    return m_portal.readLine().trimmed() == "ready" &&
           QDBusConnection::connectToBus(m_address, u"program"_s).isConnected() &&
           QDBusConnection::connectToBus(m_address, u"desktop"_s).isConnected();
}

QDBusMessage TestGlobalShortcuts::CallPortal(const QString& method, const QVariantList& args) {
    // Calls the fake's own test interface on the portal object, to read what it was asked or to
    // make it act.
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.portal.Desktop"_s,
                                                       u"/org/freedesktop/portal/desktop"_s,
                                                       u"org.parlavo2000.TestPortal"_s, method);
    call.setArguments(args);
    return QDBusConnection(u"desktop"_s).call(call, QDBus::BlockWithGui, 5000);
}

void TestGlobalShortcuts::keysAsTheDesktopTakesThem_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("trigger"); // empty: refused
    QTest::addColumn<uint>("keysym");
    QTest::addColumn<uint>("modifiers");
    QTest::addColumn<QString>("why");
    QTest::newRow("the selection's suggestion")
        << u"Ctrl+Alt+R"_s << u"CTRL+ALT+r"_s << 0x72U << 0x0cU << QString();
    QTest::newRow("Super and Shift, a digit")
        << u"Meta+Shift+7"_s << u"SHIFT+LOGO+7"_s << 0x37U << 0x41U << QString();
    QTest::newRow("a function key") << u"Alt+F9"_s << u"ALT+F9"_s << 0xffc6U << 0x08U << QString();
    // Only the first chord of a multi-key sequence is used.
    QTest::newRow("only the first key of a sequence")
        << u"Ctrl+Alt+C, X"_s << u"CTRL+ALT+c"_s << 0x63U << 0x0cU << QString();
    QTest::newRow("a plain letter")
        << u"R"_s << QString() << 0U << 0U << u"add Ctrl, Alt or Super"_s;
    // Shift alone does not count as a modifier, so the key is refused as a plain letter would be.
    QTest::newRow("Shift is not enough")
        << u"Shift+R"_s << QString() << 0U << 0U << u"add Ctrl, Alt or Super"_s;
    QTest::newRow("a key outside the list")
        << u"Ctrl+Alt+Left"_s << QString() << 0U << 0U << u"choose a letter"_s;
    // An empty sequence yields no chord and a reason containing "No key".
    QTest::newRow("no key") << QString() << QString() << 0U << 0U << u"No key"_s;
}

void TestGlobalShortcuts::keysAsTheDesktopTakesThem() {
    QFETCH(QString, keys);
    QFETCH(QString, trigger);
    QFETCH(uint, keysym);
    QFETCH(uint, modifiers);
    QFETCH(QString, why);
    QString reason;
    const std::optional<KeyChord> chord =
        KeyChord::From(QKeySequence::fromString(keys, QKeySequence::PortableText), &reason);
    // A chord is expected exactly in the rows that have a trigger.
    QCOMPARE(chord.has_value(), !trigger.isEmpty());
    if (chord) {
        QCOMPARE(chord->portalTrigger, trigger);
        QCOMPARE(chord->keysym, keysym);
        QCOMPARE(uint(chord->modifiers), modifiers);
    } else {
        // Only a phrase of the reason is checked, so the rest of its wording may change.
        QVERIFY2(reason.contains(why), qPrintable(reason));
    }
}

void TestGlobalShortcuts::portalAnswers_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("state"); // of the selection's shortcut
    QTest::addColumn<bool>("pressed");  // a press reaches the program
    QTest::newRow("accepts") << u"accept"_s << u"The desktop gives it CTRL+ALT+r"_s << true;
    QTest::newRow("refuses the session")
        << u"refuse"_s << u"The desktop refused the shortcuts"_s << false;
    QTest::newRow("the user says no") << u"deny"_s << u"The shortcuts were not allowed"_s << false;
    QTest::newRow("never answers") << u"silent"_s << u"The desktop does not answer"_s << false;
}

void TestGlobalShortcuts::portalAnswers() {
    QFETCH(QString, mode);
    QFETCH(QString, state);
    QFETCH(bool, pressed);
    QVERIFY(StartPortal(mode));
    QStringList activated;
    // The connection, a flag that is true here and false in the no-X11 test, and the callback
    // recording each activated id.
    GlobalShortcuts shortcuts(GlobalShortcuts::Parts{QDBusConnection(u"program"_s), true,
                                                     [&](const QString& id) { activated << id; }});
    // One shortcut with a valid key, one with no key and so off, and one whose key lacks Ctrl, Alt
    // or Super.
    shortcuts.Set({{u"read-selection"_s, u"Read the selection"_s, QKeySequence(u"Ctrl+Alt+R"_s)},
                   {u"read-clipboard"_s, u"Read the clipboard"_s, QKeySequence()},
                   {u"bad"_s, u"A key no program may lose"_s, QKeySequence(u"Q"_s)}});
    // The portal is found and preferred to the key grab the platform offers.
    QTRY_COMPARE(shortcuts.InUse(), GlobalShortcuts::Way::Portal);
    // Up to 15 s, because the silent mode is only reported once the wait for an answer runs out.
    QTRY_COMPARE_WITH_TIMEOUT(shortcuts.State(u"read-selection"_s), state, 15000);
    QVERIFY(shortcuts.State(u"read-clipboard"_s).isEmpty()); // off
    // An invalid key is reported with its reason and never reaches the portal.
    QVERIFY(shortcuts.State(u"bad"_s).contains(u"add Ctrl, Alt or Super"_s));
    // Only the shortcut that is on, with its key, was asked for; and only
    // once the session was made.
    const QDBusMessage asked = CallPortal(u"Asked"_s);
    QCOMPARE(asked.type(), QDBusMessage::ReplyMessage);
    // Only in accept and deny does the session get far enough for the shortcut to be bound; refuse
    // fails the session and silent never answers.
    const bool bound = mode == u"accept"_s || mode == u"deny"_s;
    QCOMPARE(asked.arguments().value(0).toStringList(),
             bound ? QStringList{u"read-selection=CTRL+ALT+r"_s} : QStringList());
    // Makes the fake portal send Activated for read-selection on the program's session.
    QCOMPARE(CallPortal(u"Press"_s, {u"read-selection"_s}).type(), QDBusMessage::ReplyMessage);
    if (pressed) {
        QTRY_COMPARE(activated, QStringList{u"read-selection"_s});
        // Another program on the bus sending the portal's signal, for the
        // program's own session, is not heard.
        const QDBusMessage session = CallPortal(u"SessionPath"_s);
        QCOMPARE(session.type(), QDBusMessage::ReplyMessage);
        // The forged signal uses the portal's path, interface and the program's real session path;
        // only its sender differs, and it must still be ignored.
        QDBusMessage forged =
            QDBusMessage::createSignal(u"/org/freedesktop/portal/desktop"_s,
                                       u"org.freedesktop.portal.GlobalShortcuts"_s, u"Activated"_s);
        forged.setArguments(
            {QVariant::fromValue(QDBusObjectPath(session.arguments().value(0).toString())),
             u"read-clipboard"_s, QVariant::fromValue(qulonglong(0)), QVariantMap()});
        QVERIFY(QDBusConnection(u"desktop"_s).send(forged));
        // Gives a wrongly accepted signal time to arrive before the list is checked.
        QTest::qWait(300);
        QCOMPARE(activated, QStringList{u"read-selection"_s});
    } else {
        QTest::qWait(300);
        QVERIFY(activated.isEmpty());
    }
}

void TestGlobalShortcuts::noPortalAndNoX11MeansNotAvailable() {
    // The fake runs in mode "none", and the false flag means no key grab is offered either.
    QVERIFY(StartPortal(u"none"_s));
    GlobalShortcuts shortcuts(GlobalShortcuts::Parts{QDBusConnection(u"program"_s), false, {}});
    // Nothing is asked of the desktop while no shortcut is wanted.
    shortcuts.Set({{u"read-selection"_s, u"Read the selection"_s, QKeySequence()}});
    QTest::qWait(100);
    // With no key wanted, no way has been chosen yet.
    QCOMPARE(shortcuts.InUse(), GlobalShortcuts::Way::Unknown);
    shortcuts.Set({{u"read-selection"_s, u"Read the selection"_s, QKeySequence(u"Ctrl+Alt+R"_s)}});
    // Once a key is wanted, the search ends in None, which is named to the user as not available.
    QTRY_COMPARE(shortcuts.InUse(), GlobalShortcuts::Way::None);
    QCOMPARE(GlobalShortcuts::WayName(shortcuts.InUse()), u"not available on this desktop"_s);
}

QTEST_GUILESS_MAIN(TestGlobalShortcuts)
#include "test_global_shortcuts.moc"
