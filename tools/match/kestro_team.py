"""A team of kestro3d processes, each in a working folder whose configuration points at a given port."""

import os
import re
import signal
import subprocess
import time
from pathlib import Path

from server import REPO_ROOT

SERVER_PORT = re.compile(r"(<server>.*?<port>)\s*\d+\s*(</port>)", re.DOTALL)


def set_value(text, path, value):
    """The configuration text with the value of the element at path ("Kestro/Module/WalkingEngine") replaced."""
    at = 0
    for step in path.strip("/").split("/"):
        found = re.compile(rf"<{re.escape(step)}>").search(text, at)
        if found is None:
            raise KeyError(f"no key {path} in the configuration")
        at = found.end()
    end = text.index("</" + path.strip("/").split("/")[-1] + ">", at)
    return text[:at] + str(value) + text[end:]


def working_folder(folder, port, settings=None):
    """A folder with a copy of Configs/ whose simulator port is port and whose keys (path -> value) settings
    replace, and a Logs/ for the players' logs."""
    folder = Path(folder)
    configs = folder / "Configs"
    configs.mkdir(parents=True, exist_ok=True)
    (folder / "Logs").mkdir(exist_ok=True)
    text = (REPO_ROOT / "Configs" / "configure.xml").read_text()
    text, replaced = SERVER_PORT.subn(rf"\g<1>{port}\g<2>", text, count=1)
    if replaced != 1:
        raise RuntimeError("Configs/configure.xml holds no <server><port> to point at the relay")
    for path, value in (settings or {}).items():
        text = set_value(text, path, value)
    (configs / "configure.xml").write_text(text)
    return folder


class KestroTeam:
    """Starts players 1..N one by one and stops them with SIGINT or SIGTERM, killing what is left.

    The players run in folder (which holds Configs/); their output goes to files there when keep_output,
    else to our own standard output."""

    def __init__(self, binary, folder, team, count=11, host="127.0.0.1", keep_output=True):
        self.team = team
        self.count = count
        self.processes = {}  # unum -> Popen
        self._binary = str(Path(binary).resolve())
        self._host = host
        self._folder = Path(folder)
        self._keep_output = keep_output

    def output_of(self, unum):
        return self._folder / f"{self.team}-{unum}.out"

    def start_next(self):
        """Starts the next player; False when all are running."""
        unum = len(self.processes) + 1
        if unum > self.count:
            return False
        # -u comes last so that each player's log files carry its own number.
        command = [self._binary, f"--host={self._host}", f"-t={self.team}", f"-u={unum}"]
        # Each player leads a session of its own: only the team's signal ends it, not a Ctrl-C meant for
        # the caller, which then stops the team in order and collects every exit status.
        if not self._keep_output:
            self.processes[unum] = subprocess.Popen(command, cwd=self._folder, stdin=subprocess.DEVNULL,
                                                    start_new_session=True)
            return True
        with open(self.output_of(unum), "wb") as output:
            self.processes[unum] = subprocess.Popen(command, cwd=self._folder, stdin=subprocess.DEVNULL,
                                                    stdout=output, stderr=subprocess.STDOUT,
                                                    start_new_session=True)
        return True

    def ended(self):
        """unum -> exit status of every player that has ended (negative: the signal that ended it)."""
        return {unum: p.returncode for unum, p in self.processes.items() if p.poll() is not None}

    def stop(self, grace=5.0):
        """Sends SIGINT to even and SIGTERM to odd numbers, kills what is left after grace seconds.

        Returns unum -> exit status of the players that were still running, and -SIGKILL for the killed."""
        running = {unum: p for unum, p in self.processes.items() if p.poll() is None}
        for unum, process in running.items():
            process.send_signal(signal.SIGINT if unum % 2 == 0 else signal.SIGTERM)
        deadline = time.monotonic() + grace
        for process in running.values():
            try:
                process.wait(timeout=max(0.0, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        return {unum: p.returncode for unum, p in running.items()}

    def tail(self, unum, lines=5):
        """The last lines a player wrote, for a report."""
        try:
            text = self.output_of(unum).read_text(errors="replace")
        except OSError:
            return ""
        return os.linesep.join(text.splitlines()[-lines:])
