#pragma once

#include <QAbstractButton>
#include <QColor>

// Round button with a face colour and a white bold caption.
class THemisphereButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit THemisphereButton(QWidget* parent = nullptr);

    QColor FaceColor() const { return m_face; }
    void SetFaceColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_face{0x14, 0x14, 0x14};
};
