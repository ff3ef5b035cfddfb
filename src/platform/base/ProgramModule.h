// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/base/ModuleContract.h"

#include <QString>
#include <QtGlobal>
#include <cstdint>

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

// Loads the module at `path` through its table (ModuleContract.h): checks
// that it serves `interfaceId` in `version` and returns the object its
// factory hands out. When any of it fails, returns null and `message` gets
// `unavailable` (what the user loses, "Speech is unavailable"), a colon and
// the reason in plain words with what to do about it; the message is also
// written to standard error.
void* Load(const QString& path, const char* interfaceId, std::uint32_t version,
           const QString& unavailable, QString* message = nullptr) noexcept;

template <class Interface>
Interface* Load(const QString& path, const QString& unavailable, QString* message = nullptr) {
    return static_cast<Interface*>(
        Load(path, Interface::kModuleInterface, Interface::kModuleVersion, unavailable, message));
}

// The reason, in plain words, for the loader's own message about a module
// (what dlerror() said).
QString PlainReason(const QString& path, const QString& loaderError);
} // namespace ProgramModule
