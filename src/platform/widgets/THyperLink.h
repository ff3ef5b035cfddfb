#pragma once

#include <QLabel>

// Link label: Arial -13 underlined, dark blue, blue under the mouse, hand
// cursor, skipped by Tab. A click raises OnClick.
class THyperLink : public QLabel {
    Q_OBJECT
public:
    explicit THyperLink(const QString& caption, QWidget* parent = nullptr);

signals:
    void OnClick();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
