// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/ChallengePage.h"

#include "areas/DocumentAccess.h"
#include "platform/base/DurableFile.h"
#include "platform/richtext/DocumentFile.h"
#include "platform/richtext/text/DocumentText.h"

#include <QFileInfo>
#include <QTextEdit>

// Fills the Challenge page's box each time the options panel opens, with the shipped challenge
// file found through DocumentAccess, or with the missing-file text when that file does not exist.
const QString ChallengePage::ChallengeFile = QStringLiteral("Help\\pvchallenge.txt");

namespace {

QString ReadTextFile(const QString& path) {
    // Reads no more than the editor's load limit, DocumentFile::kMaxLoadBytes.
    const QByteArray bytes = DurableFile::Read(path, DocumentFile::kMaxLoadBytes);
    return QString::fromStdU16String(
        DocumentText::DecodePlainText(std::string_view(bytes.constData(), size_t(bytes.size()))));
}

} // namespace

void ChallengePage::PanelOpening() {
    const QString path = m.documents.AppFile(ChallengeFile);
    const QString text =
        QFileInfo::exists(path) ? ReadTextFile(path) : DocumentAccess::MissingFileText;
    m.memChallenge.clear();
    m.memChallenge.setPlainText(text);
    // Optional: it re-registers the box with the window's scaling after its text has changed.
    if (m.elasticRefresh)
        m.elasticRefresh(&m.memChallenge);
}
