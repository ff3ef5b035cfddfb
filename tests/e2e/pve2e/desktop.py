# SPDX-License-Identifier: GPL-3.0-or-later
"""A private desktop for one scenario: an X display (Xvfb), a D-Bus session
bus (which starts the accessibility bus on demand) and a PulseAudio server
with a null sink whose monitor can be recorded.

Every process started here carries a marker in its environment, so that
whatever it spawned in turn (the accessibility bus, its registry) is found
and ended as well, even when a scenario is cut short.
"""

import os
import select
import shutil
import signal
import subprocess
import tempfile
import time
import uuid

SINK = "pve2e"


class Failed(Exception):
    """A scenario's check did not hold."""


def wait_until(what, probe, timeout, interval=0.05):
    """Calls probe() until it returns a true value, and returns that value.

    Raises Failed naming `what` when `timeout` seconds pass first.
    """
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = probe()
            if value:
                return value
        except Exception as error:  # the thing may not be there yet
            last_error = error
        if time.monotonic() >= deadline:
            extra = f" (last error: {last_error})" if last_error else ""
            raise Failed(f"timed out after {timeout:g} s waiting for {what}{extra}")
        time.sleep(interval)


def sound_server_argv(socket):
    """A PulseAudio server with one null sink, reached over `socket`."""
    return ["pulseaudio", "--daemonize=no", "--system=false", "-n",
            "--exit-idle-time=-1", "--disallow-exit", "--log-target=stderr",
            "--disable-shm",
            f"--load=module-native-protocol-unix socket={socket} auth-anonymous=1",
            f"--load=module-null-sink sink_name={SINK} rate=22050 channels=1"]


def wait_for_sound_server(env):
    wait_until("the sound server", lambda: subprocess.run(
        ["pactl", "info"], env=env, capture_output=True, timeout=5).returncode == 0, 20, 0.1)
    subprocess.run(["pactl", "set-default-sink", SINK], env=env, check=True,
                   capture_output=True, timeout=5)


class Desktop:
    def __init__(self, artefacts):
        self.artefacts = artefacts
        self.marker = uuid.uuid4().hex
        self.root = tempfile.mkdtemp(prefix="pve2e-")
        self.env = {}
        self._procs = []

    # -- life ---------------------------------------------------------------

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _start(self):
        home = os.path.join(self.root, "home")
        runtime = os.path.join(self.root, "run")
        tmp = os.path.join(self.root, "tmp")
        for d in (home, runtime, tmp):
            os.makedirs(d, mode=0o700)
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "USER": os.environ.get("USER", "root"),
            "LANG": "C.UTF-8",
            "LOGNAME": os.environ.get("LOGNAME", os.environ.get("USER", "root")),
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            # Single-instance sockets and other scratch files stay private.
            "TMPDIR": tmp,
            "PVE2E_MARKER": self.marker,
        }
        self.env = env

        # X display: Xvfb picks a free number and writes it to a pipe.
        read_fd, write_fd = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24",
                     "-nolisten", "tcp", "-noreset"], pass_fds=(write_fd,))
        os.close(write_fd)
        display = self._read_line(read_fd, "the X display number", 20)
        env["DISPLAY"] = ":" + display

        # Session bus; the accessibility bus is started through it.
        read_fd, write_fd = os.pipe()
        self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                     f"--print-address={write_fd}"], pass_fds=(write_fd,))
        os.close(write_fd)
        env["DBUS_SESSION_BUS_ADDRESS"] = self._read_line(read_fd, "the session bus", 20)

        # Sound server with one null sink, reached over a socket of its own.
        pulse_socket = os.path.join(runtime, "pulse.sock")
        self._spawn(sound_server_argv(pulse_socket), log="pulseaudio")
        env["PULSE_SERVER"] = "unix:" + pulse_socket
        wait_for_sound_server(env)

        # Everything a program needs to join the accessibility bus.
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_ACCESSIBILITY"] = "1"
        env["QT_QPA_PLATFORM"] = "xcb"

    def _read_line(self, fd, what, timeout):
        data = b""
        deadline = time.monotonic() + timeout
        with os.fdopen(fd, "rb", buffering=0) as pipe:
            while not data.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([pipe], [], [], left)[0]:
                    raise Failed(f"timed out waiting for {what}")
                chunk = pipe.read(256)
                if not chunk:
                    raise Failed(f"no {what}: the process ended")
                data += chunk
        return data.decode().strip()

    def _spawn(self, argv, pass_fds=(), log=None):
        name = log or os.path.basename(argv[0])
        out = open(os.path.join(self.artefacts, f"{name}.log"), "ab")
        proc = subprocess.Popen(argv, env=self.full_env(), stdin=subprocess.DEVNULL, stdout=out,
                                stderr=subprocess.STDOUT, pass_fds=pass_fds,
                                start_new_session=True)
        out.close()
        self._procs.append(proc)
        return proc

    def close(self):
        for proc in reversed(self._procs):
            _end(proc.pid)
        for proc in self._procs:
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
        # Whatever the buses started on their own.
        for pid in _marked_processes(self.marker):
            _end(pid)
        self._procs = []
        shutil.rmtree(self.root, ignore_errors=True)

    def full_env(self):
        """The environment of this desktop's programs: nothing of the caller's
        session (display, buses, sound server, Qt platform) leaks in."""
        return dict(self.env)


def _end(pid):
    """Ends a process we started: politely first, then for sure."""
    try:
        os.killpg(pid, signal.SIGTERM)
    except (ProcessLookupError, PermissionError):
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            return
    for _ in range(40):
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return
        if _is_zombie(pid):
            return
        time.sleep(0.05)
    try:
        os.killpg(pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def _is_zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def _marked_processes(marker):
    needle = f"PVE2E_MARKER={marker}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if needle in f.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            continue
    return found
