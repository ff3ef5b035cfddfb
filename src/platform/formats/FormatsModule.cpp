// SPDX-License-Identifier: GPL-3.0-or-later
// The formats module's entry, the one symbol it exports (ModuleContract.h):
// it hands out the readers and their libraries. Nothing raised crosses the
// module's edge.
#include "platform/base/ModuleContract.h"
#include "platform/formats/DocumentFormats.h"
#include "platform/formats/PdfText.h"
#include "platform/formats/Readers.h"

#include <QTextDocument>

#include <exception>
#include <new>

namespace {

// The reason for the user when something was raised.
QString ReasonOf(const std::exception_ptr& raised) {
    // The ReadError handler must come before the std::exception one, since ReadError derives from
    // it. That way its QString reason is returned as given, not rebuilt from what() through a
    // local 8-bit conversion. Out of memory gets a fixed message, and anything that is not a
    // std::exception gets a generic one.
    try {
        std::rethrow_exception(raised);
    } catch (const FlowText::ReadError& error) {
        return error.reason();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("The document is too large to read");
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("The document could not be read");
    }
}

// Reads a PDF a slice of pages at a time. Each ReadNext fills m_part, and the AddRead that follows
// puts that part into the document and empties it. m_next is the first page not yet read.
class PdfReading final : public DocumentFormats::ModulePartReading {
public:
    explicit PdfReading(QByteArrayView bytes) : m_pages(bytes) {}

    bool ReadNext(int pages, QString* reason) noexcept override {
        try {
            // Comparing pages with what remains, rather than adding first, keeps m_next + pages
            // from overflowing when pages is large. With 10 pages and m_next 8: asking for 5 gives
            // end 10, and asking for 1 gives end 9.
            const int end = pages >= m_pages.Count() - m_next ? m_pages.Count() : m_next + pages;
            m_part = m_pages.Read(m_next, end);
            // Advances only after Read returns, so a read that throws leaves the position where it
            // was.
            m_next = end;
            return true;
        } catch (...) {
            *reason = ReasonOf(std::current_exception());
        }
        return false;
    }
    bool AtEnd() const noexcept override { return m_next >= m_pages.Count(); }
    bool AddRead(QTextDocument* doc, QString* reason) noexcept override {
        try {
            // The first part goes through Emit, which replaces the whole document. Later parts are
            // appended by their joint to where the previous part ended. m_first turns false only
            // after a success, so a failed first part is emitted again on a retry.
            if (m_first)
                FlowText::Emit(m_part.blocks, *doc);
            else
                FlowText::Append(m_part, *doc);
            m_first = false;
            // Drops the added blocks so the part does not hold them until the next read.
            m_part = {};
            return true;
        } catch (...) {
            *reason = ReasonOf(std::current_exception());
        }
        return false;
    }

private:
    PdfText::Pages m_pages;
    int m_next = 0;
    bool m_first = true;
    FlowText::Part m_part;
};

class ServedReaders final : public DocumentFormats::ModuleReaders {
public:
    bool Read(int kind, const char* data, qint64 size, bool article, QTextDocument* doc,
              QString* reason) noexcept override {
        try {
            DocumentFormats::Options options;
            options.article = article;
            // The int kind is cast straight to the Kind enum. Any failure inside the reader
            // becomes false plus a reason.
            Readers::ReadInto(static_cast<DocumentFormats::Kind>(kind), QByteArrayView(data, size),
                              *doc, options);
            return true;
        } catch (...) {
            *reason = ReasonOf(std::current_exception());
        }
        return false;
    }
    DocumentFormats::ModulePartReading* ReadInParts(int kind, const char* data, qint64 size,
                                                    QString* reason) noexcept override {
        // Only PDF is read in parts. Other kinds return nullptr and leave *reason untouched,
        // unlike a failure below, which sets it.
        if (static_cast<DocumentFormats::Kind>(kind) != DocumentFormats::Kind::Pdf)
            return nullptr;
        try {
            // A throw while constructing the page reader from the bytes becomes a reason and
            // nullptr.
            return new PdfReading(QByteArrayView(data, size));
        } catch (...) {
            *reason = ReasonOf(std::current_exception());
        }
        return nullptr;
    }
};

void* MakeReaders() noexcept {
    // A function-local static: one instance, built on the first call and shared by every later
    // call.
    static ServedReaders readers;
    return static_cast<DocumentFormats::ModuleReaders*>(&readers);
}

} // namespace

PV_MODULE(DocumentFormats::ModuleReaders, MakeReaders)
