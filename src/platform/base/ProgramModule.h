// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// The modules the program loads when it first needs them (printing, speech,
// the web) lie beside the program and are loaded by their exact path only:
// never from a search path, a subfolder or under another name. A module stays loaded once it is:
// its code may run on threads of its own and hand out objects that outlive the loader.
namespace ProgramModule {
// The program's own folder, also before the application object exists.
QString Folder();
// The path of the module `name` beside the program.
QString PathOf(const QString& name);
// Loads the module at `path` and returns its function `symbol`; null when
// either cannot be, with `error` saying why ("<path> is missing", or the
// loader's own words).
QFunctionPointer Resolve(const QString& path, const char* symbol, QString* error = nullptr);
} // namespace ProgramModule
