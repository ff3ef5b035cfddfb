// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/base/Failure.h"

// Raised when an HTTP request ends with a status code of 400 or more: the
// server's own answer, or one of the client's failures (which all carry
// status 404). The message is the reason phrase.
class EHttpException : public Failure {
public:
    EHttpException(int statusCode, const QString& reasonPhrase)
        : Failure(reasonPhrase), m_statusCode(statusCode) {}

    int StatusCode() const noexcept { return m_statusCode; }
    const QString& ReasonPhrase() const noexcept { return message(); }

private:
    int m_statusCode;
};
