// SPDX-License-Identifier: GPL-3.0-or-later
// Loaded with LD_PRELOAD into a program that plays through the sound server,
// it notes when the program first hands sound over (its first
// pa_stream_write), in CLOCK_MONOTONIC nanoseconds, in the file named by
// PV_HANDOFF_FILE, and again at the first one after that file is removed. The call goes on to the
// sound library unchanged. This times a program's own way to its first sound, without the server's
// buffering, which each program sets up differently.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <unistd.h>

using FreeSamples = void (*)(void*);
using StreamWrite = int (*)(void*, const void*, size_t, FreeSamples, int64_t, int);

extern "C" __attribute__((visibility("default"))) int
pa_stream_write(void* stream, const void* data, size_t bytes, FreeSamples free, int64_t offset,
                int seek) {
    // Noted while the file is missing: a program that has spoken before has
    // its next first sound noted once the file is removed.
    const char* path = std::getenv("PV_HANDOFF_FILE");
    if (path && access(path, F_OK) != 0) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (FILE* file = std::fopen(path, "w")) {
            std::fprintf(file, "%lld\n",
                         static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fclose(file);
        }
    }
    // A program that loads the sound library with a module of its own has
    // it outside the global scope: then it is asked for by name.
    static const auto next = [] {
        void* found = dlsym(RTLD_NEXT, "pa_stream_write");
        if (!found) {
            if (void* pulse = dlopen("libpulse.so.0", RTLD_LAZY | RTLD_NOLOAD))
                found = dlsym(pulse, "pa_stream_write");
        }
        return reinterpret_cast<StreamWrite>(found);
    }();
    return next(stream, data, bytes, free, offset, seek);
}
