// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;

// Starts the program with the user's desktop session: an autostart entry
// "<AppItemName>.desktop" in $XDG_CONFIG_HOME/autostart (~/.config/autostart
// when the variable is unset or not an absolute path) whose Exec runs the
// program by its full path.
//
// GLib and systemd's autostart generator look for the Exec program before
// they undo its escapes, so they never start a program whose path holds a
// character that must be escaped there (a percent sign, a backslash, a
// double quote, a backquote, a dollar sign or a control character). The
// entry then starts a path without such characters instead: the program's
// command on the PATH when it is installed, or else a small launcher script
// in $XDG_DATA_HOME/<AppItemName>/ that runs the program by its full path.
//
// A check box given to it is ticked when the entry exists at that moment,
// and from then on follows the user: ticking writes the entry (an entry that
// is already there is left as it is), clearing deletes it. A failure to
// write or delete is ignored; the box keeps the state the user gave it.
// Nothing is written or deleted at any other time.
class TAMAutoRun : public QObject {
    Q_OBJECT
public:
    explicit TAMAutoRun(QObject* parent = nullptr);

    void SetAppItemName(const QString& name);
    const QString& AppItemName() const { return m_name; }
    // The program file the entry starts; the running program's by default.
    void SetProgramPath(const QString& path);
    const QString& ProgramPath() const { return m_program; }
    // The name the session shows for the entry.
    void SetDisplayName(const QString& name);
    // The program's command on the PATH when it is installed (a link to the
    // program file); the entry prefers it to the program's own path.
    void SetCommandName(const QString& name);

    // Ticks the box when the entry exists, then keeps the entry in step with
    // the box.
    void SetCheckBox(QAbstractButton* box);

    // The entry's full path, decided from the environment at each call.
    QString EntryFile() const;
    static QString AutostartFolder();

    bool Registered() const;
    // Writes the entry unless it exists; false when it cannot be written.
    bool Register();
    // Deletes the entry if it exists; false when it cannot be deleted.
    bool Unregister();

    // The whole text of the entry.
    QString EntryText() const;
    // The file the entry's Exec runs: the program, its command or the
    // launcher (see above).
    QString StartPath() const;
    // Where the launcher script is written when the entry needs it.
    QString LauncherFile() const;
    // Whether the session's launchers start `path` when it stands in Exec.
    static bool StartsAsWritten(const QString& path);
    // The Exec value that runs `program` with no arguments, quoted and
    // escaped by the desktop-entry rules, as it stands in the file.
    static QString ExecValue(const QString& program);

private:
    void CheckBoxToggled(bool checked);

    QString m_name;
    QString m_displayName;
    QString m_program;
    QString m_command;
    QPointer<QAbstractButton> m_box;
};
