"""Finds the SimSpark soccer server (rcssserver3d), starts it on free loopback ports and stops it by PID."""

import contextlib
import fcntl
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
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


def port_range():
    """The ports of KESTRO_PORT_RANGE ("low-high"), or None when it is not set."""
    wanted = os.environ.get("KESTRO_PORT_RANGE", "")
    match = re.fullmatch(r"(\d+)-(\d+)", wanted.strip())
    return range(int(match.group(1)), int(match.group(2)) + 1) if match else None


def free_ports(count):
    """count distinct free loopback ports: from KESTRO_PORT_RANGE if set, else any the system offers."""
    ports = port_range()
    if ports is not None:
        found = [p for p in ports if port_is_free(p)]
        if len(found) < count:
            raise RuntimeError(f"fewer than {count} free ports in KESTRO_PORT_RANGE {os.environ['KESTRO_PORT_RANGE']}")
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


def listening_socket():
    """A loopback socket that listens on a free port of KESTRO_PORT_RANGE if set, else on any the system
    offers; the bind itself is the probe, so no other process can take the port in between."""
    ports = port_range()
    for port in ports if ports is not None else [0]:
        try:
            return socket.create_server(("127.0.0.1", port))
        except OSError:
            continue
    raise RuntimeError(f"no free port in KESTRO_PORT_RANGE {os.environ.get('KESTRO_PORT_RANGE')}")


def _listening_inodes(port):
    """Socket inodes that listen on the TCP port (read from /proc, so nothing connects to it)."""
    inodes = set()
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as rows:
                next(rows)
                for row in rows:
                    fields = row.split()
                    if fields[3] == "0A" and int(fields[1].rsplit(":", 1)[1], 16) == port:
                        inodes.add(fields[9])
        except OSError:
            continue
    return inodes


def _socket_inodes(pid):
    inodes = set()
    try:
        for fd in os.scandir(f"/proc/{pid}/fd"):
            try:
                target = os.readlink(fd.path)
            except OSError:
                continue
            if target.startswith("socket:["):
                inodes.add(target[8:-1])
    except OSError:
        pass
    return inodes


def listening(port):
    """True when a socket listens on the TCP port."""
    return bool(_listening_inodes(port))


def listening_by(pid, port):
    """True when process pid holds a socket that listens on the TCP port."""
    inodes = _listening_inodes(port)
    return bool(inodes) and not inodes.isdisjoint(_socket_inodes(pid))


def process_alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            state = stat.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return False
    return state not in ("Z", "X")


# Outlives its owner by a new session: when the process that started the server ends without stopping it
# (a drill worker killed with its trial, a harness killed by hand), the server is killed rather than left
# simulating, unwatched, for good. It watches from before the launch, since the start script returns the
# server's pid only once the server listens, seconds later on a loaded machine: an owner killed in between
# would leave a server that nobody knows. The pid is read from the pid file once it is written whole, and
# held by a pid file descriptor from then on, so a reused pid is never hit.
_GUARD = """
import os, select, signal, sys, time
owner, pid_file, patience = os.pidfd_open(int(sys.argv[1])), sys.argv[2], float(sys.argv[3])
print(flush=True)

def launched():
    try:
        with open(pid_file) as text:
            written = text.read()
        return os.pidfd_open(int(written)) if written.endswith(chr(10)) else None
    except (OSError, ValueError):
        return None

server, orphaned = None, None
while server is None:
    if orphaned is None and select.select([owner], [], [], 0.1)[0]:
        orphaned = time.monotonic()
    elif orphaned is not None:
        if time.monotonic() - orphaned > patience:
            sys.exit(0)
        time.sleep(0.1)
    server = launched()
if orphaned is None and server in select.select([owner, server], [], [])[0]:
    sys.exit(0)
signal.pidfd_send_signal(server, signal.SIGKILL)
"""


