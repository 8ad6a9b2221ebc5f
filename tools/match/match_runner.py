"""Runs one match on a private server: starts everything, plays a schedule of play modes, stops everything by PID."""

import tempfile
import time
from pathlib import Path

from falls import FallTracker
from kestro_team import KestroTeam, working_folder
from match_figures import MatchFigures, TeamFigures
from monitor import MonitorClient
from passive_team import INITS, PassiveTeam
from relay import FrameRelay
from server import SimsparkServer, free_ports

PLAYERS = 11
SPACING = 0.4  # s between two players of one team
ALLOWED_UNANSWERED = 3  # first cycles after connecting
READY_TIMEOUT = 120.0  # s of wall time for all players to connect and see the field, on a slow machine too
# Perceptions of every kestro3d player before the kick-off: in its first second a player beams to its
# place and takes its standing posture. Kicked off sooner (a server slower than real time gives a player
# fewer cycles in the same wall time), the kick-off taker was still where the server had first put it,
# 2.5 m behind the centre line, and could no longer beam.
SETTLE_PERCEPTIONS = 50
STALL_TIMEOUT = 15.0  # s of wall time without game time going on
POLL = 0.05  # s


class MatchAborted(Exception):
    """The match cannot go on (a player ended, or the server stopped)."""


class TeamSetup:
    """A side of the match: a team name, and whether kestro3d plays it or the passive robots."""

    def __init__(self, name, plays_kestro):
        self.name = name
        self.plays_kestro = plays_kestro


class Match:
    """One server, a relay for the kestro3d players, a monitor, and the two teams (left connects first).

    Use it in a with block: start(), kick_off(), play(schedule) or play_until(game time), then figures();
    leaving the block (also by an exception or Ctrl-C) ends every process and connection it started.
    The server, the players' output and their logs go to folder, kept afterwards (a temporary one without);
    ports gives the server's agent and monitor ports (free ones without); the monitor client gets the
    further observers and hands every message to record."""

    def __init__(self, install, kestro_binary, left, right, log=print, folder=None, ports=None, observers=(),
                 record=None):
        self.install = install
        self.log = log
        self.setups = {"left": left, "right": right}
        self.teams = {}
        self.falls = FallTracker()
        self.play_on_time = 0.0  # s of game time
        self.ended_early = {}  # (side, unum) -> exit status
        self._binary = kestro_binary
        self._temporary = None if folder else tempfile.TemporaryDirectory(prefix="kestro-match-")
        self.folder = Path(folder) if folder else Path(self._temporary.name)
        self._ports = ports
        self._observers = list(observers)
        self._record = record
        self.server = None
        self.monitor = None
        self.relay = None
        self._stopped = False
        self._exit_status = {}

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start(self):
        if self._ports:
            (agent_port, monitor_port), (relay_port,) = self._ports, free_ports(1)
        else:
            agent_port, monitor_port, relay_port = free_ports(3)
        self.server = SimsparkServer(self.install, self.folder / "server", agent_port, monitor_port)
        self.server.start()
        self.log(f"started rcssserver3d {self.install} as pid {self.server.pid} "
                 f"on agent port {agent_port}, monitor port {monitor_port}")
        self.monitor = MonitorClient(monitor_port, [self.falls, *self._observers], record=self._record)
        self.relay = FrameRelay(agent_port, relay_port)
        for side, setup in self.setups.items():
            if setup.plays_kestro:
                folder = working_folder(self.folder / setup.name, relay_port)
                self.teams[side] = KestroTeam(self._binary, folder, setup.name, PLAYERS)
            else:
                self.teams[side] = PassiveTeam(agent_port, setup.name, PLAYERS)
        # The server gives the left side to the first team name it sees.
        self.teams["left"].start_next()
        self._wait_wall(lambda: self._perceiving("left") > 0, "the first left player was not on the field")
        for _ in range(PLAYERS):
            for side in ("right", "left"):
                self.teams[side].start_next()
                time.sleep(SPACING / 2)
        self._wait_ready()

    def _wait_ready(self):
        self._wait_wall(lambda: min(self._perceiving(side) for side in self.setups) >= PLAYERS,
                        "not every player was on the field")
        # The team colours and numbers reach the monitor only with a full state.
        self._wait_wall(lambda: len(self.monitor.state.torsos) >= 2 * PLAYERS,
                        "the monitor stream did not show every player", self.monitor.request_full_state)
        self._wait_wall(lambda: all(link.perceptions >= SETTLE_PERCEPTIONS for setup in self.setups.values()
                                    if setup.plays_kestro for link in self.relay.links_of(setup.name)),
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
            return sum(1 for link in self.relay.links_of(self.setups[side].name) if link.perceptions > 3)
        return sum(1 for robot in self.teams[side].robots if robot.perceptions > INITS)

    def _check_players(self):
        for side, team in self.teams.items():
            if not self.setups[side].plays_kestro:
                continue
            for unum, status in team.ended().items():
                if (side, unum) not in self.ended_early:
                    self.ended_early[(side, unum)] = status
                    self.log(f"{team.team} player {unum} ended with status {status} at "
                             f"{self.monitor.state.game_time:.1f} s: {team.tail(unum)}")
        if self.ended_early:
            raise MatchAborted("a kestro3d player ended during the match")
        if not self.server or not self.server.running():
            raise MatchAborted("the server stopped")

    def kick_off(self, side="Left"):
        self.monitor.kick_off(side)

    def play(self, schedule):
        """Plays (play mode, seconds) steps: "PlayOn" runs until that much game time was played on; any other
        mode is set, held for that much game time unless the server ends it, and followed by PlayOn."""
        for mode, seconds in schedule:
            if mode == "PlayOn":
                target = self.play_on_time + seconds
                # Goals, kick-ins and drop balls interrupt play on; they may take a while.
                self._wait(lambda: self.play_on_time >= target, 3 * seconds + 60.0)
            else:
                self.monitor.set_play_mode(mode)
                # A free kick can be taken before the monitor shows it.
                self._wait(lambda: self.monitor.state.play_mode == mode, 2.0)
                self._wait(lambda: self.monitor.state.play_mode != mode, seconds)
                if self.monitor.state.play_mode == mode:
                    self.monitor.set_play_mode("PlayOn")

    def play_until(self, game_time):
        """Lets the match run on until the game time reaches game_time seconds."""
        self._wait(lambda: self.monitor.state.game_time >= game_time, game_time)

    def _wait(self, done, limit):
        """Waits until done() or limit seconds of game time have passed."""
        last_time = self.monitor.state.game_time
        until = last_time + limit
        last_progress = time.monotonic()
        while not done() and last_time < until:
            time.sleep(POLL)
            self._check_players()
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
        time.sleep(0.3)  # the answers to the last perceptions are on their way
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
        for side, team in figures.teams.items():
            if not team.plays_kestro:
                continue
            for link in self.relay.links_of(team.name):
                team.unanswered[link.unum] = link.unanswered(ALLOWED_UNANSWERED)
                team.without_joints[link.unum] = link.answers_without_joints
                team.unanswered_by_mode.update(link.unanswered_by_mode())
            team.ended_early = {unum: status for (s, unum), status in self.ended_early.items() if s == side}
        self._stop_players()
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
        try:
            self._stop_players()
        finally:
            for part in (self.relay, self.monitor):
                if part is not None:
                    part.close()
            if self.server is not None:
                self.server.stop()
            if self._temporary is not None:
                self._temporary.cleanup()
