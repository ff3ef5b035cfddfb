// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class TMainInstance;
class TfrmMain;

// The two ends of a second launch: the new process hands its command line
// to the running instance and ends; the running instance reads what it was
// handed.
namespace HandOff {

// How long a second launch waits for the running instance to answer.
constexpr int AnswerTimeoutMs = 5000;

// The text a second launch with `arguments`, started in `workingFolder`,
// hands over: the command-line text without its trailing spaces, a relative
// document name made absolute against `workingFolder` ("-clip" and an empty
// text go as they are).
QString HandOffText(const QStringList& arguments, const QString& workingFolder);

// The single-instance check of a launch with `arguments` (the program itself
// left out). Returns -1 when this process goes on as the instance, else the
// exit code it ends with: 0 once the running instance has handled the
// command line, non-zero (with a message on standard error) when it did not
// answer in time.
int CheckSecondLaunch(TMainInstance& instance, const QStringList& arguments,
                      int timeoutMs = AnswerTimeoutMs);

// The running instance: texts handed over are served by the main window's
// hand-off handler; the sender is answered before a failure is reported.
void Serve(TMainInstance& instance, TfrmMain& frm);

} // namespace HandOff
