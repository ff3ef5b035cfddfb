// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

// Turns a left-button click (press and release inside) on a picture into a
// signal, as a picture control's OnClick.
class ClickWatch : public QObject {
    Q_OBJECT
public:
    // Watches `picture`; the watch lives as long as the picture.
    static ClickWatch* On(QWidget* picture);

signals:
    void Clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ClickWatch(QWidget* picture);
    QWidget* m_picture;
    bool m_pressed = false;
};
