// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/TAMAutoRun.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

bool TAMAutoRun::Register() {
    if (Registered())
        return true;
    if (!QDir().mkpath(AutostartFolder()))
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
    return QFile::remove(entry);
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
        .arg(EscapeValue(name), ExecValue(m_program));
}
