// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// Link label: Arial -13 underlined, dark blue, blue under the mouse, hand
// cursor. A click raises OnClick; Tab reaches it, and with the focus Enter
// and Space do the same.
class THyperLink : public QLabel {
    Q_OBJECT
public:
    explicit THyperLink(const QString& caption, QWidget* parent = nullptr);

    bool Hot() const { return m_hot; }
    // Raises OnClick, as a click does.
    void Click();

signals:
    void OnClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetHot(bool hot);

    bool m_hot = false;
    bool m_pressed = false;
};
