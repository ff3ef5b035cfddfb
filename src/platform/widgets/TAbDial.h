// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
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

    // A finished change made by the user through assistive technology: moves
    // the pointer and raises OnValueChanged when the value changed.
    void ChangeByUser(int value);

    // Number of steps of the scale (labels at both ends and between steps).
    static constexpr int ScaleSteps = 5;
    // The scale's labels, from Min to Max.
    QList<int> ScaleLabels() const;
    // Where the pointer's tip stands for a value, in widget coordinates.
    QPointF PointForValue(int value) const;
    // The value a pointer at this point selects.
    int ValueAtPoint(const QPointF& point) const;

    QSize sizeHint() const override { return {74, 75}; }

signals:
    void OnValueChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void UserSet(int value);
    void BeginChange();
    void FinishChange();
    QPointF Centre() const;
    double Radius() const;
    double AngleForValue(double value) const;

    int m_min = 92;
    int m_max = 360;
    int m_value = 92;
    // The user's present gesture (mouse drag or held key) and the value when
    // it began.
    bool m_gestureOpen = false;
    int m_gestureStart = 0;
    bool m_dragging = false;
    bool m_keyHeld = false;
    int m_wheelRest = 0;
};
