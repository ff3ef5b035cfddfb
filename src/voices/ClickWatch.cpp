// SPDX-License-Identifier: GPL-3.0-or-later
#include "voices/ClickWatch.h"

#include <QMouseEvent>
#include <QWidget>

// Parented to the picture, the watch is deleted with it; as the picture's event filter it sees
// each mouse event before the picture does.
ClickWatch::ClickWatch(QWidget* picture) : QObject(picture), m_picture(picture) {
    picture->installEventFilter(this);
}

ClickWatch* ClickWatch::On(QWidget* picture) {
    return new ClickWatch(picture);
}

bool ClickWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_picture)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        // Any press sets or clears the flag, so a right press after a left one cancels the click,
        // and the later left release emits nothing.
        m_pressed = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    } else if (event->type() == QEvent::MouseButtonRelease && m_pressed) {
        m_pressed = false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            m_picture->rect().contains(mouse->position().toPoint()))
            emit Clicked();
    }
    return QObject::eventFilter(watched, event);
}
