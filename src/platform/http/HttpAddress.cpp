// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/http/HttpAddress.h"

#include <QUrl>
#include <algorithm>

namespace {

// A port number 1..65535 written in decimal digits only.
std::optional<quint16> ReadPort(QStringView text) {
    // More than five digits is refused before summing, so `value` cannot overflow; leading zeros
    // pass, so "00080" reads as 80, while "0" and "65536" fail the range.
    if (text.isEmpty() || text.size() > 5) {
        return std::nullopt;
    }
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < 1 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<quint16>(value);
}

bool IsHostByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

// Host names travel in the request line and the Host header: only the
// characters of a host name may pass, so no address can smuggle a header in.
std::optional<QByteArray> ReadHost(const QString& text) {
    // QUrl::toAce turns an international name into its ASCII form and gives an empty array when it
    // cannot; the byte check then refuses anything else, such as a space, CR, LF or a colon.
    QByteArray host = QUrl::toAce(text);
    if (host.isEmpty()) {
        return std::nullopt;
    }
    for (char c : host) {
        if (!IsHostByte(c)) {
            return std::nullopt;
        }
    }
    return host;
}

bool IsIpv6Byte(char c) {
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' ||
           c == '.';
}

// Spaces, control characters and non-ASCII characters of a path are
// percent-encoded; everything else stays as written.
QByteArray EncodePath(const QString& path) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = path.toUtf8();
    QByteArray out;
    // A path without its leading slash gets one, so an empty path gives "/" and "?q=1" gives
    // "/?q=1".
    out.reserve(utf8.size() + 1);
    if (!utf8.startsWith('/')) {
        out.append('/');
    }
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        // Each byte of the UTF-8 form is tested, so "é" (C3 A9) becomes %C3%A9 and a space %20,
        // while an existing "%41" is kept as written rather than encoded twice.
        if (c <= 0x20 || c >= 0x7F) {
            out.append('%').append(hex[c >> 4]).append(hex[c & 15]);
        } else {
            out.append(ch);
        }
    }
    return out;
}

// The address as failure texts show it: the password masked, control
// characters percent-encoded.
QString Shown(const QString& address) {
    QString shown = address;
    const qsizetype schemeEnd = shown.indexOf(QLatin1String("://"));
    const qsizetype start = schemeEnd < 0 ? 0 : schemeEnd + 3;
    qsizetype end = shown.size();
    // The authority runs from after "://" to the first '/', '?' or '#'; only an '@' inside it
    // marks user information.
    for (QChar stop : {u'/', u'?', u'#'}) {
        const qsizetype at = shown.indexOf(stop, start);
        if (at >= 0 && at < end) {
            end = at;
        }
    }
    const qsizetype at = shown.lastIndexOf(u'@', end - 1);
    if (at >= start) {
        const qsizetype colon = shown.indexOf(u':', start);
        if (colon >= 0 && colon < at) {
            shown.replace(colon + 1, at - colon - 1, QStringLiteral("***"));
        }
    }
    QString out;
    out.reserve(shown.size());
    for (QChar c : shown) {
        // A control character shows as two upper-case hex digits, so LF appears as %0A.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::optional<HttpAddress> HttpAddress::Parse(const QString& text, QString& reason) {
    const QString address = text.trimmed();
    const qsizetype schemeEnd = address.indexOf(QLatin1String("://"));
    const QString scheme = schemeEnd < 0 ? QString() : address.left(schemeEnd).toLower();
    // Without "://" the scheme is empty and fails this check, so `schemeEnd` is non-negative from
    // here on.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        reason = QStringLiteral("Unsupported address %1").arg(Shown(address));
        return std::nullopt;
    }
    // Set before any further check so that every later failed return carries this text; it is
    // cleared on success.
    reason = QStringLiteral("Invalid address %1").arg(Shown(address));

    HttpAddress result;
    result.text = address;
    result.tls = scheme == QLatin1String("https");
    result.port = result.tls ? 443 : 80;

    QString rest = address.mid(schemeEnd + 3);
    // The fragment is dropped here and never sent.
    const qsizetype fragment = rest.indexOf(u'#');
    if (fragment >= 0) {
        rest.truncate(fragment);
    }
    qsizetype authorityEnd = rest.size();
    for (QChar stop : {u'/', u'?'}) {
        const qsizetype at = rest.indexOf(stop);
        if (at >= 0 && at < authorityEnd) {
            authorityEnd = at;
        }
    }
    QString authority = rest.left(authorityEnd);
    result.path = EncodePath(rest.mid(authorityEnd));

    // The last '@' splits user information from the host, so "u:p@ss@h" gives user "u", password
    // "p@ss" and host "h".
    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0) {
        const QString userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        const qsizetype colon = userInfo.indexOf(u':');
        const QString user = colon < 0 ? userInfo : userInfo.left(colon);
        const QString password = colon < 0 ? QString() : userInfo.mid(colon + 1);
        // Percent-encoded characters are decoded, so "%40" in a user name becomes "@".
        result.user = QUrl::fromPercentEncoding(user.toUtf8());
        result.password = QUrl::fromPercentEncoding(password.toUtf8());
        result.hasUser = !result.user.isEmpty();
    }

    QString hostText;
    QString portText;
    bool hasPort = false;
    // A bracketed host is an IPv6 address; after ']' only nothing or ':' with a port may follow.
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0) {
            return std::nullopt;
        }
        hostText = authority.mid(1, close - 1);
        const QString after = authority.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(u':')) {
                return std::nullopt;
            }
            hasPort = true;
            portText = after.mid(1);
        }
        const QByteArray host = hostText.toLatin1();
        if (host.isEmpty() || !std::all_of(host.begin(), host.end(), IsIpv6Byte)) {
            return std::nullopt;
        }
        result.host = host;
    } else {
        // The last colon separates the port, so a bare IPv6 address without brackets leaves colons
        // in the host name, and ReadHost refuses it.
        const qsizetype colon = authority.lastIndexOf(u':');
        hostText = colon < 0 ? authority : authority.left(colon);
        if (colon >= 0) {
            hasPort = true;
            portText = authority.mid(colon + 1);
        }
        const auto host = ReadHost(hostText);
        if (!host) {
            return std::nullopt;
        }
        result.host = *host;
    }
    if (hasPort && !portText.isEmpty()) {
        const auto port = ReadPort(portText);
        if (!port) {
            return std::nullopt;
        }
        result.port = *port;
        result.portGiven = true;
    }
    reason.clear();
    return result;
}

