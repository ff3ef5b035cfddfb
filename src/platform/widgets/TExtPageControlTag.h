#pragma once

#include <QTabWidget>

// Page control whose tabs are drawn as 20-pixel buttons: the selected tab
// light yellow, the others green, the page a lighter green.
class TExtPageControlTag : public QTabWidget {
    Q_OBJECT
public:
    explicit TExtPageControlTag(QWidget* parent = nullptr);
};
