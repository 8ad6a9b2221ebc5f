"""One drill trial on a server of its own: one kestro3d robot of a chosen type plays a drill script.

The server runs in sync mode without real-time pacing, on free ports, so trials run side by side and many
times faster than real time. The robot and the ball are set up through the monitor port; what the drill
measures comes from the monitor's scene graph (the true poses), never from the agent's belief."""

import math
import os
import re
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO_ROOT / "tools" / "match"))

from kestro_team import working_folder  # noqa: E402
from monitor import MonitorClient  # noqa: E402
from server import SimsparkServer, find_server, free_ports  # noqa: E402

DRILL_BEHAVIOUR = 3  # the behaviour solution that plays drill.txt
SCRIPT_FILE = "drill.txt"
UNUM = 2  # a field player: the goalkeeper's rules differ
TEAM = "Drill"
SIDE = "left"
CONNECT_TIMEOUT = 20.0  # s of wall time for the robot to appear in the scene
STALL_TIMEOUT = 20.0  # s of wall time without game time going on
CYCLE = 0.02  # s of game time per simulation cycle
SETUP_CYCLES = 5  # cycles after our newest frame at the setup's sending from which the frames show it done
DONE_CHECK = 12  # monitor samples (about 0.5 s of game time) between two looks at whether a trial is done


class Sample:
    """One monitor sample: game time (s), the ball (x, y, z in m, field frame, or None), the robot's torso
    as a scene_graph.TorsoPose (or None) and, where the trial tracks them, the centres of its feet
    ({"l": (x, y, z), "r": (x, y, z)}, m, field frame; else None)."""

    __slots__ = ("time", "ball", "torso", "feet")

    def __init__(self, time, ball, torso, feet=None):
        self.time = time
        self.ball = ball
        self.torso = torso
        self.feet = feet


class Recorder:
    """A monitor observer that keeps every sample of play on for our robot from game time `since` (s) on."""

    def __init__(self, since=-math.inf):
        self.samples = []
        self.since = since

    def on_sample(self, state):
        if state.play_mode != "PlayOn" or state.game_time < self.since:
            return
        self.samples.append(Sample(state.game_time, state.ball, state.torsos.get((SIDE, UNUM)),
                                   state.feet.get((SIDE, UNUM))))


STEP = re.compile(r"([A-Za-z_][\w.-]*)(?:\[([1-9]\d*)\])?$")


def key_span(xml, path):
    """(begin, end) of the text of the element at path ("Kestro/Module/BehaviorControl"); each step is
    looked for inside the element of the step before, and "Frame[3]" is the third of that name there."""
    begin, end = 0, len(xml)
    for step in path.strip("/").split("/"):
        named = STEP.match(step)
        if named is None:
            raise KeyError(f"{step!r} in {path} is no element name")
        name, count = named.group(1), int(named.group(2) or 1)
        pattern = re.compile(rf"<{re.escape(name)}>(.*?)</{re.escape(name)}>", re.DOTALL)
        element, at = None, begin
        for _ in range(count):
            element = pattern.search(xml, at, end)
            if element is None:
                raise KeyError(f"no key {path} in the configuration")
            at = element.end()
        begin, end = element.span(1)
    if "<" in xml[begin:end]:
        raise KeyError(f"{path} holds elements, not a value")
    return begin, end


def split_fields(path):
    """A path may end in "#N" or "#N+M...": the N-th (from 0) of the numbers its value holds, or several that
    take one value (the same angle of both legs). The path before it and the list of field numbers (None)."""
    path, sep, fields = path.partition("#")
    if not sep:
        return path, None
    try:
        numbers = [int(f) for f in fields.split("+")]
    except ValueError:
        raise KeyError(f"#{fields} in {path} names no fields") from None
    if any(n < 0 for n in numbers):
        raise KeyError(f"#{fields} in {path} names no fields")
    return path, numbers


def get_key(xml, path):
    path, fields = split_fields(path)
    begin, end = key_span(xml, path)
    if fields is None:
        return xml[begin:end]
    words = xml[begin:end].split()
    if max(fields) >= len(words):
        raise KeyError(f"{path} holds {len(words)} values, no #{max(fields)}")
    return words[fields[0]]


def set_key(xml, path, value):
    """xml with the value at path replaced; the rest of the text stays as it was."""
    path, fields = split_fields(path)
    begin, end = key_span(xml, path)
    text = str(value)
    if fields is not None:
        words = xml[begin:end].split()
        if max(fields) >= len(words):
            raise KeyError(f"{path} holds {len(words)} values, no #{max(fields)}")
        for field in fields:
            words[field] = text
        text = " ".join(words)
    return xml[:begin] + text + xml[end:]


