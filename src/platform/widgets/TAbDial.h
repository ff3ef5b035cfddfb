#pragma once

#include <QWidget>

// Rotary dial instrument: an integer value over a 270 degree sweep with a
// labelled five-step scale. Setting the value from code moves the pointer
// without raising OnValueChanged; a user change (drag, arrow keys step 1,
// Page Up/Down 10, Home/End to the ends) raises it once when the mouse button
// or key is let go.
class TAbDial : public QWidget {
    Q_OBJECT
public:
    explicit TAbDial(QWidget* parent = nullptr);

    int Value() const { return m_value; }
    void SetValue(int value);
    int Min() const { return m_min; }
    int Max() const { return m_max; }
    void SetRange(int min, int max);

signals:
    void OnValueChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_min = 92;
    int m_max = 360;
    int m_value = 92;
};
