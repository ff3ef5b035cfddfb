// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/Dialogs.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QQueue>

namespace {

// Shared by every dialog call. In test mode the calls write what they would show or ask into shown
// and fileRequests, and take file names from fileAnswers instead of opening a window.
struct State {
    // QPointer becomes null when the parent widget is deleted, so later dialogs open without a
    // parent instead of on a dangling pointer.
    QPointer<QWidget> parent;
    bool testMode = false;
    QQueue<QPair<QString, QString>> fileAnswers; // name, chosen filter entry
    QList<Dialogs::Message> shown;
    QList<Dialogs::FileRequest> fileRequests;
};

State& state() {
    static State s;
    return s;
}

// Takes the oldest queued answer. With the queue empty, both the name and the filter come back
// empty, the same empty name a cancelled dialog gives.
QString nextFileAnswer(QString* filter = nullptr) {
    const QPair<QString, QString> answer =
        state().fileAnswers.isEmpty() ? QPair<QString, QString>() : state().fileAnswers.dequeue();
    if (filter)
        *filter = answer.second;
    return answer.first;
}

// The extension of a filter entry's first pattern ("Text File (*.txt)":
// "txt"); empty when it has none.
QString SuffixOf(const QString& entry) {
    // Searching from the last '(' skips any "*." in the description. For "Text File (*.txt)", '('
    // is at 10 and "*." at 11, so the scan starts at 13 and stops at ')' at 16, giving mid(13, 3)
    // = "txt". A first pattern such as "*" or "*.*" yields nothing.
    const qsizetype star = entry.indexOf(QLatin1String("*."), entry.lastIndexOf(u'('));
    if (star < 0)
        return {};
    qsizetype end = star + 2;
    while (end < entry.size() && entry[end].isLetterOrNumber())
        ++end;
    return entry.mid(star + 2, end - star - 2);
}

// kind is recorded only in test mode; real boxes are told apart by their icon.
void message(const QString& kind, QMessageBox::Icon icon, const QString& title,
             const QString& text) {
    if (state().testMode) {
        state().shown.append({kind, title, text});
        return;
    }
    // exec blocks until the user closes the box, after which the unique_ptr deletes it.
    Dialogs::MakeMessageBox(icon, title, text, state().parent)->exec();
}

} // namespace

std::unique_ptr<QMessageBox> Dialogs::MakeMessageBox(int icon, const QString& title,
                                                     const QString& text, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(static_cast<QMessageBox::Icon>(icon), title, text,
                                             QMessageBox::Ok, parent);
    // A message box sizes itself for its text only; a short text would cut
    // the title. A strut across the box's grid keeps it wide enough.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(TitleRoom(title, box->font()), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

// Example: with a bold line height of 16 and a title advance of 200, the button is 32 and the room
// is 200 * 5 / 4 + 4 * 32 = 250 + 128 = 378 pixels.
int Dialogs::TitleRoom(const QString& title, const QFont& font) {
    QFont caption = font;
    caption.setBold(true);
    const QFontMetrics metrics(caption);
    // Window managers draw captions a little larger than the dialog's text;
    // a button is about a square of twice the text's height.
    const int button = 2 * metrics.height();
    return metrics.horizontalAdvance(title) * 5 / 4 + 4 * button;
}

void Dialogs::SetParent(QWidget* parent) {
    state().parent = parent;
}

QString Dialogs::GetOpenFileName(const QString& caption, const QString& folder,
                                 const QString& filter) {
    if (state().testMode) {
        state().fileRequests.append({QStringLiteral("open"), caption, folder, filter, {}});
        return nextFileAnswer();
    }
    return QFileDialog::getOpenFileName(state().parent, caption, folder, filter);
}

// AnyFile lets the user type a name that does not exist yet, which getOpenFileName would refuse.
QString Dialogs::GetOpenFileNameAnyName(const QString& caption, const QString& folder,
                                        const QString& filter) {
    if (state().testMode) {
        state().fileRequests.append({QStringLiteral("open"), caption, folder, filter, {}});
        return nextFileAnswer();
    }
    QFileDialog dialog(state().parent, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A cancelled dialog, or one that selected nothing, gives an empty name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString Dialogs::GetSaveFileName(const QString& caption, const QString& proposed,
                                 const QString& filter, const QString& defaultSuffix,
                                 QString* selectedFilter) {
    if (state().testMode) {
        state().fileRequests.append(
            {QStringLiteral("save"), caption, proposed, filter, defaultSuffix});
        QString chosen;
        QString name = nextFileAnswer(&chosen);
        // When the queued answer names no filter, the caller is told the first ";;"-separated
        // entry of filter.
        if (selectedFilter)
            *selectedFilter = chosen.isEmpty() ? filter.section(QLatin1String(";;"), 0, 0) : chosen;
        return name;
    }
    QFileDialog dialog(state().parent, caption, proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // No overwrite question is asked here, so the caller must deal with an existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(proposed);
    // Choosing another filter entry makes its extension the default suffix. An entry without one,
    // such as "All files (*)", falls back to defaultSuffix. The connection belongs to the dialog,
    // so the captured reference lives as long as it does.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, defaultSuffix](const QString& entry) {
                         const QString suffix = SuffixOf(entry);
                         dialog.setDefaultSuffix(suffix.isEmpty() ? defaultSuffix : suffix);
                     });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}

void Dialogs::Critical(const QString& title, const QString& text) {
    message(QStringLiteral("critical"), QMessageBox::Critical, title, text);
}

void Dialogs::Information(const QString& title, const QString& text) {
    message(QStringLiteral("information"), QMessageBox::Information, title, text);
}

void Dialogs::Warning(const QString& title, const QString& text) {
    message(QStringLiteral("warning"), QMessageBox::Warning, title, text);
}

void Dialogs::SetTestMode(bool on) {
    state().testMode = on;
}
bool Dialogs::TestMode() {
    return state().testMode;
}
// Answers are consumed in call order, one per open or save request, whatever kind of request it
// is.
void Dialogs::AnswerNextFileName(const QString& path, const QString& filter) {
    state().fileAnswers.enqueue({path, filter});
}
QList<Dialogs::Message>& Dialogs::Shown() {
    return state().shown;
}
QList<Dialogs::FileRequest>& Dialogs::FileRequests() {
    return state().fileRequests;
}

// Only the queue and the records are cleared; test mode and the parent stay as set.
void Dialogs::Reset() {
    state().fileAnswers.clear();
    state().shown.clear();
    state().fileRequests.clear();
}
