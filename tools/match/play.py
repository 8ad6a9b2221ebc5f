"""What scripts/play runs: players on a server of this machine (started when none listens), or a whole match.

Every run keeps a folder (build/matches/<time>/ or --out) with the players' output and logs, the server's log,
the monitor stream, the figures and a replay page."""

import argparse
import contextlib
import math
import os
import re
import signal
import sys
import threading
import time
from datetime import datetime
from pathlib import Path

from kestro_team import KestroTeam, working_folder
from match_runner import READY_TIMEOUT, SPACING, Match, MatchAborted, TeamSetup
from monitor import MonitorClient
from options import OneLineParser, port
from server import (REPO_ROOT, WHERE_TO_GET, SimsparkServer, find_server, free_ports, full_match_lock, listening,
                    port_is_free)

sys.path.insert(0, str(REPO_ROOT / "tools" / "replay"))

from page import write_page  # noqa: E402
from recorder import ReplayRecorder, StreamFile  # noqa: E402

MONITOR_PORT = 3200  # the server's default monitor port
MATCH_SECONDS = 600.0  # s of game time: two halves, the most a match may ask for
DEFAULT_MATCH_SECONDS = 300.0  # s of game time: one half
CHECK_ONLY = "--check-args"  # in place of the binary: check the arguments and start nothing
MATCH_TEAMS = ("Kestro3D", "Kestro3D2")
SMALL_RUN = 4  # players that may play beside a full match
CONFIGURATION = REPO_ROOT / "Configs" / "configure.xml"
RUNS = REPO_ROOT / "build" / "matches"
STATUS_EVERY = 1.0  # s of wall time between two status lines on a terminal
STATUS_EVERY_LOGGED = 10.0  # s of wall time between two status lines into a file or pipe
SETTLE = 1.0  # s of wall time the players get at their places before the kick-off
POLL = 0.1  # s


class Refused(Exception):
    """The run cannot begin: one line for the user, exit status 2."""


def configured_port():
    """The simulator port of Configs/configure.xml."""
    match = re.search(r"<server>.*?<port>\s*(\d+)\s*</port>", CONFIGURATION.read_text(), re.DOTALL)
    return int(match.group(1)) if match else 3100


def match_seconds(value, extra):
    """The game time that "--match" asks for: at most the two halves of a match."""
    try:
        seconds = float(value) if not extra else math.nan
    except ValueError:
        seconds = math.nan
    if not 0 < seconds <= MATCH_SECONDS:  # also refuses nan
        given = " ".join([value, *extra])
        raise Refused(f"--match takes one number of game seconds above 0 and at most {MATCH_SECONDS:g} "
                      f"(two halves), not {given!r}")
    return seconds


def team_arguments(values):
    """(players, team, host) of a plain run, refused as the agent itself would refuse them."""
    players = values[0] if values else "11"
    team = values[1] if len(values) > 1 else "Kestro3D"
    host = values[2] if len(values) > 2 else "127.0.0.1"
    if not re.fullmatch(r"[0-9]+", players) or not 1 <= int(players) <= 11:
        raise Refused(f"the number of players is 1 to 11, not {players!r}")
    if not re.fullmatch(r"[A-Za-z0-9_-]{1,15}", team):
        raise Refused(f"a team name is 1 to 15 letters, digits, '_' and '-', not {team!r}")
    if len(values) > 3:
        raise Refused(f"at most three arguments (players, team, host), not {' '.join(values)!r}")
    return int(players), team, host


def parser():
    usage = ("scripts/play [players (11)] [team (Kestro3D)] [server host (127.0.0.1)] [--kickoff] [options]\n"
             "       scripts/play --match [game seconds above 0, at most 600 (300)] [options]")
    parse = OneLineParser(
        prog="scripts/play", usage=usage,
        description="Builds kestro3d and plays on the SimSpark server of this machine: players of one team on the "
        "server at the host (started on this machine when none listens there), or with --match our team against a "
        "second team of our own on a server of its own. A one-line status shows the game time, the score and the "
        "play mode; the players' output and logs, the monitor stream, the figures and a replay page (replay.html, "
        "open it in a browser) go to the run folder. Ctrl-C ends every process it started. KESTRO3D=PATH plays "
        "that agent instead of building one.")
    parse.add_argument("values", nargs="*", help=argparse.SUPPRESS)
    parse.add_argument("--match", nargs="?", const=f"{DEFAULT_MATCH_SECONDS:g}", metavar="SECONDS",
                       help="play a whole match for that much game time, kicked off by the script, the second "
                       "half (after 300 s) by the other side")
    parse.add_argument("--kickoff", action="store_true", help="kick off once every player is on the field")
    parse.add_argument("--port", type=port, help="the server's agent port (the configured 3100; free ports for "
                       "--match)")
    parse.add_argument("--monitor-port", type=port, help=f"the server's monitor port ({MONITOR_PORT})")
    parse.add_argument("--out", type=Path, help="the run folder (build/matches/<date-time>)")
    return parse


