#!/usr/bin/env python3
"""The walk requests that our players sent before their falls in a play-benchmark match, as drill scripts.

Reads the replay page of each match folder (bench/falls.py finds the falls and their causes) and the players'
debug logs, where walking engine 2 writes one line a cycle ("OmniWalk at game time T: asked FORWARD LEFT
TURN ..."; the log is on with Kestro/Logger/DebugLog 1). For every fall of the chosen causes it takes the
requests of the last --before seconds up to the fall, from the last cycle in which another motion ran (a
kick or a get-up) on, and writes them as a block of "ask" lines of the drill behaviour, one line per run of
equal requests, headed by a comment naming the match, the player, its robot type and the fall's figures.
The `replay` drill (bench/drills/drills.py) plays every block of the file in a row, `replay@K` block K
alone (from 1).

    bench/drills/replay_requests.py MATCH_FOLDER [...] [--causes walk,turn] [--before 6] [--side left]
                                     [--out bench/drills/requests.txt]
"""

import argparse
import os
import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent))

import falls  # noqa: E402

REQUESTS = HERE / "requests.txt"
CYCLE = 0.02  # s
# The action control stands with this forward request (m per step).
STAND_REQUEST = (0.01, 0.0, 0.0)
# 'last' in the log line: the action run in the cycle before (ActionRequest::ActionID); stand 0, walk 1,
# stop 5: others (kick, special action, get-up) mean that the walk took over from another motion.
WALKING_ACTIONS = {0, 1, 5}
LINE = re.compile(r"OmniWalk at game time ([-0-9.e]+): asked ([-0-9.e]+) ([-0-9.e]+) ([-0-9.e]+) stop (\d) "
                  r"last (\d+)")


def walk_lines(folder, team, unum):
    """[(game time, (forward, left, turn), stop, last action)] of one player's debug log, in order."""
    path = Path(folder) / team / "Logs" / f"Debug{team}_{unum}.log"
    found = []
    try:
        text = path.read_text(errors="replace")
    except OSError:
        return found
    for line in text.splitlines():
        m = LINE.search(line)
        if m:
            found.append((float(m.group(1)), (float(m.group(2)), float(m.group(3)), float(m.group(4))),
                          m.group(5) == "1", int(m.group(6))))
    return found


def before_fall(lines, t_fall, seconds):
    """The requests of the seconds before t_fall, from the last cycle that came from another motion on (or
    after a gap in the game time: the walking engine did not run)."""
    window = [x for x in lines if t_fall - seconds <= x[0] <= t_fall]
    start = 0
    for k, x in enumerate(window):
        gap = k > 0 and x[0] - window[k - 1][0] > 1.5 * CYCLE
        if x[3] not in WALKING_ACTIONS or gap:
            start = k
    return window[start:]


def script_of(requests):
    """Drill lines: "stand" for the action control's stand request and a stop, "ask" for the others, one line
    per run of equal requests."""
    runs = []
    for _, asked, stop, _ in requests:
        step = None if stop or all(abs(a - b) < 1e-6 for a, b in zip(asked, STAND_REQUEST)) else asked
        if runs and runs[-1][0] == step:
            runs[-1][1] += 1
        else:
            runs.append([step, 1])
    lines = []
    for step, cycles in runs:
        seconds = round(cycles * CYCLE, 2)
        if step is None:
            lines.append(f"stand {seconds:g}")
        else:
            lines.append("ask %.5g %.5g %.4g %g" % (step[0], step[1], step[2], seconds))
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("folders", nargs="+", help="match folders (each with a replay.html and the players' logs)")
    parser.add_argument("--causes", default="walk,turn", help="causes of falls to take (bench/falls.py)")
    parser.add_argument("--before", type=float, default=6.0, help="s of requests before each fall")
    parser.add_argument("--side", choices=("left", "right"), default="left")
    parser.add_argument("--out", default=str(REQUESTS), help="the drill script file to write")
    args = parser.parse_args()
    causes = set(args.causes.split(","))
    side = 0 if args.side == "left" else 1
    blocks = []
    for folder in args.folders:
        found, _, team = falls.analyse(folder, side)
        for item in found:
            if item["cause"] not in causes:
                continue
            requests = before_fall(walk_lines(folder, team, item["unum"]), item["t"], args.before)
            if len(requests) < 10:
                continue
            head = ("# %s %s %d (type %d) fell at %.2f s: %s, %.2f m/s, %.0f deg/s"
                    % (os.path.basename(os.path.normpath(folder)), team, item["unum"], item["type"], item["t"],
                       item["cause"], item["speed"], item["turn"]))
            blocks.append([head] + script_of(requests))
            print(head + ", %d cycles of requests" % len(requests))
    if not blocks:
        sys.exit("replay_requests: no fall of the causes %s with walk requests before it" % args.causes)
    Path(args.out).write_text("\n".join("\n".join(b) for b in blocks) + "\n")
    print("wrote %d blocks to %s" % (len(blocks), args.out))


if __name__ == "__main__":
    main()
