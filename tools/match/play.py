"""What scripts/play runs: players on a server of this machine (started when none listens), or a whole match."""

import contextlib
import math
import re
import signal
import sys
import time

from kestro_team import KestroTeam
from match_runner import SPACING, Match, MatchAborted, TeamSetup
from server import (REPO_ROOT, WHERE_TO_GET, SimsparkServer, find_server, full_match_lock, listening,
                    port_is_free)

MONITOR_PORT = 3200  # the server's default monitor port
MATCH_SECONDS = 300.0  # s of game time: one half, the most a match may ask for
CHECK_ONLY = "--check-args"  # in place of the binary: check the arguments and start nothing
MATCH_TEAMS = ("Kestro3D", "Kestro3D2")
SMALL_RUN = 4  # players that may play beside a full match


def configured_port():
    """The simulator port of Configs/configure.xml."""
    text = (REPO_ROOT / "Configs" / "configure.xml").read_text()
    match = re.search(r"<server>.*?<port>\s*(\d+)\s*</port>", text, re.DOTALL)
    return int(match.group(1)) if match else 3100


def match_seconds(values):
    """The game time that "--match" asks for: MATCH_SECONDS without a value.

    At half time the server waits for a kick-off and the sides change, which play_match does not
    handle, so a match is at most one half."""
    if not values:
        return MATCH_SECONDS
    try:
        seconds = float(values[0]) if len(values) == 1 else math.nan
    except ValueError:
        seconds = math.nan
    if not 0 < seconds <= MATCH_SECONDS:  # also refuses nan
        raise ValueError(f"--match takes one number of game seconds above 0 and at most {MATCH_SECONDS:g} "
                         f"(one half), not {' '.join(values)!r}")
    return seconds


def team_arguments(values):
    """(players, team, host) of a plain run, refused as the agent itself would refuse them."""
    players = values[0] if values else "11"
    team = values[1] if len(values) > 1 else "Kestro3D"
    host = values[2] if len(values) > 2 else "127.0.0.1"
    if not re.fullmatch(r"[0-9]+", players) or not 1 <= int(players) <= 11:
        raise ValueError(f"the number of players is 1 to 11, not {players!r}")
    if not re.fullmatch(r"[A-Za-z0-9_-]{1,15}", team):
        raise ValueError(f"a team name is 1 to 15 letters, digits, '_' and '-', not {team!r}")
    if len(values) > 3:
        raise ValueError(f"at most three arguments (players, team, host), not {' '.join(values)!r}")
    return int(players), team, host


def play_match(binary, seconds):
    install = find_server()
    if install is None:
        print(WHERE_TO_GET)
        return 1
    with full_match_lock(), Match(install, binary, TeamSetup(MATCH_TEAMS[0], True),
                                  TeamSetup(MATCH_TEAMS[1], True)) as match:
        aborted = None
        try:
            match.start()
            match.kick_off("Left")
            match.play_until(seconds)
        except MatchAborted as reason:
            aborted = reason
        figures = match.figures()
    print(figures.table(detailed=False))
    if aborted:
        print(f"the match stopped early: {aborted}")
        return 1
    return 0


def play_team(binary, players, team, host):
    port = configured_port()
    server = None
    if host in ("127.0.0.1", "localhost") and not listening(port):
        install = find_server()
        if install is None:
            print(WHERE_TO_GET)
            return 1
        if not port_is_free(MONITOR_PORT):
            print(f"no server listens on port {port}, and the monitor port {MONITOR_PORT} is taken")
            return 1
        server = SimsparkServer(install, REPO_ROOT / "build" / "play" / "server", port, MONITOR_PORT)
    team_of_ours = KestroTeam(binary, REPO_ROOT, team, players, host, keep_output=False)
    with contextlib.ExitStack() as stack:
        if players > SMALL_RUN:
            stack.enter_context(full_match_lock())
        if server:
            server.start()
            stack.callback(print, f"stopped rcssserver3d pid {server.pid} (its log: {server.log})")
            stack.callback(server.stop)
            print(f"started rcssserver3d {server.install} as pid {server.pid} on agent port {port}, "
                  f"monitor port {MONITOR_PORT}; the game begins with \"(kickOff Left)\" on the monitor port")
        stack.callback(team_of_ours.stop)
        while team_of_ours.start_next():
            time.sleep(SPACING)
        while len(team_of_ours.ended()) < players:
            time.sleep(0.1)
    return 0


def main(argv):
    binary, args = argv[0], argv[1:]
    match = args[:1] == ["--match"]
    try:
        seconds = match_seconds(args[1:]) if match else None
        players, team, host = (None, None, None) if match else team_arguments(args)
    except ValueError as problem:
        print(f"scripts/play: {problem}", file=sys.stderr)
        return 2
    if binary == CHECK_ONLY:
        return 0
    # Ctrl-C and SIGTERM end everything this script started, even when it was started with SIGINT ignored.
    signal.signal(signal.SIGINT, signal.default_int_handler)
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    try:
        if match:
            return play_match(binary, seconds)
        return play_team(binary, players, team, host)
    except KeyboardInterrupt:
        return 130


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
