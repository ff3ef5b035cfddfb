// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

// The modeless find dialog: the text to find, Find Next, and the direction
// choice (Down selected). Each press of Find Next emits Find; the dialog
// stays open and keeps its text until Cancel or Escape hides it.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent = nullptr);

    QString FindText() const;
    void SetFindText(const QString& text);
    // True while "Down" is chosen.
    bool Down() const;
    void SetDown(bool down);

    QLineEdit* findEdit() const { return m_text; }
    QPushButton* findNextButton() const { return m_findNext; }

signals:
    void Find();

private:
    QLineEdit* m_text = nullptr;
    QRadioButton* m_up = nullptr;
    QRadioButton* m_down = nullptr;
    QPushButton* m_findNext = nullptr;
};
