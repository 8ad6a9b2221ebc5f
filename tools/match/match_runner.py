"""Runs one match on a private server: starts everything, plays a schedule of play modes, stops everything by PID."""

import gc
import os
import tempfile
import time
from pathlib import Path

from falls import FallTracker
from kestro_team import KestroTeam, working_folder
from match_figures import MatchFigures, TeamFigures
from monitor import MonitorClient
from passive_team import INITS, PassiveTeam
from relay import FrameRelay
from server import SimsparkServer
from set_plays import GAME_OVER, MATCH_TIME, PLAY_ON, SETTLE_PERCEPTIONS, HalfTimeKickOff, PlayOnRestarter
from stalls import StallWitness

PLAYERS = 11
SPACING = 0.4  # s between two players of one team that a script starts without watching them connect
READY_TIMEOUT = 120.0  # s of wall time for all players to connect and see the field, on a slow machine too
# Every kestro3d player has SETTLE_PERCEPTIONS perceptions before the kick-off. Kicked off sooner (a server
# slower than real time gives a player fewer cycles in the same wall time), the kick-off taker was still where
# the server had first put it, 2.5 m behind the centre line, and could no longer beam.
STALL_TIMEOUT = 15.0  # s of wall time without game time going on
ANSWER_WAIT = 5.0  # s of wall time for the answers to the last perceptions before the players are stopped
POLL = 0.05  # s
# The players write their logs every cycle, and on a disk that builds beside the match keep busy one such
# write has held a player for 265 ms; a temporary match folder lives in memory where the system has one.
MEMORY_FOLDER = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None


class MatchAborted(Exception):
    """The match cannot go on (a player ended, or the server stopped)."""


class TeamSetup:
    """A side of the match: a team name, whether kestro3d plays it or the passive robots, the configuration
    keys (path -> value) that its kestro3d players take in place of the shipped ones, and the kestro3d program
    it plays when not the match's own (a baseline build beside a change)."""

    def __init__(self, name, plays_kestro, settings=None, binary=None):
        self.name = name
        self.plays_kestro = plays_kestro
        self.settings = dict(settings or {})
        self.binary = binary