class Trial:
    """One trial: the script's steps, monitor commands at game times after the start, and how long it runs.

    setup: monitor commands sent once play is on, before the script starts (placing robot and ball), where
    "{z}" stands for the robot's torso height as the server created it;
    events: (seconds after the start, command) sent while the drill runs; settings: configuration key ->
    value for this trial (e.g. a motion value of the robot's type); done(samples), when given, ends the trial
    before its seconds once it holds; real_time plays it on a server that keeps real time, without sync
    mode, to confirm what sync mode showed; feet has the samples carry the robot's feet."""

    def __init__(self, binary, robot_type, script, seconds, setup=(), events=(), settings=None, done=None,
                 real_time=False, feet=False):
        self.binary = str(Path(binary).resolve())
        self.robot_type = robot_type
        self.script = script
        self.seconds = seconds
        self.setup = list(setup)
        self.events = sorted(events)
        self.settings = dict(settings or {})
        self.done = done
        self.real_time = real_time
        self.feet = feet

    def run(self, folder=None, record=None, keep=None):
        """Plays the trial; returns the samples of play on, the first at the script's start. record, when
        given, gets the text of every monitor message; keep, when given, is a new folder that the trial runs
        in and leaves behind (the agent's output and logs under agent/)."""
        if keep is not None:
            Path(keep).mkdir(parents=True)
            return self._run(Path(keep), record)
        with tempfile.TemporaryDirectory(prefix="kestro-drill-", dir=folder) as scratch:
            return self._run(Path(scratch), record)

    def _run(self, scratch, record):
        install = find_server()
        if install is None:
            raise RuntimeError("no SimSpark server found")
        agent_port, monitor_port = free_ports(2)
        # The server script reads these from our environment.
        if self.real_time:
            os.environ.pop("SIMSPARK_SYNC", None)
            os.environ.pop("SIMSPARK_REALTIME", None)
        else:
            os.environ.update(SIMSPARK_SYNC="1", SIMSPARK_REALTIME="0")
        server = SimsparkServer(install, scratch / "server", agent_port, monitor_port)
        server.start()
        agent = monitor = None
        try:
            folder = self._prepare(scratch / "agent", agent_port)
            with open(folder / "agent.out", "wb") as out:
                sync = [] if self.real_time else ["--sync"]
                agent = subprocess.Popen([self.binary, *sync, f"--type={self.robot_type}", f"-u={UNUM}",
                                          f"-t={TEAM}"], cwd=folder, stdin=subprocess.DEVNULL, stdout=out,
                                         stderr=subprocess.STDOUT)
            recorder = Recorder(since=math.inf)  # until the setup is sent
            monitor = MonitorClient(monitor_port, observers=[recorder], record=record, feet=self.feet)
            self._wait(lambda: (SIDE, UNUM) in monitor.state.torsos, agent, monitor, "the robot to appear")
            standing_height = monitor.state.torsos[(SIDE, UNUM)].z
            monitor.set_play_mode("PlayOn")
            for command in self.setup:
                monitor.send(command.format(z=standing_height))
            # The server reads the setup in a later cycle than play on, and our newest frame may lag the
            # server's cycle: the frames up to then still show the robot and the ball where they were.
            recorder.since = monitor.state.game_time + SETUP_CYCLES * CYCLE
            self._wait(lambda: recorder.samples, agent, monitor, "play on")
            start = recorder.samples[0].time
            for offset, command in self.events:
                self._wait(lambda: monitor.state.game_time >= start + offset, agent, monitor, "game time")
                monitor.send(command)
            checked = [0]

            def over():
                if monitor.state.game_time >= start + self.seconds:
                    return True
                # Looked at every half second of game time: done reads all samples so far.
                if self.done is None or len(recorder.samples) < checked[0] + DONE_CHECK:
                    return False
                checked[0] = len(recorder.samples)
                return self.done(list(recorder.samples))

            self._wait(over, agent, monitor, "game time")
            return list(recorder.samples)
        finally:
            if agent is not None:
                agent.kill()
                agent.wait()
            if monitor is not None:
                monitor.close()
            server.stop()

    def _prepare(self, folder, agent_port):
        folder = working_folder(folder, agent_port)
        config = folder / "Configs" / "configure.xml"
        xml = set_key(config.read_text(), "Kestro/Module/BehaviorControl", DRILL_BEHAVIOUR)
        for key, value in self.settings.items():
            xml = set_key(xml, key, value)
        config.write_text(xml)
        (folder / SCRIPT_FILE).write_text(self.script)
        return folder

    @staticmethod
    def _wait(condition, agent, monitor, what):
        """Waits until condition() holds while game time goes on; raises if the agent or the stream ends."""
        last_time, last_change = monitor.state.game_time, time.monotonic()
        while not condition():
            if agent.poll() is not None:
                raise RuntimeError(f"the agent ended with status {agent.returncode} while waiting for {what}")
            if not monitor.connected:
                raise RuntimeError(f"the server closed the monitor stream while waiting for {what}")
            now = monitor.state.game_time
            if now != last_time:
                last_time, last_change = now, time.monotonic()
            elif time.monotonic() - last_change > STALL_TIMEOUT:
                raise RuntimeError(f"game time stood still for {STALL_TIMEOUT} s while waiting for {what}")
            time.sleep(0.005)
