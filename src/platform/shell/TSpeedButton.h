// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

// A flat button that never takes the focus, showing an arrow or a picture
// stretched over its face; its edge shows only under the mouse or pressed.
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

private:
    Glyph m_glyph;
    bool m_hover = false;
};
