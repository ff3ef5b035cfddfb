// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

// A failure raised by a handler or a component. It ends the handler where it
// occurs; the error report at the event boundary shows its message.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& message);

    const QString& message() const noexcept { return m_message; }

    // The messages the file layer raises, with the full path (a path longer
    // than a few hundred characters shortened in the middle).
    static Failure CannotOpenFile(const QString& path);
    static Failure CannotCreateFile(const QString& path);

private:
    QString m_message;
};
