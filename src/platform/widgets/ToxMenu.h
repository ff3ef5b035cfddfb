// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>

class QAction;
class QMenuBar;

// The skinned menus: a vertical gradient to white behind the items, each
// item's picture taken from ImageList by the item's Tag, items of more than
// one line where the caption holds line breaks.
class ToxMenu {
public:
    // Skins a menu, its sub-menus and those added to it later.
    static void Skin(QMenu* menu);
    // Skins the bar's titles (picture and caption) and all its menus.
    static void Skin(QMenuBar* bar);
    static bool IsSkinned(const QWidget* widget);
    // Sets the item's Tag and its picture from ImageList (none when outside).
    static void SetTag(QAction* action, int tag);
    // The item's Tag; -1 when it has none.
    static int Tag(const QAction* action);
};

// A skinned pop-up menu, optionally with a banner down its left edge: a strip
// shading from black to navy with the caption written upwards in white.
class ToxPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit ToxPopupMenu(QWidget* parent = nullptr);
    void SetBanner(const QString& caption);
    QString Banner() const { return m_banner; }
    // The banner's strip, empty without a banner.
    QRect BannerRect() const;
    // A picture shown faintly in the lower right corner behind the items;
    // a null pixmap shows none.
    void SetBackground(const QPixmap& picture);
    QPixmap Background() const;
    // The program's own background picture for its pop-up menus.
    static QPixmap DefaultBackground();

    static constexpr int BannerWidth = 20;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_banner;
};
