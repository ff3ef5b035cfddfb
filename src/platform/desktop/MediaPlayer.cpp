// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/MediaPlayer.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>

using namespace Qt::StringLiterals;

const QString MediaPlayer::ObjectPath = u"/org/mpris/MediaPlayer2"_s;
const QString MediaPlayer::BusNameBase = u"org.mpris.MediaPlayer2.Parlavo2000"_s;

namespace {

const QString kRootInterface = u"org.mpris.MediaPlayer2"_s;
const QString kPlayerInterface = u"org.mpris.MediaPlayer2.Player"_s;
// One reading is one track; the path only has to be valid and stable.
const QString kTrackId = u"/org/parlavo2000/Parlavo2000/Reading"_s;

// org.mpris.MediaPlayer2: who the player is.
class RootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ Nothing)
    Q_PROPERTY(QStringList SupportedMimeTypes READ Nothing)
public:
    explicit RootAdaptor(MediaPlayer* player) : QDBusAbstractAdaptor(player), m_player(player) {}

    bool CanQuit() const { return false; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return u"Parlavo 2000"_s; }
    QString DesktopEntry() const { return m_player->Commands().desktopEntry; }
    QStringList Nothing() const { return {}; }

public slots:
    void Raise() {
        if (m_player->Commands().raise)
            m_player->Commands().raise();
    }
    // CanQuit is false: the program ends from its own menu only.
    void Quit() {}

private:
    MediaPlayer* m_player;
};

// org.mpris.MediaPlayer2.Player: the reading's status and commands.
class PlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ One)
    Q_PROPERTY(double MinimumRate READ One)
    Q_PROPERTY(double MaximumRate READ One)
    Q_PROPERTY(double Volume READ One)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(bool CanGoNext READ No)
    Q_PROPERTY(bool CanGoPrevious READ No)
    Q_PROPERTY(bool CanSeek READ No)
    Q_PROPERTY(bool CanPlay READ Yes)
    Q_PROPERTY(bool CanPause READ Yes)
    Q_PROPERTY(bool CanControl READ Yes)
public:
    explicit PlayerAdaptor(MediaPlayer* player) : QDBusAbstractAdaptor(player), m_player(player) {}

    QString PlaybackStatus() const { return MediaPlayer::StatusName(m_player->GetStatus()); }
    double One() const { return 1.0; }
    qlonglong Position() const { return 0; }
    QVariantMap Metadata() const { return m_player->Metadata(); }
    bool No() const { return false; }
    bool Yes() const { return true; }

public slots:
    void Play() { m_player->Play(); }
    void Pause() { m_player->Pause(); }
    void PlayPause() { m_player->PlayPause(); }
    void Stop() { m_player->Stop(); }
    // A reading has no next or previous track and cannot seek.
    void Next() {}
    void Previous() {}
    void Seek(qlonglong /*offset*/) {}
    void SetPosition(const QDBusObjectPath& /*track*/, qlonglong /*position*/) {}
    void OpenUri(const QString& /*uri*/) {}

signals:
    void Seeked(qlonglong position);

private:
    MediaPlayer* m_player;
};

} // namespace

MediaPlayer::MediaPlayer(Parts parts, QObject* parent)
    : QObject(parent), m(std::move(parts)), m_bus(QString()) {
    new RootAdaptor(this);
    new PlayerAdaptor(this);
    m_metadata = ReadMetadata();
}

MediaPlayer::~MediaPlayer() {
    if (!m_busName.isEmpty()) {
        m_bus.unregisterObject(ObjectPath);
        m_bus.unregisterService(m_busName);
    }
}

bool MediaPlayer::Register(QDBusConnection bus, QString* error) {
    if (!bus.isConnected()) {
        if (error)
            *error = u"no session bus: "_s + bus.lastError().message();
        return false;
    }
    if (!bus.registerObject(ObjectPath, this, QDBusConnection::ExportAdaptors)) {
        if (error)
            *error = u"the player's object is taken on the session bus"_s;
        return false;
    }
    // One instance runs per display; a second display's instance on the
    // same bus takes a name of its own, as MPRIS provides.
    QString name = BusNameBase;
    if (!bus.registerService(name)) {
        name = BusNameBase + u".instance"_s + QString::number(QCoreApplication::applicationPid());
        if (!bus.registerService(name)) {
            bus.unregisterObject(ObjectPath);
            if (error)
                *error = u"the session bus refused the name "_s + name + u": "_s +
                         bus.lastError().message();
            return false;
        }
    }
    m_bus = bus;
    m_busName = name;
    return true;
}

QString MediaPlayer::StatusName(Status status) {
    switch (status) {
    case Status::Playing:
        return u"Playing"_s;
    case Status::Paused:
        return u"Paused"_s;
    case Status::Stopped:
        break;
    }
    return u"Stopped"_s;
}

void MediaPlayer::SetStatus(Status status) {
    QVariantMap changed;
    const QVariantMap metadata = ReadMetadata();
    if (metadata != m_metadata) {
        m_metadata = metadata;
        changed.insert(u"Metadata"_s, m_metadata);
    }
    if (status != m_status) {
        m_status = status;
        changed.insert(u"PlaybackStatus"_s, StatusName(status));
    }
    SignalChanged(kPlayerInterface, changed);
}

void MediaPlayer::RefreshMetadata() {
    SetStatus(m_status);
}

void MediaPlayer::Play() {
    // Play resumes a paused reading and starts a stopped one; a reading
    // that plays goes on.
    if (m_status != Status::Playing && m.play)
        m.play();
}

void MediaPlayer::Pause() {
    if (m_status == Status::Playing && m.pause)
        m.pause();
}

void MediaPlayer::PlayPause() {
    if (m_status == Status::Playing)
        Pause();
    else
        Play();
}

void MediaPlayer::Stop() {
    if (m.rewind)
        m.rewind();
}

QVariantMap MediaPlayer::ReadMetadata() const {
    QVariantMap metadata;
    metadata.insert(u"mpris:trackid"_s, QVariant::fromValue(QDBusObjectPath(kTrackId)));
    const QString title = m.title ? m.title() : QString();
    if (!title.isEmpty())
        metadata.insert(u"xesam:title"_s, title);
    const QString artist = m.artist ? m.artist() : QString();
    if (!artist.isEmpty())
        metadata.insert(u"xesam:artist"_s, QStringList{artist});
    return metadata;
}

void MediaPlayer::SignalChanged(const QString& interface, const QVariantMap& changed) {
    if (changed.isEmpty() || m_busName.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        ObjectPath, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
    signal << interface << changed << QStringList();
    m_bus.send(signal);
}

#include "MediaPlayer.moc"
