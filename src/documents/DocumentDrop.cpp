// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentDrop.h"

#include "platform/shell/ErrorReport.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

// The parent is the editor's viewport, which installs this filter, so the filter lives and dies
// with that viewport.
DocumentDrop::DocumentDrop(QObject* parent, std::function<void(const QString&)> open)
    : QObject(parent), m_open(std::move(open)) {}

// Only a drop of exactly one URL that is a local file counts; two files, a web link or plain text
// give an empty string, which eventFilter reads as "not ours".
QString DocumentDrop::DroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return QString();
    return urls.front().toLocalFile();
}

bool DocumentDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (DroppedFile(drag->mimeData()).isEmpty())
            break;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        // Returning true keeps the editor from also treating the file's URL as text to insert.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = DroppedFile(drop->mimeData());
        if (path.isEmpty())
            break;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The file is opened only after the drop is accepted; a failing open goes to the error
        // report.
        ErrorReport::Guard([&] { m_open(path); });
        return true;
    }
    default:
        break;
    }
    // Anything else, including a drag of text, falls through to the editor's own handling.
    return QObject::eventFilter(watched, event);
}
