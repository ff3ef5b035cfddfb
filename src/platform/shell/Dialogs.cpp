// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/Dialogs.h"

#include <QFileDialog>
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
    QMessageBox box(icon, title, text, QMessageBox::Ok, state().parent);
    box.exec();
}

} // namespace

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
