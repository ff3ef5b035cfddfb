// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/base/AppPlaces.h"

#include "platform/base/AppFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString withSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Whether this user may create files in `folder` (access(2) asks the
// kernel, so ACLs and read-only mounts count).
bool writable(const QString& folder) {
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// Whether someone else may change what is in `folder`: it is writable by
// all, or another user owns it. The user's settings and the files the
// program writes there would then be theirs to swap or to point elsewhere.
bool othersMayChange(const QString& folder) {
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return true;
    return (st.st_mode & S_IWOTH) != 0 || st.st_uid != ::geteuid();
}

QString xdgFolder(const char* variable, const QString& fallbackBelowHome) {
    QString base = qEnvironmentVariable(variable);
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1Char('/') + fallbackBelowHome;
    return withSlash(withSlash(base) + QStringLiteral("Parlavo2000"));
}

} // namespace

QString AppPlaces::UserReadingsFolder() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath() + QStringLiteral("/Documents");
    return QDir::cleanPath(documents + QStringLiteral("/Parlavo"));
}

AppPlaces AppPlaces::Decide() {
    return Decide(AppFiles::ProgramFolder());
}

AppPlaces AppPlaces::Decide(const QString& programFolder) {
    AppPlaces places;
    places.m_program = withSlash(programFolder);
    places.m_portable = writable(places.m_program);
    if (places.m_portable && othersMayChange(places.m_program)) {
        places.m_portable = false;
        std::fprintf(stderr,
                     "Parlavo 2000: other users can change the program folder %s; your "
                     "settings and documents are kept in your own folders instead.\n",
                     qPrintable(places.m_program));
    }
    if (places.m_portable) {
        places.m_config = places.m_program;
        places.m_data = places.m_program;
        places.m_readings = places.m_program + QStringLiteral("MyReadings");
        return places;
    }

    places.m_config = xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
    places.m_data = xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
    places.m_readings = UserReadingsFolder();
    QDir().mkpath(places.m_config);
    QDir().mkpath(places.m_data);
    // The first start of an installed program begins with the shipped
    // settings; after that the file is the user's.
    const QString ini = places.IniFile();
    const QString shipped = places.m_program + QStringLiteral("pv.ini");
    if (!QFileInfo::exists(ini) && QFileInfo(shipped).isFile() && QFile::copy(shipped, ini))
        QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                  QFile::ReadOther);
    return places;
}