QString HttpAddress::Resolve(const QByteArray& location) const {
    const QUrl base(text, QUrl::TolerantMode);
    const QUrl target(QString::fromUtf8(location.trimmed()), QUrl::TolerantMode);
    return base.resolved(target).toString(QUrl::FullyEncoded);
}

QByteArray HttpAddress::HostHeader() const {
    // Host names never contain ':' after ReadHost, so a colon can only mean an IPv6 address, which
    // needs brackets.
    return host.contains(':') ? '[' + host + ']' : host;
}

QByteArray HttpAddress::AbsoluteForm() const {
    QByteArray out = tls ? "https://" : "http://";
    out += HostHeader();
    if (portGiven) {
        out += ':' + QByteArray::number(port);
    }
    return out + path;
}

QByteArray HttpAddress::Authority() const {
    // The port is always named here, given or default, e.g. "h:443" for https.
    return HostHeader() + ':' + QByteArray::number(port);
}

bool HttpProxy::Parse(const QString& hostField, const QString& portField,
                      std::optional<HttpProxy>& proxy, QString& reason) {
    // Cleared first, so any failure below leaves `proxy` empty.
    proxy.reset();
    QString host = hostField.trimmed();
    if (host.isEmpty()) {
        return true;
    }
    // A proxy written as an address ("http://proxy:8080/") names the same proxy.
    const qsizetype scheme = host.indexOf(QLatin1String("://"));
    if (scheme >= 0) {
        host = host.mid(scheme + 3);
    }
    while (host.endsWith(u'/')) {
        host.chop(1);
    }
    QString portText = portField.trimmed();
    const qsizetype colon = host.lastIndexOf(u':');
    // A colon splits off a port unless the host ends with ']': "[::1]" stays whole, while
    // "[::1]:8080" and "proxy:3128" split; an empty port after the colon, as in "proxy:", keeps
    // the port field.
    if (colon >= 0 && !host.endsWith(u']')) {
        const QString own = host.mid(colon + 1).trimmed();
        host = host.left(colon);
        if (!own.isEmpty()) {
            portText = own;
        }
    }
    if (host.startsWith(u'[') && host.endsWith(u']')) {
        host = host.mid(1, host.size() - 2);
    }
    if (host.isEmpty()) {
        reason = QStringLiteral("can't resolve hostname to IP address");
        return false;
    }
    if (portText.isEmpty()) {
        reason = QStringLiteral("No port given for the proxy %1").arg(host);
        return false;
    }
    const auto port = ReadPort(portText);
    if (!port) {
        reason = QStringLiteral("Invalid proxy port %1").arg(portText);
        return false;
    }
    proxy = HttpProxy{host, *port};
    return true;
}