def guard(pid_file, patience):
    """Starts a watcher that kills the server named in pid_file once this process has ended, and returns
    it once it watches. With the owner gone before the pid file is written, it waits patience s for it."""
    watcher = subprocess.Popen([sys.executable, "-c", _GUARD, str(os.getpid()), str(pid_file), str(patience)],
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    watcher.stdout.readline()
    watcher.stdout.close()
    return watcher


class PortsTaken(RuntimeError):
    """Another process listens on a port that the server was to bind."""


class SimsparkServer:
    """One server on its own ports, with its HOME, PID file and log in a folder of its own."""

    START_TIMEOUT = 30.0  # s
    SCRIPT_TIMEOUT = START_TIMEOUT + 10.0  # s for the start script, which waits up to 30 s itself
    START_ATTEMPTS = 5  # sets of free ports tried, since another process may bind a port between probe and start

    def __init__(self, install, folder, agent_port, monitor_port):
        self.install = install
        self.folder = Path(folder)
        self.agent_port = agent_port
        self.monitor_port = monitor_port
        self.pid = None
        self.log = self.folder / "server.log"
        self._child = None

    @classmethod
    def on_free_ports(cls, install, folder):
        """A server started on free ports: when another process takes one of them before the server has
        bound it, the server is stopped and started again on others."""
        for attempt in range(1, cls.START_ATTEMPTS + 1):
            server = cls(install, folder, *free_ports(2))
            try:
                server.start()
                return server
            except PortsTaken:
                if attempt == cls.START_ATTEMPTS:
                    raise

    def start(self):
        self.folder.mkdir(parents=True, exist_ok=True)
        self.pid_file.unlink(missing_ok=True)
        watcher = guard(self.pid_file, self.SCRIPT_TIMEOUT)
        try:
            self._launch()
        except BaseException:
            watcher.kill()
            watcher.wait()
            raise
        deadline = time.monotonic() + self.START_TIMEOUT
        while not all(listening_by(self.pid, port) for port in (self.agent_port, self.monitor_port)):
            if not process_alive(self.pid):
                raise RuntimeError(f"rcssserver3d ended during start-up; see {self.log}")
            taken = [port for port in (self.agent_port, self.monitor_port)
                     if listening(port) and not listening_by(self.pid, port)]
            if taken or time.monotonic() > deadline:
                self.stop()
                if taken:
                    raise PortsTaken(f"another process listens on port {taken[0]}")
                raise RuntimeError(f"rcssserver3d not listening after {self.START_TIMEOUT} s; see {self.log}")
            time.sleep(0.1)

    @property
    def pid_file(self):
        return self.folder / "server.pid"

    def _launch(self):
        start_script = SHARED_SIMSPARK / "start"
        if os.access(start_script, os.X_OK):
            self._start_with_script(start_script)
        else:
            self._start_binary()

    def _start_with_script(self, start_script):
        env = dict(os.environ,
                   SIMSPARK_PREFIX=str(self.install.prefix),
                   SIMSPARK_HOME=str(self.folder / "home"),
                   SIMSPARK_PIDFILE=str(self.pid_file),
                   SIMSPARK_LOG=str(self.log))
        try:
            result = subprocess.run([str(start_script), "--agent-port", str(self.agent_port),
                                     "--server-port", str(self.monitor_port)],
                                    env=env, capture_output=True, text=True, timeout=self.SCRIPT_TIMEOUT)
        except subprocess.TimeoutExpired:
            # On a loaded machine the script may hang after it has launched the server in a session of its
            # own: unknown to us, that server would simulate on for as long as this process lives.
            self._stop_by_pid_file(env["SIMSPARK_PIDFILE"])
            raise RuntimeError(f"the start script did not end within {self.SCRIPT_TIMEOUT} s; see {self.log}")
        match = re.search(r"started pid (\d+)", result.stdout)
        if "already in use" in result.stderr:
            raise PortsTaken(result.stderr.strip())
        if result.returncode != 0 or not match:
            raise RuntimeError("could not start rcssserver3d: " + (result.stderr or result.stdout).strip())
        self.pid = int(match.group(1))

    def _stop_by_pid_file(self, pid_file):
        try:
            self.pid = int(Path(pid_file).read_text().split()[0])
        except (OSError, ValueError, IndexError):
            return
        self.stop()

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
        self.pid_file.write_text(f"{self.pid}\n")

    def errors(self, lines=5):
        """The last lines of the server's log that report an error, for a report."""
        try:
            text = self.log.read_text(errors="replace")
        except OSError:
            return ""
        return os.linesep.join([line for line in text.splitlines() if "ERROR" in line.upper()][-lines:])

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
        # A guard that has not read it yet must never take a later process of the same pid for the server.
        self.pid_file.unlink(missing_ok=True)
        self.pid = None