class Run:
    """What one invocation asks for, checked before anything is built or started."""

    def __init__(self, argv):
        self.binary, args = argv[0], parser().parse_args(argv[1:])
        self.match = args.match is not None
        if self.match:
            self.seconds = match_seconds(args.match, args.values)
            self.players, self.team, self.host = 11, MATCH_TEAMS[0], "127.0.0.1"
        else:
            self.players, self.team, self.host = team_arguments(args.values)
        self.kickoff = args.kickoff or self.match
        if not os.access(CONFIGURATION, os.R_OK):
            raise Refused(f"no readable configuration at {CONFIGURATION}")
        self.port = args.port
        self.monitor_port = args.monitor_port
        if self.port is not None and self.port == self.monitor_port:
            raise Refused(f"--port and --monitor-port are both {self.port}")
        # Before the build only an agent named by KESTRO3D can be checked.
        agent = os.environ.get("KESTRO3D") if self.binary == CHECK_ONLY else self.binary
        if agent and not (os.path.isfile(agent) and os.access(agent, os.X_OK)):
            raise Refused(f"no kestro3d program at {agent} (KESTRO3D names the agent to play)")
        self.install = None
        if self.match or (self.local and not listening(self.agent_port)):
            self.install = find_server()
            if self.install is None:
                raise Refused(WHERE_TO_GET)
            if not self.match and not port_is_free(self.monitor_port or MONITOR_PORT):
                raise Refused(f"no server listens on port {self.agent_port}, and the monitor port "
                              f"{self.monitor_port or MONITOR_PORT} is taken (--monitor-port names another)")
        self.folder = args.out or RUNS / datetime.now().strftime("%Y%m%d-%H%M%S")

    @property
    def local(self):
        return self.host in ("127.0.0.1", "localhost")

    @property
    def agent_port(self):
        return self.port or configured_port()


class Status:
    """Prints the game time, the score and the play mode every second on a terminal (in place), every ten
    seconds into a file or a pipe."""

    def __init__(self, state_of, names):
        self._state_of = state_of
        self._names = names
        self._terminal = sys.stdout.isatty()
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, name="status", daemon=True)
        self._thread.start()

    def line(self):
        state, lock = self._state_of()
        if state is None:
            return None
        with lock:
            left = state.team_names.get("left", self._names[0])
            right = state.team_names.get("right", self._names[1])
            return (f"{state.game_time:6.1f} s  {left} {state.score['left']} : {state.score['right']} {right}  "
                    f"{state.play_mode or 'no play mode yet'}")

    def _run(self):
        every = STATUS_EVERY if self._terminal else STATUS_EVERY_LOGGED
        while not self._stop.wait(every):
            self.show()

    def show(self):
        text = self.line()
        if text is None:
            return
        if self._terminal:
            print(f"\r{text:<72}", end="", flush=True)
        else:
            print(text, flush=True)

    def stop(self):
        self._stop.set()
        self._thread.join()
        if self._terminal:
            self.show()
            print()


def write_replay(run, recorder):
    page = write_page(run.folder / "replay.html", recorder.data())
    print(f"run folder: {run.folder}; replay: {page.as_uri()}")


def play_match(run):
    recorder = ReplayRecorder()
    stream = StreamFile(run.folder / "monitor.txt.gz")
    ports = None
    if run.port or run.monitor_port:
        free = [p for p in free_ports(3) if p not in (run.port, run.monitor_port)]
        ports = (run.port or free[0], run.monitor_port or free[1])
    with full_match_lock(), Match(run.install, run.binary, TeamSetup(MATCH_TEAMS[0], True),
                                  TeamSetup(MATCH_TEAMS[1], True), folder=run.folder, ports=ports,
                                  observers=[recorder], record=stream) as match:
        aborted = None
        status = None
        try:
            match.start()
            status = Status(lambda: (match.monitor.state, match.monitor.lock), MATCH_TEAMS)
            match.kick_off("Left")
            match.play_until(run.seconds)
        except MatchAborted as reason:
            aborted = reason
        finally:
            if status:
                status.stop()
        figures = match.figures()
    stream.close()
    (run.folder / "figures.txt").write_text(figures.table() + "\n")
    print(figures.table(detailed=False))
    write_replay(run, recorder)
    if aborted:
        print(f"the match stopped early: {aborted}")
        return 1
    return 0


