// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/TURL.h"

#include <QDesktopServices>

// An unknown type value falls through to the http case, so it gets the same scheme as utHttp.
QUrl TURL::Target(const QString& url, TURLType type) {
    switch (type) {
    case utFile:
        // fromLocalFile keeps spaces and other characters as part of the path instead of parsing
        // them as address syntax.
        return QUrl::fromLocalFile(url);
    case utMailto:
        return QUrl(QStringLiteral("mailto:") + url, QUrl::TolerantMode);
    case utHttp:
    default:
        return QUrl(QStringLiteral("http://") + url, QUrl::TolerantMode);
    }
}

void TURL::Execute() const {
    if (URL.isEmpty())
        return;
    QDesktopServices::openUrl(Target(URL, URLType));
}
