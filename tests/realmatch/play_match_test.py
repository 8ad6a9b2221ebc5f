"""Runs "scripts/play --match 20" on the real server and checks its exit status and its score line."""

import os
import re
import signal
import subprocess
import sys
from pathlib import Path

# The harness itself lives with the user tools.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "match"))

from play import MATCH_TEAMS
from server import REPO_ROOT, WHERE_TO_GET, find_server, full_match_lock

SKIP = 77  # the test's SKIP_RETURN_CODE
SCORE = re.compile(rf"^score: {MATCH_TEAMS[0]} \d+ : \d+ {MATCH_TEAMS[1]}$", re.MULTILINE)
LOCK_WAIT = 150.0  # s of wall time to wait for another full match to end
TIMEOUT = 600.0  # s of wall time: start-up, 20 s of game (slower than real time on a slow server), the stop


def main(binary):
    if find_server() is None:
        print(f"play --match: skipped: {WHERE_TO_GET}")
        return SKIP
    # Another full match may hold the machine's lock; the script would wait for it within our timeout.
    with full_match_lock(LOCK_WAIT):
        pass
    play = subprocess.Popen([str(REPO_ROOT / "scripts" / "play"), "--match", "20"],
                            env=dict(os.environ, KESTRO3D=binary), stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        out, err = play.communicate(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        # Ctrl-C makes the script end everything it started.
        play.send_signal(signal.SIGINT)
        out, err = play.communicate(timeout=10.0)
    print(out)
    problems = []
    if play.returncode != 0:
        problems.append(f"scripts/play --match 20 ended with status {play.returncode}: {err[-2000:]}")
    if not SCORE.search(out):
        problems.append("no score line for the two teams")
    for problem in problems:
        print(f"play --match: FAIL: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: play_match_test.py PATH_TO_KESTRO3D")
    sys.exit(main(sys.argv[1]))
