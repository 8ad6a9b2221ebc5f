"""The real match: kestro3d against passive robots on the real server, with free kicks for each side.

Writes the figures of the match to a file that the protocol test and the play test judge."""

import signal
import sys
import time
from pathlib import Path

import match_record
from realserver import SKIP, lock_wait, prioritiser, server_or_status

from match_runner import Match, MatchAborted, TeamSetup  # noqa: E402 (found through realserver)
from server import full_match_lock  # noqa: E402
from set_plays import PASSIVE_RIGHT_RESTARTS  # noqa: E402

# Play on, free kicks for either side, and a get-up drill after the first stretch: a standing robot
# lifted 2.5 m falls from there in about two of three drops (4 of 6 in a trial), so six of them give the
# get-ups of every match something to do. Our free kicks are held until taken, up to the server's own 15 s
# (held 4 s, none of 22 was taken; held 15 s, they took 6 to 15 s); the other side's for 4 s, in which our
# players keep away.
BEFORE_DRILL = [("PlayOn", 15.0), ("free_kick_left", 15.0)]
AFTER_DRILL = [("PlayOn", 15.0), ("free_kick_right", 4.0), ("PlayOn", 15.0), ("free_kick_left", 15.0),
               ("PlayOn", 15.0), ("free_kick_left", 15.0), ("PlayOn", 15.0)]
DRILL_PLAYERS = (2, 3, 4, 5, 6, 7)
DRILL_HEIGHT = 2.5  # m
# s of wall time the match itself may take within the test's timeout, on a server well below real time
MATCH_BUDGET = 600.0


def main(binary, record_path, timeout):
    started = time.monotonic()
    Path(record_path).unlink(missing_ok=True)
    install, status = server_or_status("realmatch")
    if install is None:
        # The judges skip themselves on a skipped match and fail on a missing record.
        if status == SKIP:
            match_record.write(match_record.skipped("no SimSpark server"), record_path)
        return status
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    with full_match_lock(lock_wait(timeout, MATCH_BUDGET, started)), \
            Match(install, binary, TeamSetup("Kestro3D", True), TeamSetup("Passive", False),
                  restarts=PASSIVE_RIGHT_RESTARTS, prioritise=prioritiser("realmatch"), witness=True) as match:
        aborted = None
        drill = None
        try:
            match.start()
            match.kick_off("Left")
            match.play(BEFORE_DRILL)
            drill = (match.drop("left", DRILL_PLAYERS, DRILL_HEIGHT), DRILL_PLAYERS)
            match.play(AFTER_DRILL)
        except MatchAborted as reason:
            aborted = reason
        figures = match.figures()
    record = match_record.from_figures(figures, aborted, drill)
    match_record.write(record, record_path)
    print(record["table"])
    if aborted:
        print(f"realmatch: the match stopped early: {aborted}")
    print(f"realmatch: figures written to {record_path}; the protocol and play tests judge them")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: realmatch_test.py PATH_TO_KESTRO3D RECORD_FILE TIMEOUT_SECONDS")
    sys.exit(main(sys.argv[1], sys.argv[2], float(sys.argv[3])))
