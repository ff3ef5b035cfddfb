// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and times it from outside, as the X server sees it:
//
//   pv-window-watch [--idle MS] [--min-width W] TITLE -- PROGRAM [ARGS...]
//
// The launch moment is taken just before the program is started. The
// measured window is the first top-level window mapped with the title TITLE
// and at least W pixels wide (a splash screen may carry the same title: it is
// timed as the splash, the first smaller window of that title). At its
// mapping the program's CPU time so far is read; MS later (default 300) its
// resident memory and the shared objects it maps. Then the program is ended
// and one line of figures is printed:
//
//   mapped_ms=.. cpu_ms=.. splash_ms=.. idle_rss_kb=.. objects=.. width=.. height=..
//
// splash_ms is -1 without a splash. Needs DISPLAY; no window manager, so
// that the program's windows are the root window's children.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <poll.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Time on the CPU of every thread of the process so far (the scheduler's
// count, in nanoseconds; /proc/PID/stat counts in whole clock ticks).
double CpuMs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    double ns = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        double onCpu = 0;
        if (stat >> onCpu)
            ns += onCpu;
    }
    closedir(dir);
    return ns / 1e6;
}

long RssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

long MappedObjects(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> objects;
    for (std::string line; std::getline(maps, line);) {
        const size_t at = line.find('/');
        if (at != std::string::npos && line.find(".so") != std::string::npos)
            objects.insert(line.substr(at));
    }
    return long(objects.size());
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

std::string Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1024), nullptr);
    std::string value;
    if (reply) {
        value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     size_t(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
    return value;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: pv-window-watch [--idle MS] [--min-width W] TITLE -- PROGRAM [ARGS...]\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    int idleMs = 300;
    int minWidth = 0;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0 && argv[i][2]; i += 2) {
        if (i + 1 >= argc)
            return Usage();
        if (std::strcmp(argv[i], "--idle") == 0)
            idleMs = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--min-width") == 0)
            minWidth = std::atoi(argv[i + 1]);
        else
            return Usage();
    }
    if (i + 2 >= argc || std::strcmp(argv[i + 1], "--") != 0)
        return Usage();
    const std::string title = argv[i];
    char** command = argv + i + 2;

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "pv-window-watch: no display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netName = Atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    xcb_flush(c);

    const double launch = NowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command);
        std::fprintf(stderr, "pv-window-watch: cannot run %s: %s\n", command[0],
                     std::strerror(errno));
        _exit(127);
    }
    double splashMs = -1;
    double mappedMs = -1;
    double cpuMs = -1;
    int width = 0;
    int height = 0;
    bool ended = false;
    while (mappedMs < 0 && !ended && NowMs() - launch < 30000) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c))
                break;
            pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
            poll(&fd, 1, 100);
            int status = 0;
            ended = waitpid(pid, &status, WNOHANG) == pid;
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            // Stamped first: the questions below take round trips.
            const double at = NowMs() - launch;
            const double cpu = CpuMs(pid);
            const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            std::string name = Property(c, window, netName, utf8);
            if (name.empty())
                name = Property(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
            xcb_get_geometry_reply_t* geometry =
                xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
            if (name == title && geometry) {
                if (geometry->width >= minWidth) {
                    mappedMs = at;
                    cpuMs = cpu;
                    width = geometry->width;
                    height = geometry->height;
                } else if (splashMs < 0) {
                    splashMs = at;
                }
            }
            std::free(geometry);
        }
        std::free(event);
    }
    if (mappedMs < 0) {
        std::fprintf(stderr, "pv-window-watch: no window \"%s\" of %s\n", title.c_str(),
                     command[0]);
        if (!ended) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        return 1;
    }
    usleep(useconds_t(idleMs) * 1000);
    const long rss = RssKb(pid);
    const long objects = MappedObjects(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(c);
    std::printf("mapped_ms=%.2f cpu_ms=%.2f splash_ms=%.2f idle_rss_kb=%ld objects=%ld width=%d "
                "height=%d\n",
                mappedMs, cpuMs, splashMs, rss, objects, width, height);
    return 0;
}
