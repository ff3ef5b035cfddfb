// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>

// Round button with a face colour and a white bold caption, drawn as a lit
// hemisphere that sinks while pressed. Hand cursor; Space, Enter and Return
// click it when it has the focus.
class THemisphereButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit THemisphereButton(QWidget* parent = nullptr);

    QColor FaceColor() const { return m_face; }
    void SetFaceColor(const QColor& color);

    QSize sizeHint() const override { return {37, 37}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QColor m_face{0x14, 0x14, 0x14};
};
