// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The maker's outside addresses, shown in the windows and opened by the links.
namespace Addresses {

// The maker's web site, a host name used with "http://".
inline QString MakerWebSite() {
    return QStringLiteral("www.parlavo-reader.example");
}
// The support e-mail address, used with "mailto:".
inline QString SupportEmail() {
    return QStringLiteral("support@parlavo-reader.example");
}
// The sample web page of the negotiating course, host and path used with
// "http://".
inline QString NegotiatingSample() {
    return QStringLiteral("www.parlavo-reader.example/negotiate/lesson1.htm");
}

} // namespace Addresses
