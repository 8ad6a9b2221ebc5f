"""The real-match test: kestro3d against passive robots on the real server, through one free kick for each side."""

import signal
import sys
from pathlib import Path

# The harness itself lives with the user tools.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "match"))

from match_runner import Match, MatchAborted, TeamSetup
from server import WHERE_TO_GET, find_server, full_match_lock

SKIP = 77  # the test's SKIP_RETURN_CODE
SCHEDULE = [("PlayOn", 25.0), ("free_kick_left", 4.0), ("PlayOn", 20.0), ("free_kick_right", 4.0), ("PlayOn", 16.0)]
GET_UP_TIME = 10.0  # s of game time within which a fallen player must be up again
LOCK_WAIT = 150.0  # s of wall time to wait for another full match to end


def faults(figures):
    """What the match shows against our team (it plays left), one line each."""
    ours = figures.teams["left"]
    found = []
    for unum, status in sorted(ours.ended_early.items()):
        found.append(f"player {unum} ended during the match with status {status}")
    for unum, status in sorted(ours.exit_status.items()):
        if status != 0:
            found.append(f"player {unum} ended with status {status} after its stop signal")
    for unum, count in sorted(ours.unanswered.items()):
        if count:
            found.append(f"player {unum} left {count} cycles unanswered")
    for time, mode in figures.awarded_free_kicks("right"):
        found.append(f"the server gave the other side {mode} at {time:.1f} s (a foul of ours)")
    for foul in ours.fouls:
        if foul.kind == "incapable":
            found.append(f"player {foul.unum} got an incapable foul at {foul.game_time:.1f} s")
    for unum, player in sorted(ours.falls.items()):
        for start, end in player.falls:
            down = (end if end is not None else figures.game_time) - start
            if down >= GET_UP_TIME:
                found.append(f"player {unum} fell at {start:.1f} s and was down for {down:.1f} s")
    return found


def main(binary):
    install = find_server()
    if install is None:
        print(f"realmatch: skipped: {WHERE_TO_GET}")
        return SKIP
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    with full_match_lock(LOCK_WAIT), Match(install, binary, TeamSetup("Kestro3D", True), TeamSetup("Passive", False)) as match:
        problems = []
        try:
            match.start()
            match.kick_off("Left")
            match.play(SCHEDULE)
        except MatchAborted as aborted:
            problems.append(f"the match stopped early: {aborted}")
        figures = match.figures()
    print(figures.table())
    problems += faults(figures)
    if figures.play_on_time < sum(seconds for mode, seconds in SCHEDULE if mode == "PlayOn"):
        problems.append(f"only {figures.play_on_time:.1f} s of game time were played on")
    for problem in problems:
        print(f"realmatch: FAIL: {problem}")
    print("realmatch: " + ("failed" if problems else "passed"))
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: realmatch_test.py PATH_TO_KESTRO3D")
    sys.exit(main(sys.argv[1]))
