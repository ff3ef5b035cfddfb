// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

// Hands an address to the desktop's default program: the browser for files
// and web pages, the mail program for e-mail addresses. The address is given
// without its scheme; the type supplies it.
class TURL {
public:
    enum TURLType { utFile, utHttp, utMailto };

    QString URL;
    TURLType URLType = utHttp;

    // The address that Execute opens: "file://", "http://" or "mailto:" in
    // front of URL. A file address is a local path (spaces and all).
    static QUrl Target(const QString& url, TURLType type);

    // Opens the address; an empty URL opens nothing. The desktop's answer is
    // not looked at.
    void Execute() const;
};
