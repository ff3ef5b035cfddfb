// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

// A flat button showing an arrow or a picture stretched over its face; its
// edge shows only under the mouse or pressed. A click leaves the focus where
// it was; Tab reaches it, and Space, Enter and Return then click it.
class TSpeedButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Glyph { Picture, LeftArrow, RightArrow };
    explicit TSpeedButton(Glyph glyph, QWidget* parent = nullptr);
    Glyph GlyphKind() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Glyph m_glyph;
    bool m_hover = false;
};
