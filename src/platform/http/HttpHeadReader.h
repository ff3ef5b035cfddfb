// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

// Reads the head of an HTTP response (status line and header lines) from the
// bytes as they arrive, within fixed limits, so that a hostile server can
// neither make it buffer without end nor hide a header in an endless line.
class HttpHeadReader {
public:
    static constexpr qsizetype MaxLine = qsizetype{64} * 1024;
    static constexpr qsizetype MaxHead = qsizetype{1024} * 1024;

    enum class Step {
        NeedMore,   // all bytes consumed, the head goes on
        StatusLine, // the status line has just been read
        Done,       // the empty line closing the head has been read
        Fault,      // the response is unusable: see Fault()
    };

    void Reset();
    // Starts on the head that follows an interim answer (1xx): the limit on
    // the head's size counts every head of the response together.
    void NextHead();

    // Consumes bytes of the head from data; `used` tells how many. Stops after
    // the status line and after the end of the head, so that the caller can
    // act on them; call again with the rest.
    Step Feed(const char* data, qsizetype len, qsizetype& used);

    bool HasStatus() const { return m_hasStatus; }
    int StatusCode() const { return m_statusCode; }
    const QByteArray& ReasonPhrase() const { return m_reason; }
    // The first header of that name (case-insensitive), trimmed; null if absent.
    QByteArray Header(QByteArrayView name) const;
    const QString& Fault() const { return m_fault; }

private:
    Step TakeLine(const QByteArray& line);
    bool ReadStatusLine(const QByteArray& line);

    QByteArray m_line;
    qsizetype m_headSize = 0;
    bool m_hasStatus = false;
    int m_statusCode = 0;
    QByteArray m_reason;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QString m_fault;
};
