"""Runs "scripts/play --match 30" on the real server and checks its exit status, its score line, its run folder
and its replay page, which headless chromium must show with all 22 robots and the ball."""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from realserver import lock_wait, server_or_status

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "replay"))

import browser  # noqa: E402
from replay_page_test import Drawn  # noqa: E402

from play import MATCH_TEAMS  # noqa: E402 (found through realserver)
from server import REPO_ROOT, full_match_lock  # noqa: E402

SCORE = re.compile(rf"^score: {MATCH_TEAMS[0]} \d+ : \d+ {MATCH_TEAMS[1]}$", re.MULTILINE)
TIMEOUT = 600.0  # s of wall time: start-up, 30 s of game (slower than real time on a slow server), the stop
SECONDS = "30"  # of game time
RUN_FILES = ("replay.html", "figures.txt", "monitor.txt.gz", "server/server.log", "Kestro3D/Kestro3D-1.out",
             "Kestro3D2/Kestro3D2-11.out")


def main(binary, timeout):
    started = time.monotonic()
    install, status = server_or_status("play --match")
    if install is None:
        return status
    # Another full match may hold the machine's lock; the script would wait for it within our timeout.
    with full_match_lock(lock_wait(timeout, TIMEOUT, started)):
        pass
    with tempfile.TemporaryDirectory(prefix="kestro-play-match-") as folder:
        problems = play_and_check(binary, Path(folder))
    for problem in problems:
        print(f"play --match: FAIL: {problem}")
    return 1 if problems else 0


def play_and_check(binary, folder):
    play = subprocess.Popen([str(REPO_ROOT / "scripts" / "play"), "--match", SECONDS, "--out", str(folder)],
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
        problems.append(f"scripts/play --match {SECONDS} ended with status {play.returncode}: {err[-2000:]}")
    if not SCORE.search(out):
        problems.append("no score line for the two teams")
    problems += [f"no {name} in the run folder" for name in RUN_FILES if not (folder / name).is_file()]
    if not problems:
        problems += replay_page_problems(folder / "replay.html")
    return problems


def replay_page_problems(page):
    """What is wrong with the replay page before the kick-off: every robot and the ball must be drawn."""
    if browser.find_chromium() is None:
        print("play --match: the replay page is not checked: no chromium (scripts/setup installs it)")
        return []
    shot = browser.capture(page.as_uri() + "#t=0")
    if shot.script_errors() or shot.image is None:
        return [f"the replay page did not load: {shot.script_errors() or shot.log[-2000:]}"]
    drawn = Drawn(shot.image)
    found = [len(team) for team in drawn.teams] + [len(drawn.balls)]
    print(f"the replay page draws {found[0]} left and {found[1]} right robots and {found[2]} ball")
    return [] if found == [11, 11, 1] else [f"the replay page drew {found} (left, right robots, balls), not "
                                            "[11, 11, 1]"]


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: play_match_test.py PATH_TO_KESTRO3D TIMEOUT_SECONDS")
    sys.exit(main(sys.argv[1], float(sys.argv[2])))
