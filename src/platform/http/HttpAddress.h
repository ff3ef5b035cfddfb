// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// An http:// or https:// address taken apart for the request, keeping the host
// and path as the user wrote them.
struct HttpAddress {
    QString text;      // the address it was read from
    bool tls = false;  // https
    QByteArray host;   // name or IPv4 address; IPv6 without brackets
    quint16 port = 80; // given or the scheme's default
    bool portGiven = false;
    QByteArray path; // path and query, percent-encoded where needed; "/" at least
    bool hasUser = false;
    QString user;
    QString password;

    // Reads an address; on failure returns nothing and sets `reason` to the
    // client's failure text.
    static std::optional<HttpAddress> Parse(const QString& text, QString& reason);

    // The address a Location header leads to from this one (relative
    // locations resolved against this address).
    QString Resolve(const QByteArray& location) const;

    // "host" for the Host header ("[::1]" for IPv6).
    QByteArray HostHeader() const;
    // The absolute address sent to a proxy: scheme://host[:port]/path.
    QByteArray AbsoluteForm() const;
    // host:port, as a CONNECT request names it.
    QByteArray Authority() const;
};

// The proxy to connect to, from the proxy host field and the proxy port field.
struct HttpProxy {
    QString host;
    quint16 port = 0;

    // `proxy` stays empty when the host field is empty (direct connection).
    // A port after a colon in the host field wins over the port field. On a
    // failure returns false and sets `reason`.
    static bool Parse(const QString& hostField, const QString& portField,
                      std::optional<HttpProxy>& proxy, QString& reason);
};
