// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QMenu;
class QSystemTrayIcon;

// A button of the skinned caption bar, drawn as a small raised key with a
// glyph (or its caption when it has no glyph).
class TCaptionButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Glyph { Text, OnTop, Minimise, Close };
    TCaptionButton(Glyph glyph, QWidget* parent);
    Glyph GlyphKind() const { return m_glyph; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph m_glyph;
};

// The caption bar drawn by the form itself: the window icon and title over a
// gradient, then the on-top toggle, the custom buttons, minimise and close.
// Dragging the bar moves the window.
class TCaptionBar : public QWidget {
    Q_OBJECT
public:
    explicit TCaptionBar(QWidget* form);

    void SetTitle(const QString& title);
    QString Title() const { return m_title; }
    void SetIcon(const QIcon& icon);
    void SetActiveGradient(const QColor& end);
    QColor ActiveGradient() const { return m_gradientEnd; }
    void SetCustomButtons(const QStringList& captions);

    TCaptionButton* OnTopButton() const { return m_onTop; }
    TCaptionButton* MinimiseButton() const { return m_minimise; }
    TCaptionButton* CloseButton() const { return m_close; }
    TCaptionButton* CustomButton(const QString& caption) const;

signals:
    void CustomButtonClicked(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Arrange();

    QWidget* m_form;
    QString m_title;
    QIcon m_icon;
    QColor m_gradientEnd{0x35, 0x35, 0x35};
    TCaptionButton* m_onTop;
    TCaptionButton* m_minimise;
    TCaptionButton* m_close;
    QList<TCaptionButton*> m_custom;
};

// The skin of the main window: its caption bar (with an on-top toggle and
// custom buttons) and its tray icon.
class ToxForm : public QObject {
    Q_OBJECT
public:
    explicit ToxForm(QWidget* form);

    TCaptionBar* CaptionBar() const { return m_caption; }

    void SetOnTop(bool onTop);
    bool OnTop() const { return m_onTopState; }

    // The tray icon: picture, tooltip and the menu of the right button.
    void SetTrayIcon(const QIcon& icon);
    void SetTrayHint(const QString& hint);
    QString TrayHint() const { return m_trayHint; }
    void SetTrayMenu(QMenu* menu);
    // The right button was released on the tray icon: the tray menu opens at
    // `at` (global coordinates).
    void OpenTrayMenu(const QPoint& at);
    // Puts the icon in the notification area when the desktop has one (once;
    // later calls do nothing).
    void ShowTrayIcon();
    QSystemTrayIcon* TrayIcon() const { return m_tray; }

signals:
    // A custom caption button was clicked.
    void OnButtonClick(const QString& caption);
    // The left mouse button was pressed on the tray icon.
    void OnTrayClick();

private:
    QWidget* m_form;
    TCaptionBar* m_caption;
    bool m_onTopState = false;
    QIcon m_trayIcon;
    QString m_trayHint;
    QPointer<QMenu> m_trayMenu;
    QSystemTrayIcon* m_tray = nullptr;
};
