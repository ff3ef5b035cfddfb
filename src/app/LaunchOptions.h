// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

// The few options the program answers on the terminal, before it opens any
// window or looks for a running instance: "--help" (or "-h") and
// "--version". Everything else on the command line is a document or
// "-clip", read by the main window.
namespace LaunchOptions {

enum class Request {
    Run,     // start (or hand over) as usual
    Help,    // print the usage on standard output, exit 0
    Version, // print the version on standard output, exit 0
    Unknown, // an unknown "--" option: the usage on standard error, exit 2
};

// What the arguments (the program itself left out) ask for. The three
// options count wherever they stand; an unknown option is recognised only
// as the first argument, so a document name split at its spaces is still
// joined and opened.
Request Classify(const QStringList& arguments);

QString Usage();
QString VersionText();

// Answers a request other than Run on the terminal and returns the exit
// code; returns -1 for Run.
int Answer(Request request, const QStringList& arguments);

} // namespace LaunchOptions
