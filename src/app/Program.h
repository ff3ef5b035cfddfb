#pragma once

class QApplication;

// The program entry: splash, title, main window, about box, then the event
// loop, which shows the main window. Returns the process's exit code.
namespace Program {

int Run(QApplication& app);

} // namespace Program
