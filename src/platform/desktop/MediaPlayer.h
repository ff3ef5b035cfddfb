// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

// The program as a media player on the session bus (MPRIS 2: the interfaces
// org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player at
// /org/mpris/MediaPlayer2), so that the desktop's media controls and the
// keyboard's media keys show and drive the reading.
//
// The player's commands are the reading's own: Play, Pause (toggling) and
// Rewind, handed in as plain calls. The owner tells the player the reading's
// status as it changes; each change is signalled with PropertiesChanged, as
// clients expect.
class MediaPlayer : public QObject {
    Q_OBJECT
public:
    enum class Status { Stopped, Playing, Paused };

    struct Parts {
        // The reading's commands. `pause` toggles, as the Pause button does.
        std::function<void()> play;
        std::function<void()> pause;
        std::function<void()> rewind;
        // Brings the window forward.
        std::function<void()> raise;
        // What is read (the document's name) and who reads it (the voice
        // character).
        std::function<QString()> title;
        std::function<QString()> artist;
        // The desktop entry's name, without ".desktop".
        QString desktopEntry;
    };

    static const QString ObjectPath;  // "/org/mpris/MediaPlayer2"
    static const QString BusNameBase; // "org.mpris.MediaPlayer2.Parlavo2000"

    explicit MediaPlayer(Parts parts, QObject* parent = nullptr);
    ~MediaPlayer() override;

    // Puts the player on `bus` under BusNameBase, or, when another instance
    // holds that name, under BusNameBase + ".instance" + the process id.
    // Returns false with the reason in `error` when the bus refuses.
    bool Register(QDBusConnection bus, QString* error);
    QString BusName() const { return m_busName; }

    Status GetStatus() const { return m_status; }
    // The reading's status now; signalled when it changed, with the
    // metadata when that changed too.
    void SetStatus(Status status);
    // Reads the title and artist again; signalled when they changed.
    void RefreshMetadata();

    // The player's side of the interface (called by its D-Bus adaptors).
    static QString StatusName(Status status);
    QVariantMap Metadata() const { return m_metadata; }
    const Parts& Commands() const { return m; }
    void Play();
    void Pause();
    void PlayPause();
    void Stop();

private:
    QVariantMap ReadMetadata() const;
    void SignalChanged(const QString& interface, const QVariantMap& changed);

    Parts m;
    QDBusConnection m_bus;
    QString m_busName;
    Status m_status = Status::Stopped;
    QVariantMap m_metadata;
};
