// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class DocumentArea;
class LaunchRequest;
class QTextEdit;
class QWidget;
class ReadingController;
class TTTS;

// The program's command line and the hand-off from a second launch.
//
// A launch names nothing, a document (Open With), "-clip" (read the
// clipboard aloud) or "-sel" (read the primary selection aloud, by the
// clipboard's rules). The document is loaded when the main window is created
// and both are read at the first activation (ServeLaunchMode). A later launch
// while this instance runs hands its command-line text over (WMHandOff): the
// window comes back and reads the document or the clipboard. A clipboard
// without text is answered as Paste & Play answers it: the apology is spoken
// and the editor keeps its document.
class CommandLine {
public:
    struct Parts {
        // The launch mode: "", "clip" or "File".
        LaunchRequest& launch;
        TTTS& tts;
        QTextEdit& memo;
        ReadingController& reading;
        DocumentArea& documents;
        // Restores the main window from minimised or the tray, shows it and
        // gives it and the editor the focus.
        std::function<void()> showMainWindow;
        // Re-registers a control with the window's scaling; may be empty.
        std::function<void(QWidget*)> elasticRefresh;
    };

    explicit CommandLine(Parts parts);

    // "-sel": read the primary selection.
    static const QString SelectionOption;

    // The arguments (without the program itself) the program was started
    // with; set by the program entry, empty for a window made by a test.
    static void SetArguments(const QStringList& arguments);
    static QStringList Arguments();

    // The command-line text: the arguments after the last one containing
    // ".EXE" in any case, each followed by one space. `clip` (when given) is
    // set when an argument is exactly "-clip".
    static QString Text(const QStringList& arguments, bool* clip = nullptr);
    // The text without its trailing spaces.
    static QString TrimEnd(const QString& text);

    // Clears the launch mode, sets it to "clip" for "-clip" and returns the
    // command-line text of `arguments`.
    QString ReadCommandLine(const QStringList& arguments);
    // At the window's creation: reads the command line, starts the speech
    // engine when the launch will read, and loads the file it names. Raises
    // the load failures.
    void ReadAtCreation(const QStringList& arguments);
    // Loads a launch document into the editor (not in clipboard mode).
    void LoadLaunchFile(const QString& path);
    // Stops any reading on a fresh engine and brings the window back.
    void RestoreForReading();
    // A second launch handed over `text`: read the document it names or the
    // clipboard ("-clip"); an empty text only brings the window back.
    void WMHandOff(const QString& text);
    // The first activation's last step: read what the launch asked for.
    void ServeLaunchMode();

private:
    // Reads the primary selection aloud in place of the editor's text; an
    // empty one is answered as an empty clipboard, one too large only in
    // the status bar.
    void ReadSelection();
    void Speak();

    Parts m;
};
