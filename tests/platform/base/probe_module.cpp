// SPDX-License-Identifier: GPL-3.0-or-later
// A module for the loader's tests: it answers which build of it was loaded.
extern "C" __attribute__((visibility("default"))) int pv_probe();

extern "C" int pv_probe() {
    return PV_PROBE_ID;
}
