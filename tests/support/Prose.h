// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain English prose of a given size, for the tests and benchmarks of big
// documents.

#include <QByteArray>

namespace TestSupport {

// At least `bytes` bytes of `sentence` over and over, with a line feed after
// every fourth, so paragraphs are a few hundred characters long.
inline QByteArray
Prose(qsizetype bytes,
      const QByteArray& sentence =
          "The quick brown fox jumps over the lazy dog and keeps running far away. ") {
    QByteArray out;
    out.reserve(bytes + sentence.size());
    for (int n = 1; out.size() < bytes; ++n) {
        out += sentence;
        if (n % 4 == 0)
            out += '\n';
    }
    return out;
}

} // namespace TestSupport
