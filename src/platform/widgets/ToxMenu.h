#pragma once

#include <QMenu>

class QAction;
class QMenuBar;

// The skinned menus: a vertical gradient to white behind the items, each
// item's picture taken from ImageList by the item's Tag.
class ToxMenu {
public:
    // Skins a menu (and its sub-menus).
    static void Skin(QMenu* menu);
    static void Skin(QMenuBar* bar);
    // Sets the item's Tag and its picture from ImageList (none when outside).
    static void SetTag(QAction* action, int tag);
    static int Tag(const QAction* action);
};

// A skinned pop-up menu, optionally with a banner down its left edge.
class ToxPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit ToxPopupMenu(QWidget* parent = nullptr);
    void SetBanner(const QString& caption);
    QString Banner() const { return m_banner; }

private:
    QString m_banner;
};
