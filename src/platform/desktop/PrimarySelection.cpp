// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/PrimarySelection.h"

#include "platform/desktop/X11Selection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace PrimarySelection {

namespace {
// One mebibyte, used to give sizes and the limit in MiB.
constexpr qsizetype kMiB = qsizetype{1024} * 1024;
} // namespace

Text TooLarge(qsizetype bytes) {
    // For example, 5,767,168 bytes gives "5.5", shown against a limit of 4 MiB.
    const QString size = QString::number(double(bytes) / double(kMiB), 'f', 1);
    return {QString(),
            u"The selection is too large to read (%1 MiB; at most %2 MiB)"_s.arg(size).arg(
                MaxBytes / kMiB),
            true};
}

Text Bounded(const QString& text) {
    // UTF-8 takes at least one byte a UTF-16 unit and at most three.
    if (text.size() * 3 > MaxBytes) {
        const qsizetype bytes = text.toUtf8().size();
        if (bytes > MaxBytes)
            return TooLarge(bytes);
    }
    return {text, QString(), false};
}

Text Read() {
    // On xcb the owner is asked directly with the AnswerMs wait; every other platform goes through
    // QClipboard.
    if (QGuiApplication::platformName() == u"xcb"_s)
        return X11Selection::Read(qgetenv("DISPLAY"), std::chrono::milliseconds(AnswerMs));
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clipboard->supportsSelection())
        return {QString(), u"This desktop has no selection to read"_s, false};
    const QMimeData* data = clipboard->mimeData(QClipboard::Selection);
    // No data or no text means nothing is selected, which is not a problem: an empty Text.
    if (!data || !data->hasText())
        return {};
    return Bounded(data->text());
}

} // namespace PrimarySelection
