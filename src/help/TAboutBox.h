// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class TBevelPanel;

// The drawing surface behind the about box's panel; it shows the credits
// block at the current step of the display.
class TCreditsPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TCreditsPaintBox(QWidget* parent = nullptr);

    // Height of the text "0" in the surface's font.
    int TextHeight() const;
    // -1 shows the bare background.
    void SetStep(int step);
    int Step() const { return m_step; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_step = -1;
};

// The about box: the program's name and version, the notices, and a hidden
// credits display started by a right click with Shift on the title line.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    using Wait = std::function<void(int milliseconds)>;

    // The box's controls are built when it is first shown (or BuildContent
    // is called), not with the box: most runs never open it.
    explicit TAboutBox(QWidget* parent = nullptr);

    // Builds the controls below once; later calls do nothing.
    void BuildContent();

    // Shows the box modally, the OK button focused; returns when it closes.
    void ShowModal();

    // Mouse press on the title line: a right click with Shift runs the
    // credits display; any other press does nothing.
    void Label1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift);

    // Replaces the wait between two steps of the credits display (tests).
    // The default waits by the clock while the program's events go on.
    void SetWait(Wait wait);
    bool CreditsRunning() const { return m_creditsRunning; }

    // Null until the content is built.
    TCreditsPaintBox* PaintBox1 = nullptr;
    TBevelPanel* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblOwner1 = nullptr;
    QLabel* lblOwner2 = nullptr;
    QLabel* lblMSSpeech = nullptr;
    QLabel* lblMSCorp = nullptr;
    QPushButton* BitBtn1 = nullptr;

    void done(int result) override;
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunCredits();

    Wait m_wait;
    bool m_creditsRunning = false;
    bool m_closePending = false;
    int m_pendingResult = 0;
};
