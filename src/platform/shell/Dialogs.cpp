// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/Dialogs.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QQueue>

namespace {

struct State {
    QPointer<QWidget> parent;
    bool testMode = false;
    QQueue<QString> fileAnswers;
    QList<Dialogs::Message> shown;
    QList<Dialogs::FileRequest> fileRequests;
};

State& state() {
    static State s;
    return s;
}

QString nextFileAnswer() {
    return state().fileAnswers.isEmpty() ? QString() : state().fileAnswers.dequeue();
}

void message(const QString& kind, QMessageBox::Icon icon, const QString& title,
             const QString& text) {
    if (state().testMode) {
        state().shown.append({kind, title, text});
        return;
    }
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

QString Dialogs::GetOpenFileNameAnyName(const QString& caption, const QString& folder,
                                        const QString& filter) {
    if (state().testMode) {
        state().fileRequests.append({QStringLiteral("open"), caption, folder, filter, {}});
        return nextFileAnswer();
    }
    QFileDialog dialog(state().parent, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString Dialogs::GetSaveFileName(const QString& caption, const QString& proposed,
                                 const QString& filter, const QString& defaultSuffix) {
    if (state().testMode) {
        state().fileRequests.append(
            {QStringLiteral("save"), caption, proposed, filter, defaultSuffix});
        return nextFileAnswer();
    }
    QFileDialog dialog(state().parent, caption, proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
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
void Dialogs::AnswerNextFileName(const QString& path) {
    state().fileAnswers.enqueue(path);
}
QList<Dialogs::Message>& Dialogs::Shown() {
    return state().shown;
}
QList<Dialogs::FileRequest>& Dialogs::FileRequests() {
    return state().fileRequests;
}

void Dialogs::Reset() {
    state().fileAnswers.clear();
    state().shown.clear();
    state().fileRequests.clear();
}
