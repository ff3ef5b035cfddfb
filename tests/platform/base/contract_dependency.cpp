// SPDX-License-Identifier: GPL-3.0-or-later
// A library a probe module needs, kept where the system's loader never looks.
extern "C" __attribute__((visibility("default"))) int pv_probe_dependency();

extern "C" int pv_probe_dependency() {
    return 1;
}
