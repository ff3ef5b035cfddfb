// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/TAMAutoRun.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Escapes for a desktop entry's string values: a backslash, a line feed, a
// tab and a carriage return cannot stand in a value as they are.
QString EscapeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (QChar ch : value) {
        switch (ch.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += ch;
        }
    }
    return out;
}

// The launcher: a shell script that runs `program` with the arguments it
// was given. The path stands in single quotes, in which the shell takes
// every character as it is; a single quote closes them, stands escaped and
// opens them again.
QByteArray LauncherText(const QString& program) {
    QString quoted = program;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QStringLiteral("#!/bin/sh\n"
                          "# Starts Parlavo 2000 with the desktop session: its autostart entry\n"
                          "# runs this script, as its own path cannot stand in the entry.\n"
                          "exec '%1' \"$@\"\n")
        .arg(quoted)
        .toUtf8();
}

bool WriteLauncher(const QString& file, const QString& program) {
    if (!QDir().mkpath(QFileInfo(file).path()))
        return false;
    // Written aside and renamed into place: a link or file planted there is
    // replaced, never written through.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(LauncherText(program));
    if (!out.commit())
        return false;
    return QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

TAMAutoRun::TAMAutoRun(QObject* parent)
    : QObject(parent), m_program(QCoreApplication::applicationFilePath()) {}

void TAMAutoRun::SetAppItemName(const QString& name) {
    m_name = name;
}

void TAMAutoRun::SetProgramPath(const QString& path) {
    m_program = path;
}

void TAMAutoRun::SetDisplayName(const QString& name) {
    m_displayName = name;
}

void TAMAutoRun::SetCommandName(const QString& name) {
    m_command = name;
}

void TAMAutoRun::SetCheckBox(QAbstractButton* box) {
    if (m_box)
        disconnect(m_box, nullptr, this, nullptr);
    m_box = box;
    if (!box)
        return;
    box->setChecked(Registered());
    connect(box, &QAbstractButton::toggled, this, &TAMAutoRun::CheckBoxToggled);
}

void TAMAutoRun::CheckBoxToggled(bool checked) {
    // A failure leaves the box as the user set it.
    if (checked)
        Register();
    else
        Unregister();
}

QString TAMAutoRun::AutostartFolder() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config + QStringLiteral("/autostart"));
}

QString TAMAutoRun::EntryFile() const {
    return AutostartFolder() + QLatin1Char('/') + m_name + QStringLiteral(".desktop");
}

bool TAMAutoRun::Registered() const {
    return QFileInfo(EntryFile()).isFile();
}

QString TAMAutoRun::LauncherFile() const {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QLatin1Char('/') + m_name + QStringLiteral("/autostart.sh"));
}

bool TAMAutoRun::StartsAsWritten(const QString& path) {
    if (!QDir::isAbsolutePath(path))
        return false;
    for (QChar ch : path) {
        const char16_t u = ch.unicode();
        if (u < 0x20 || u == 0x7f || u == '%' || u == '\\' || u == '"' || u == '`' || u == '$')
            return false;
    }
    return true;
}

QString TAMAutoRun::StartPath() const {
    if (!m_command.isEmpty()) {
        // The installed command, when it leads to this very program.
        QString command = QStandardPaths::findExecutable(m_command);
        const QString target = QFileInfo(m_program).canonicalFilePath();
        if (!command.isEmpty() && !target.isEmpty() &&
            QFileInfo(command).canonicalFilePath() == target && StartsAsWritten(command))
            return command;
    }
    if (StartsAsWritten(m_program))
        return m_program;
    const QString launcher = LauncherFile();
    // A home folder whose own path cannot stand there either: the program's
    // path, escaped, is the best the entry can hold.
    return StartsAsWritten(launcher) ? launcher : m_program;
}

bool TAMAutoRun::Register() {
    if (Registered())
        return true;
    if (!QDir().mkpath(AutostartFolder()))
        return false;
    const QString start = StartPath();
    if (start == LauncherFile() && !WriteLauncher(start, m_program))
        return false;
    QSaveFile file(EntryFile());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(EntryText().toUtf8());
    return file.commit();
}

bool TAMAutoRun::Unregister() {
    const QString entry = EntryFile();
    if (!QFileInfo(entry).isFile())
        return true;
    if (!QFile::remove(entry))
        return false;
    // The launcher serves the entry alone.
    QFile::remove(LauncherFile());
    return true;
}

QString TAMAutoRun::ExecValue(const QString& program) {
    // One quoted argument: inside the quotes a double quote, backquote,
    // dollar sign and backslash are escaped with a backslash; a percent sign
    // would start a field code, so it is doubled. The result is then escaped
    // as any string value is.
    QString arg = QStringLiteral("\"");
    for (QChar ch : program) {
        switch (ch.unicode()) {
        case '"':
        case '`':
        case '$':
        case '\\':
            arg += QLatin1Char('\\');
            arg += ch;
            break;
        case '%':
            arg += QStringLiteral("%%");
            break;
        default:
            arg += ch;
        }
    }
    arg += QLatin1Char('"');
    return EscapeValue(arg);
}

QString TAMAutoRun::EntryText() const {
    const QString name = m_displayName.isEmpty() ? m_name : m_displayName;
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Exec=%2\n"
                          "Terminal=false\n")
        .arg(EscapeValue(name), ExecValue(StartPath()));
}