class Match:
    """One server, a relay for the kestro3d players, a monitor, and the two teams (left connects first).

    Use it in a with block: start(), kick_off(), play(schedule), play_on_for(s) or play_until(game time), then
    figures(); at half time the side that did not kick off kicks off the second half. Leaving the block (also
    by an exception or Ctrl-C) ends every process and connection it started.
    The server, the players' output and their logs go to folder, kept afterwards (a temporary one without);
    ports gives the server's agent and monitor ports (free ones without); the monitor client gets the
    further observers and hands every message to record."""

    relay_class = FrameRelay

    def __init__(self, install, kestro_binary, left, right, log=print, folder=None, ports=None, observers=(),
                 record=None, restarts=(), prioritise=None, witness=False, feet=False):
        """restarts: (play mode prefix, s) of the modes that go back to play on after that long (set_plays);
        prioritise(pid, role) is called with the role "server" for the server as it starts, "harness" for this
        process just after (so that its threads from then on share its class) and "player" for every kestro3d
        player as each starts;
        witness: a StallWitness watches the machine's stalls and every kestro3d player from before the first
        starts (figures() then holds it);
        feet: the monitor tracks every robot's feet as well as its torso."""
        self.install = install
        self.log = log
        self.setups = {"left": left, "right": right}
        self.teams = {}
        self.falls = FallTracker()
        self.play_on_time = 0.0  # s of game time
        self.ended_early = {}  # (side, unum) -> exit status
        self.last_words = {}  # (side, unum) -> the last lines a player that ended early wrote
        self._binary = kestro_binary
        self._temporary = None if folder else tempfile.TemporaryDirectory(prefix="kestro-match-", dir=MEMORY_FOLDER)
        self.folder = Path(folder) if folder else Path(self._temporary.name)
        self._ports = ports
        self._observers = list(observers)
        self._record = record
        self._feet = feet
        self.server = None
        self.monitor = None
        self.relay = None
        self._stopped = False
        self._exit_status = {}
        self._restarts = restarts
        self._restarter = None
        self.half_time = None
        self._prioritise = prioritise or (lambda pid, role: None)
        self._witnessed = witness
        self.witness = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start(self):
        if self._ports:
            self.server = SimsparkServer(self.install, self.folder / "server", *self._ports)
            self.server.start()
        else:
            self.server = SimsparkServer.on_free_ports(self.install, self.folder / "server")
        self.log(f"started rcssserver3d {self.install} as pid {self.server.pid} "
                 f"on agent port {self.server.agent_port}, monitor port {self.server.monitor_port}")
        self._prioritise(self.server.pid, "server")
        self._prioritise(os.getpid(), "harness")
        # A full collection over the match's records holds every thread of this process, the monitor's and the
        # passive robots' among them, for tens of ms at a time.
        gc.collect()
        gc.freeze()
        gc.disable()
        if self._witnessed:
            self.witness = StallWitness(self.folder / "witness")
        self.monitor = MonitorClient(self.server.monitor_port, [self.falls, *self._observers], record=self._record,
                                     feet=self._feet)
        self._restarter = PlayOnRestarter(self.monitor, self._restarts)
        self.half_time = HalfTimeKickOff(self.monitor, lambda: {(count.team, count.unum): count.perceptions
                                                                for count in self.relay.counts()})
        self.relay = self.relay_class(self.server.agent_port)
        for side, setup in self.setups.items():
            if setup.plays_kestro:
                folder = working_folder(self.folder / setup.name, self.relay.port, setup.settings)
                self.teams[side] = KestroTeam(setup.binary or self._binary, folder, setup.name, PLAYERS)
            else:
                self.teams[side] = PassiveTeam(self.server.agent_port, setup.name, PLAYERS)
        # The server gives the left side to the first team name it sees. One player connects at a time:
        # the next starts once the server has taken the last one's init.
        for side in ["left"] + ["right", "left"] * (PLAYERS - 1) + ["right"]:
            self.teams[side].start_next()
            started = self._started(side)
            if self.setups[side].plays_kestro:
                pid = self.teams[side].processes[started].pid
                self._prioritise(pid, "player")
                if self.witness is not None:
                    self.witness.follow(pid)
            self._wait_wall(lambda: self._perceiving(side) >= started,
                            f"{self.setups[side].name} player {started} was not on the field")
        self._wait_ready()

    def _started(self, side):
        team = self.teams[side]
        return len(team.processes) if self.setups[side].plays_kestro else len(team.robots)

    def _wait_ready(self):
        self._wait_wall(lambda: min(self._perceiving(side) for side in self.setups) >= PLAYERS,
                        "not every player was on the field")
        # The team colours and numbers reach the monitor only with a full state.
        self._wait_wall(lambda: len(self.monitor.state.torsos) >= 2 * PLAYERS,
                        "the monitor stream did not show every player", self.monitor.request_full_state)
        self._wait_wall(lambda: all(count.perceptions >= SETTLE_PERCEPTIONS for count in self.relay.counts()),
                        "not every kestro3d player had settled at its place")
        if self.monitor.state.team_names.get("left") != self.setups["left"].name:
            raise MatchAborted(f"the server gave the left side to {self.monitor.state.team_names.get('left')}")

    def _wait_wall(self, done, failure, retry=None):
        """Waits up to READY_TIMEOUT s of wall time for done(), calling retry() every half second."""
        deadline = time.monotonic() + READY_TIMEOUT
        next_retry = time.monotonic()
        while not done():
            self._check_players()
            now = time.monotonic()
            if now > deadline:
                raise MatchAborted(f"{failure} after {READY_TIMEOUT} s")
            if retry is not None and now >= next_retry:
                retry()
                next_retry = now + 0.5
            time.sleep(POLL)

    def _perceiving(self, side):
        """Players of a side that have received a perception after their init."""
        if self.setups[side].plays_kestro:
            # It sends its init commands one per perception; the server has taken one by the third.
            return sum(1 for count in self.relay.counts()
                       if count.team == self.setups[side].name and count.perceptions > 3)
        return sum(1 for robot in self.teams[side].robots if robot.perceptions > INITS)

    def _check_players(self):
        self._note_ended_players()
        if self.ended_early:
            raise MatchAborted("a kestro3d player ended during the match")
        if not self.server or not self.server.running():
            raise MatchAborted("the server stopped")

    def _note_ended_players(self):
        for side, team in self.teams.items():
            if not self.setups[side].plays_kestro:
                continue
            for unum, status in team.ended().items():
                if (side, unum) not in self.ended_early:
                    self.ended_early[(side, unum)] = status
                    self.last_words[(side, unum)] = team.tail(unum) + os.linesep + self.server.errors()
                    self.log(f"{team.team} player {unum} ended with status {status} at "
                             f"{self.monitor.state.game_time:.1f} s: {self.last_words[(side, unum)]}")

    def kick_off(self, side="Left"):
        self.half_time.kicked_off(side)
        self.monitor.kick_off(side)

    def play(self, schedule):
        """Plays (play mode, seconds) steps: "PlayOn" runs until that much game time was played on, however
        long the set plays and the half time in between take, and raises MatchAborted when the match ends
        before; any other mode is set, held for that much game time unless the
        server ends it, and followed by PlayOn."""
        for mode, seconds in schedule:
            if mode == PLAY_ON:
                target = self.play_on_time + seconds
                self._wait(lambda: self.play_on_time >= target, None)
            else:
                self.monitor.set_play_mode(mode)
                # A free kick can be taken before the monitor shows it.
                self._wait(lambda: self.monitor.state.play_mode == mode, 2.0)
                self._wait(lambda: self.monitor.state.play_mode != mode, seconds)
                if self.monitor.state.play_mode == mode:
                    self.monitor.set_play_mode(PLAY_ON)

    def drop(self, side, unums, height):
        """Lifts players of a side to a torso height of height (m) where they stand, to fall from there and get up;
        returns the game time (s) at which they were lifted."""
        with self.monitor.lock:
            torsos = dict(self.monitor.state.torsos)
            now = self.monitor.state.game_time
        for unum in unums:
            torso = torsos.get((side, unum))
            if torso is not None:
                self.monitor.send(f"(agent (unum {unum})(team {side.capitalize()})"
                                  f"(pos {torso.x:.2f} {torso.y:.2f} {height:.2f}))")
        return now

    def play_on_for(self, seconds):
        """Lets the match run until seconds more of play on have passed or the match is over."""
        target = self.play_on_time + seconds
        self._wait(lambda: self.play_on_time >= target, None, to_the_end=True)

    def play_until(self, game_time):
        """Lets the match run on until the game time reaches game_time seconds or the match is over."""
        self._wait(lambda: self.monitor.state.game_time >= game_time, game_time)

    def over(self):
        with self.monitor.lock:
            return self.monitor.state.play_mode == GAME_OVER or self.monitor.state.game_time >= MATCH_TIME

    def _wait(self, done, limit, to_the_end=False):
        """Waits until done() or limit seconds of game time have passed or the match is over, putting the game
        back into play on as the restarts of the match ask and kicking off the second half; with no limit the
        end of the match raises MatchAborted, unless to_the_end."""
        last_time = self.monitor.state.game_time
        until = MATCH_TIME if limit is None else last_time + limit
        last_progress = time.monotonic()
        while not done():
            if last_time >= until or self.over():
                if limit is None and not to_the_end:
                    raise MatchAborted(f"the match ended after {self.play_on_time:.1f} s of play on")
                return
            time.sleep(POLL)
            self._check_players()
            self._restarter.poll()
            self.half_time.poll()
            with self.monitor.lock:
                now, mode = self.monitor.state.game_time, self.monitor.state.play_mode
            if now > last_time:
                if mode == "PlayOn":
                    self.play_on_time += now - last_time
                last_time = now
                last_progress = time.monotonic()
            elif time.monotonic() - last_progress > STALL_TIMEOUT:
                raise MatchAborted(f"the game time stood still at {now:.1f} s for {STALL_TIMEOUT} s")

    def figures(self):
        """Stops the players and returns the figures of the match."""
        self.relay.freeze()
        deadline = time.monotonic() + ANSWER_WAIT
        while not self.relay.answered() and time.monotonic() < deadline:
            time.sleep(POLL / 5)
        self._note_ended_players()
        if self.witness is not None:
            self.witness.stop()
        server_ran = self.server.running()
        with self.monitor.lock:
            state = self.monitor.state
            figures = MatchFigures(*(TeamFigures(self.setups[side].name, side, self.setups[side].plays_kestro)
                                     for side in ("left", "right")))
            figures.game_time = state.game_time
            figures.first_goal_time = state.first_goal_time
            figures.mode_changes = list(state.mode_changes)
            for side, team in figures.teams.items():
                team.goals = state.score[side]
                team.fouls = [foul for foul in state.fouls if foul.side == side]
                team.falls = self.falls.of_side(side)
        figures.play_on_time = self.play_on_time
        figures.server_ran_to_end = server_ran
        figures.witness = self.witness
        self._stop_players()
        # Taken once the players have ended, so that whatever they sent on their way out is counted too.
        for side, team in figures.teams.items():
            if not team.plays_kestro:
                continue
            team.links = {link.unum: link for link in self.relay.links_of(team.name)}
            team.pids = {unum: process.pid for unum, process in self.teams[side].processes.items()}
            for link in team.links.values():
                team.unanswered[link.unum] = link.unanswered()
                team.without_joints[link.unum] = link.answers_without_joints
                team.unanswered_by_mode.update(link.unanswered_by_mode())
            team.ended_early = {unum: status for (s, unum), status in self.ended_early.items() if s == side}
            team.last_words = {unum: words for (s, unum), words in self.last_words.items() if s == side}
        for side, team in figures.teams.items():
            team.exit_status = self._exit_status.get(side, {})
        return figures

    def _stop_players(self):
        for side, team in self.teams.items():
            if side not in self._exit_status:
                self._exit_status[side] = team.stop()

    def stop(self):
        """Ends everything this match started, players first; safe to call more than once."""
        if self._stopped:
            return
        self._stopped = True
        gc.enable()
        try:
            self._stop_players()
        finally:
            if self.witness is not None:
                self.witness.stop()
            for part in (self.relay, self.monitor):
                if part is not None:
                    part.close()
            if self.server is not None:
                self.server.stop()
            if self._temporary is not None:
                self._temporary.cleanup()
