// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/http/HttpHeadReader.h"

#include <cstring>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "HTTP/" digits "." digits
bool IsVersion(QByteArrayView v) {
    // The first dot separates the two groups of digits, so "HTTP/1.1" passes while "HTTP/2",
    // "HTTP/.1", "HTTP/1." and "HTTP/1.1.1" fail.
    if (!v.startsWith("HTTP/")) {
        return false;
    }
    v = v.sliced(5);
    const qsizetype dot = v.indexOf('.');
    if (dot <= 0 || dot == v.size() - 1) {
        return false;
    }
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (i != dot && !IsDigit(v[i])) {
            return false;
        }
    }
    return true;
}

QString Shortened(const QByteArray& line) {
    constexpr qsizetype shown = 60;
    // At most 60 bytes are shown, with control characters replaced by '?' and "..." added when the
    // line was longer.
    QString text = QString::fromLatin1(line.left(shown));
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            c = u'?';
        }
    }
    return line.size() > shown ? text + QStringLiteral("...") : text;
}

} // namespace

void HttpHeadReader::Reset() {
    *this = HttpHeadReader();
}

void HttpHeadReader::NextHead() {
    // The byte count survives into the next head, so all heads read since the last Reset share the
    // MaxHead budget.
    const qsizetype size = m_headSize;
    Reset();
    m_headSize = size;
}

HttpHeadReader::Step HttpHeadReader::Feed(const char* data, qsizetype len, qsizetype& used) {
    // `used` tells the caller how much was consumed: after StatusLine, Done or Fault it stops
    // right after that line's LF, so the bytes that follow (the body, after Done) stay with the
    // caller.
    used = 0;
    while (used < len) {
        const char* start = data + used;
        const auto* newline =
            static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(len - used)));
        const qsizetype take = newline ? newline - start + 1 : len - used;
        m_headSize += take;
        used += take;
        // The line may still end in CR LF: allow for the CR until the LF shows.
        if (m_line.size() + take > MaxLine + 2) {
            m_fault = QStringLiteral("Status line or header line longer than 64 KiB");
            return Step::Fault;
        }
        // Every byte since the last Reset counts, stray empty lines and folded lines included.
        if (m_headSize > MaxHead) {
            m_fault = QStringLiteral("Response header larger than 1 MiB");
            return Step::Fault;
        }
        if (!newline) {
            // An unfinished line is kept and completed by the next Feed.
            m_line.append(start, take);
            return Step::NeedMore;
        }
        m_line.append(start, take - 1);
        // A bare LF also ends a line; a CR before it is dropped.
        if (m_line.endsWith('\r')) {
            m_line.chop(1);
        }
        if (m_line.size() > MaxLine) {
            m_fault = QStringLiteral("Status line or header line longer than 64 KiB");
            return Step::Fault;
        }
        // exchange empties `m_line` before the line is handled, so the next line starts fresh.
        const Step step = TakeLine(std::exchange(m_line, QByteArray()));
        if (step != Step::NeedMore) {
            return step;
        }
    }
    return Step::NeedMore;
}

HttpHeadReader::Step HttpHeadReader::TakeLine(const QByteArray& line) {
    if (!m_hasStatus) {
        // Before the status line, empty lines are skipped; the first non-empty line must be the
        // status line.
        if (line.isEmpty()) {
            return Step::NeedMore; // stray empty lines before the status line
        }
        if (!ReadStatusLine(line)) {
            m_fault = QStringLiteral("Malformed status line: %1").arg(Shortened(line));
            return Step::Fault;
        }
        m_hasStatus = true;
        return Step::StatusLine;
    }
    if (line.isEmpty()) {
        return Step::Done;
    }
    // A line starting with a space or tab continues the previous header's value, joined by one
    // space.
    if ((line.startsWith(' ') || line.startsWith('\t')) && !m_headers.isEmpty()) {
        QByteArray& value = m_headers.last().second;
        value = QByteArray(value + ' ' + line.trimmed()).trimmed();
        return Step::NeedMore;
    }
    const qsizetype colon = line.indexOf(':');
    // A line without a colon, or with nothing before it, is dropped; repeated headers are all kept
    // in arrival order.
    if (colon > 0) {
        m_headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return Step::NeedMore;
}

bool HttpHeadReader::ReadStatusLine(const QByteArray& line) {
    // For "HTTP/1.1 200 OK" the version is "HTTP/1.1", the code 200 and the reason "OK"; "HTTP/1.1
    // 404" gives an empty reason.
    const qsizetype space = line.indexOf(' ');
    if (space < 0 || !IsVersion(QByteArrayView(line).first(space))) {
        return false;
    }
    qsizetype pos = space;
    // Several spaces may separate the version from the code.
    while (pos < line.size() && line[pos] == ' ') {
        ++pos;
    }
    if (pos + 3 > line.size() || !IsDigit(line[pos]) || !IsDigit(line[pos + 1]) ||
        !IsDigit(line[pos + 2]) || line[pos] == '0') {
        return false;
    }
    // A fourth digit is refused, so "HTTP/1.1 2000" fails, as does any code starting with '0'.
    if (pos + 3 < line.size() && line[pos + 3] != ' ') {
        return false;
    }
    m_statusCode = line.mid(pos, 3).toInt();
    m_reason = line.mid(pos + 3).trimmed();
    return true;
}

QByteArray HttpHeadReader::Header(QByteArrayView name) const {
    // The first matching header wins, names compared without regard to case; a missing header and
    // an empty value both give an empty array.
    for (const auto& [key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}
