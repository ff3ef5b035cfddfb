// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// How the program and a module beside it meet. A module exports one C
// function, pv_module_v1, and nothing else; it returns the module's table:
// which interface the module serves, in which version, and the function that
// hands out that interface's object. The program loads the module by its
// exact path (ProgramModule::Load), checks the table and only then calls the
// factory, so a module left over from another build of the program is refused
// with a message instead of being called.
//
// Nothing raised crosses the edge: the entry, the factory and every method of
// the interfaces the modules serve are noexcept, and report a failure by
// their result.
//
// A module declares itself with PV_MODULE(Interface, factory):
//
//     PV_MODULE(SpeechEngine, [] () noexcept -> void* { ... })
//
// where Interface names its id and version as
//
//     static constexpr char kModuleInterface[] = "parlavo.speech-engine";
//     static constexpr std::uint32_t kModuleVersion = 1;
//
// A change to an interface that an older module would misread (a method
// added, removed or changed, a type it passes changed) raises its version.
// A change to this table's layout renames the entry (pv_module_v2).

// The table a module hands out. Its layout never changes under this name.
struct PvModule {
    const char* interfaceId;    // the interface the module serves
    std::uint32_t version;      // that interface's version
    void* (*create)() noexcept; // its object, or null when it cannot make one
};

// The module's one exported function.
using PvModuleEntry = const PvModule* (*)() noexcept;
inline constexpr char kPvModuleEntry[] = "pv_module_v1";

// What a module exports, and nothing else.
#define PV_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

#define PV_MODULE(Interface, factory)                                                              \
    PV_MODULE_EXPORT const PvModule* pv_module_v1() noexcept;                                      \
    const PvModule* pv_module_v1() noexcept {                                                      \
        static const PvModule table{Interface::kModuleInterface, Interface::kModuleVersion,        \
                                    factory};                                                      \
        return &table;                                                                             \
    }
