// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

// Keeps a control's accessible name at its hint, or at its caption while it
// has no hint, so that a screen reader announces what the user sees in the
// tooltip or on the control.
class AccessibleHint : public QObject {
    Q_OBJECT
public:
    // Starts following the widget's hint and caption (buttons and labels).
    static void Follow(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AccessibleHint(QWidget* widget);
    void Update();

    QWidget* m_widget;
    QString m_lastSet;
};
