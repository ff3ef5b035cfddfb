// SPDX-License-Identifier: GPL-3.0-or-later
// The formats module: the readers and their libraries, handed out through
// one function. Nothing raised crosses the module's edge.
#include "platform/formats/DocumentFormats.h"
#include "platform/formats/Readers.h"

#include <new>

extern "C" Q_DECL_EXPORT bool pvReadDocument(int kind, const char* data, qint64 size, bool article,
                                             QTextDocument* doc, QString* reason) {
    static_assert(std::is_same_v<decltype(&pvReadDocument), DocumentFormats::Entry>);
    try {
        DocumentFormats::Options options;
        options.article = article;
        Readers::ReadInto(static_cast<DocumentFormats::Kind>(kind), QByteArrayView(data, size),
                          *doc, options);
        return true;
    } catch (const FlowText::ReadError& error) {
        *reason = error.reason();
    } catch (const std::bad_alloc&) {
        *reason = QStringLiteral("The document is too large to read");
    } catch (const std::exception& error) {
        *reason = QString::fromLocal8Bit(error.what());
    }
    return false;
}