class PlainRun:
    """One team on a server of this machine or elsewhere; ends when every player has ended or on Ctrl-C."""

    def __init__(self, run):
        self.run = run
        self.server = None
        self.monitor = None
        self.recorder = ReplayRecorder()
        self.stream = None
        self.team = None
        self.ended_early = {}  # unum -> exit status

    def start_server(self, stack):
        run = self.run
        monitor_port = run.monitor_port or MONITOR_PORT
        self.server = SimsparkServer(run.install, run.folder / "server", run.agent_port, monitor_port)
        self.server.start()
        stack.callback(print, f"stopped rcssserver3d pid {self.server.pid} (its log: {self.server.log})")
        stack.callback(self.server.stop)
        print(f"started rcssserver3d {self.server.install} as pid {self.server.pid} on agent port {run.agent_port}, "
              f"monitor port {monitor_port}")

    def connect_monitor(self, stack):
        run = self.run
        monitor_port = run.monitor_port or MONITOR_PORT
        self.stream = StreamFile(run.folder / "monitor.txt.gz")
        stack.callback(self.stream.close)
        try:
            self.monitor = MonitorClient(monitor_port, [self.recorder], host=run.host, record=self.stream)
        except OSError as problem:
            print(f"no monitor stream at {run.host}:{monitor_port} ({problem.strerror or problem}): no status, "
                  "replay or kick-off (--monitor-port names the server's monitor port)")
            return
        stack.callback(self.monitor.close)
        self.monitor.request_full_state()

    def check_players(self):
        """Reports each player that ended by itself, once, with the last line it wrote."""
        for unum, status in self.team.ended().items():
            if unum not in self.ended_early:
                self.ended_early[unum] = status
                last = self.team.tail(unum, lines=1) or "no output"
                print(f"\n{self.team.team} player {unum} ended with status {status}: {last} "
                      f"(all it wrote: {self.team.output_of(unum)})")

    def our_side(self):
        names = self.monitor.state.team_names
        return next((side for side, name in names.items() if name == self.run.team), None)

    def kick_off_when_ready(self):
        """Kicks off for our side once every player of ours is on the field; False when they never were."""
        deadline = time.monotonic() + READY_TIMEOUT
        next_request = 0.0
        while True:
            self.check_players()
            if len(self.ended_early) == self.run.players:
                return False
            with self.monitor.lock:
                side = self.our_side()
                ours = sum(1 for (s, _) in self.monitor.state.torsos if s == side) if side else 0
            if ours >= self.run.players:
                break
            if time.monotonic() > deadline:
                print(f"only {ours} of {self.run.players} players were on the field after {READY_TIMEOUT:g} s: "
                      "no kick-off")
                return False
            if time.monotonic() >= next_request:  # the team names and numbers come with a full state
                self.monitor.request_full_state()
                next_request = time.monotonic() + 0.5
            time.sleep(POLL)
        time.sleep(SETTLE)
        self.monitor.kick_off(side.capitalize())
        print(f"kicked off for {self.run.team} ({side})")
        return True

    def play(self):
        run = self.run
        folder = working_folder(run.folder / run.team, run.agent_port)
        self.team = KestroTeam(run.binary, folder, run.team, run.players, run.host)
        with contextlib.ExitStack() as stack:
            if run.players > SMALL_RUN:
                stack.enter_context(full_match_lock())
            if run.install:
                self.start_server(stack)
            self.connect_monitor(stack)
            stack.callback(self.team.stop)
            status = Status(lambda: (self.monitor.state, self.monitor.lock) if self.monitor else (None, None),
                            (run.team, "other side"))
            stack.callback(status.stop)
            players = f"{run.players} player{'s' if run.players > 1 else ''}"
            print(f"{players} of {run.team} play on {run.host}:{run.agent_port}; their output and logs go "
                  f"to {folder}")
            while self.team.start_next():
                time.sleep(SPACING)
                self.check_players()
            if run.kickoff and self.monitor:
                self.kick_off_when_ready()
            elif self.monitor:
                print("the game waits for a kick-off: scripts/play --kickoff gives one once every player is in")
            while len(self.team.ended()) < run.players:
                self.check_players()
                time.sleep(POLL)
            self.check_players()
        self.finish()
        return 1 if self.ended_early else 0

    def finish(self):
        if self.monitor:
            print(f"score: {self.monitor.state.score['left']} : {self.monitor.state.score['right']}")
        write_replay(self.run, self.recorder)


def main(argv):
    try:
        run = Run(argv)
    except Refused as problem:
        print(f"scripts/play: {problem}", file=sys.stderr)
        return 2
    except SystemExit as done:  # --help, or the parser's own one-line refusal
        return done.code
    if run.binary == CHECK_ONLY:
        return 0
    try:
        run.folder.mkdir(parents=True, exist_ok=True)
    except OSError as problem:
        print(f"scripts/play: no run folder at {run.folder}: {problem.strerror or problem}", file=sys.stderr)
        return 2
    # Ctrl-C and SIGTERM end everything this script started, even when it was started with SIGINT ignored.
    signal.signal(signal.SIGINT, signal.default_int_handler)
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    plain = None
    try:
        if run.match:
            return play_match(run)
        plain = PlainRun(run)
        return plain.play()
    except KeyboardInterrupt:
        if plain is None:
            return 130
        plain.finish()
        return 1 if plain.ended_early else 0
    except RuntimeError as problem:  # the server could not be started
        print(f"scripts/play: {problem}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
