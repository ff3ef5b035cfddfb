// SPDX-License-Identifier: GPL-3.0-or-later
// Writes one key of pv.ini over and over until it is killed: the crash test
// stops it at random moments and then looks at what is on disk.
//
// Usage: pv_settings_writer <pv.ini path>
// Prints "ready" once the first write is on disk.

#include "platform/base/Failure.h"
#include "settings/KrIni.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    try {
        KrIni ini(QString::fromLocal8Bit(argv[1]));
        for (int n = 1; n < 1000000; ++n) {
            ini.WriteInteger(QStringLiteral("Crash"), QStringLiteral("Counter"), n);
            if (n == 1) {
                std::puts("ready");
                std::fflush(stdout);
            }
        }
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
