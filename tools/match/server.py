"""Finds the SimSpark soccer server (rcssserver3d), starts it on free loopback ports and stops it by PID."""

import contextlib
import fcntl
import os
import re
import shutil
import signal
import socket
import subprocess
import time
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[2]
# Beside the repository, or beside the folder of worktrees that a worktree sits in.
SHARED_SIMSPARK = next((folder / "shared" / "simspark" for folder in REPO_ROOT.parents
                        if (folder / "shared" / "simspark").is_dir()), REPO_ROOT.parent / "shared" / "simspark")

# Held for any run of more than a few robots, so that two full matches never share the machine's cores;
# KESTRO_MATCH_LOCK names another lock for runs that need not wait for the tests' matches.
FULL_MATCH_LOCK = Path(os.environ.get("KESTRO_MATCH_LOCK", "/tmp/kestro-realserver.lock"))

WHERE_TO_GET = ("no SimSpark server found: put rcssserver3d 0.7.3 (built from the public release) on the PATH, "
                "or run ../shared/simspark/build")


class ServerInstall:
    """One installed rcssserver3d: its binary, its install prefix and how it was found."""

    def __init__(self, binary, origin):
        self.binary = Path(binary).resolve()
        self.prefix = self.binary.parent.parent
        self.origin = origin

    def __str__(self):
        return f"{self.binary} ({self.origin})"


def find_server():
    """The rcssserver3d on the PATH, else the one that ../shared/simspark/build installs; None if neither."""
    on_path = shutil.which("rcssserver3d")
    if on_path:
        return ServerInstall(on_path, "found on the PATH")
    if not SHARED_SIMSPARK.is_dir():
        return None
    cache = Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache")
    prefix = Path(os.environ.get("SIMSPARK_PREFIX") or cache / "simspark")
    binary = prefix / "bin" / "rcssserver3d"
    if os.access(binary, os.X_OK):
        return ServerInstall(binary, "built by ../shared/simspark/build")
    return None


@contextlib.contextmanager
def full_match_lock(wait_limit=None, log=print):
    """Holds the machine-wide lock of full matches, waiting (at most wait_limit s) while another match holds it."""
    with open(FULL_MATCH_LOCK, "a") as lock:
        deadline = None if wait_limit is None else time.monotonic() + wait_limit
        waiting = False
        while True:
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except BlockingIOError:
                if not waiting:
                    log(f"waiting for {FULL_MATCH_LOCK}: another full match is running")
                    waiting = True
                if deadline is not None and time.monotonic() > deadline:
                    raise RuntimeError(f"another full match held {FULL_MATCH_LOCK} for {wait_limit} s")
                time.sleep(0.2)
        yield


def port_is_free(port):
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        try:
            probe.bind(("127.0.0.1", port))
        except OSError:
            return False
    return True


def free_ports(count):
    """count distinct free loopback ports: from KESTRO_PORT_RANGE ("low-high") if set, else any the system offers."""
    wanted = os.environ.get("KESTRO_PORT_RANGE", "")
    match = re.fullmatch(r"(\d+)-(\d+)", wanted.strip())
    if match:
        found = [p for p in range(int(match.group(1)), int(match.group(2)) + 1) if port_is_free(p)]
        if len(found) < count:
            raise RuntimeError(f"fewer than {count} free ports in KESTRO_PORT_RANGE {wanted}")
        return found[:count]
    probes = []
    try:
        for _ in range(count):
            probe = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            probe.bind(("127.0.0.1", 0))
            probes.append(probe)
        return [p.getsockname()[1] for p in probes]
    finally:
        for probe in probes:
            probe.close()


def listening(port):
    """True when a socket listens on the TCP port (read from /proc, so nothing connects to it)."""
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as rows:
                next(rows)
                for row in rows:
                    fields = row.split()
                    if fields[3] == "0A" and int(fields[1].rsplit(":", 1)[1], 16) == port:
                        return True
        except OSError:
            continue
    return False


def process_alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            state = stat.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return False
    return state not in ("Z", "X")


class SimsparkServer:
    """One server on its own ports, with its HOME, PID file and log in a folder of its own."""

    START_TIMEOUT = 30.0  # s

    def __init__(self, install, folder, agent_port, monitor_port):
        self.install = install
        self.folder = Path(folder)
        self.agent_port = agent_port
        self.monitor_port = monitor_port
        self.pid = None
        self.log = self.folder / "server.log"
        self._child = None

    def start(self):
        self.folder.mkdir(parents=True, exist_ok=True)
        start_script = SHARED_SIMSPARK / "start"
        if os.access(start_script, os.X_OK):
            self._start_with_script(start_script)
        else:
            self._start_binary()
        deadline = time.monotonic() + self.START_TIMEOUT
        while not (listening(self.agent_port) and listening(self.monitor_port)):
            if not process_alive(self.pid):
                raise RuntimeError(f"rcssserver3d ended during start-up; see {self.log}")
            if time.monotonic() > deadline:
                self.stop()
                raise RuntimeError(f"rcssserver3d not listening after {self.START_TIMEOUT} s; see {self.log}")
            time.sleep(0.1)

    def _start_with_script(self, start_script):
        env = dict(os.environ,
                   SIMSPARK_PREFIX=str(self.install.prefix),
                   SIMSPARK_HOME=str(self.folder / "home"),
                   SIMSPARK_PIDFILE=str(self.folder / "server.pid"),
                   SIMSPARK_LOG=str(self.log))
        result = subprocess.run([str(start_script), "--agent-port", str(self.agent_port),
                                 "--server-port", str(self.monitor_port)],
                                env=env, capture_output=True, text=True, timeout=self.START_TIMEOUT + 10)
        match = re.search(r"started pid (\d+)", result.stdout)
        if result.returncode != 0 or not match:
            raise RuntimeError("could not start rcssserver3d: " + (result.stderr or result.stdout).strip())
        self.pid = int(match.group(1))

    def _start_binary(self):
        home = self.folder / "home"
        home.mkdir(exist_ok=True)
        with open(self.log, "wb") as log:
            self._child = subprocess.Popen(
                [str(self.install.binary), "--agent-port", str(self.agent_port),
                 "--server-port", str(self.monitor_port)],
                cwd=home, env=dict(os.environ, HOME=str(home)), stdin=subprocess.DEVNULL,
                stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        self.pid = self._child.pid

    def running(self):
        return self.pid is not None and process_alive(self.pid)

    def _is_ours(self):
        try:
            exe = os.readlink(f"/proc/{self.pid}/exe")
        except OSError:
            return False
        return exe.removesuffix(" (deleted)") == str(self.install.binary) and process_alive(self.pid)

    def stop(self):
        """Kills the server (it ignores SIGTERM) and waits until it is gone."""
        if self.pid is None:
            return
        if self._is_ours():
            os.kill(self.pid, signal.SIGKILL)
        if self._child is not None:
            self._child.wait()
        deadline = time.monotonic() + 5.0
        while process_alive(self.pid) and time.monotonic() < deadline:
            time.sleep(0.02)
        self.pid = None
