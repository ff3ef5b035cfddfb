// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentArea.h"

#include "platform/base/AppFiles.h"
#include "platform/richtext/DocumentFile.h"

#include <QFileInfo>
#include <QLabel>
#include <QTextEdit>

const QString DocumentArea::MissingFileText = QStringLiteral(
    "Parlavo file does not exist. \n\nRe-install Parlavo if you want to view this file.");

DocumentArea::DocumentArea(Parts parts) : m(std::move(parts)) {}

void DocumentArea::SetCurrentFile(const QString& path) {
    m_currentFileName = path;
    ShowStatus(path);
}

void DocumentArea::SetUntitled() {
    m_currentFileName.clear();
    ShowStatus(QStringLiteral("Untitled"));
}

void DocumentArea::ShowStatus(const QString& text) {
    m.statusText.setText(text);
}

QString DocumentArea::StatusText() const {
    return m.statusText.text();
}

QString DocumentArea::AppFile(const QString& name) const {
    return AppFiles::Resolve(m.appFolder, name);
}

void DocumentArea::LoadDocument(const QString& name) {
    LoadFile(AppFile(name));
}

void DocumentArea::LoadFile(const QString& path) {
    DocumentFile::Load(path, *m.memo.document());
}

bool DocumentArea::CheckAppFile(const QString& path) {
    if (QFileInfo::exists(path))
        return false;
    m.memo.clear();
    m.memo.setPlainText(MissingFileText);
    return true;
}
