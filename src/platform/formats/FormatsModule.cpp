// SPDX-License-Identifier: GPL-3.0-or-later
// The formats module's entry, the one symbol it exports (ModuleContract.h):
// it hands out the readers and their libraries. Nothing raised crosses the
// module's edge.
#include "platform/base/ModuleContract.h"
#include "platform/formats/DocumentFormats.h"
#include "platform/formats/Readers.h"

#include <new>

namespace {

class ServedReaders final : public DocumentFormats::ModuleReaders {
public:
    bool Read(int kind, const char* data, qint64 size, bool article, QTextDocument* doc,
              QString* reason) noexcept override {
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
        } catch (...) {
            *reason = QStringLiteral("The document could not be read");
        }
        return false;
    }
};

void* MakeReaders() noexcept {
    static ServedReaders readers;
    return static_cast<DocumentFormats::ModuleReaders*>(&readers);
}

} // namespace

PV_MODULE(DocumentFormats::ModuleReaders, MakeReaders)
