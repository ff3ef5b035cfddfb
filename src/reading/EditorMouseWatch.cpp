// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/EditorMouseWatch.h"

#include <QAbstractScrollArea>
#include <QEvent>

EditorMouseWatch::EditorMouseWatch(QAbstractScrollArea* editor) : QObject(editor) {
    // The filter goes on the viewport because that widget, not the scroll area, receives the
    // editor's mouse presses.
    editor->viewport()->installEventFilter(this);
}

bool EditorMouseWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        emit MouseDown();
    // Passing the event on to the base filter leaves the press to the editor.
    return QObject::eventFilter(watched, event);
}
