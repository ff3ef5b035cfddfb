// SPDX-License-Identifier: GPL-3.0-or-later
// A module that keeps to the contract's form but serves the interface and
// version it is built with: a module left over from another build of the
// program, or another program's module.
#include "platform/base/ModuleContract.h"

#ifdef PV_PROBE_NEEDS
extern "C" int pv_probe_dependency();
#endif

namespace {

struct Served {
    static constexpr char kModuleInterface[] = PV_PROBE_INTERFACE;
    static constexpr std::uint32_t kModuleVersion = PV_PROBE_VERSION;
};

void* Make() noexcept {
#ifdef PV_PROBE_NEEDS
    static int answer = pv_probe_dependency();
#else
    static int answer = 1;
#endif
    return &answer;
}

} // namespace

PV_MODULE(Served, Make)
