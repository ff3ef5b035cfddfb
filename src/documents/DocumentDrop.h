// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QMimeData;

// Files dropped onto the editor are opened as File > Open opens them; a
// drop of text still goes into the editor as before.
class DocumentDrop : public QObject {
public:
    // `open` runs, inside the error report, for the dropped file.
    DocumentDrop(QObject* parent, std::function<void(const QString&)> open);

    // The one local file a drop carries; empty when it carries anything else.
    static QString DroppedFile(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> m_open;
};
