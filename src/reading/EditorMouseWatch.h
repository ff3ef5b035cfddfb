// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QAbstractScrollArea;

// Reports every mouse button pressed in an editor's text area (single and
// double presses, any button) without taking the press from the editor, so
// that the editor still moves its caret and the right button still opens its
// context menu.
class EditorMouseWatch : public QObject {
    Q_OBJECT
public:
    explicit EditorMouseWatch(QAbstractScrollArea* editor);

signals:
    void MouseDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
