#!/usr/bin/python3
"""Traces walk trials cycle by cycle: how the torso pitches and the feet move over the first metres.

    bench/drills/walk_trace.py [--drill walk] [--type 0] [--trials 1] [--seconds 4] [--every 1]
                               [--out build/drills/walk-trace] [--binary build/release/src/kestro3d]
                               [--set KEY=VALUE ...]

Each trial runs in a folder of its own under OUT (kept: the agent's output, and the monitor stream in
monitor.txt). From the monitor's scene graph it prints, per cycle (or every --every cycles) from the start of
the drill's motion for --seconds, the torso's speed (m/s), height (m) and how far it leans back (degrees,
below 0 forward), and each foot's centre ahead of the torso (m, along its heading) and above the ground (m),
the foot that stands lowest marked: the support exchange shows where the mark moves."""

import argparse
import math
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parents[1] / "tools" / "match"))

from drills import drill  # noqa: E402
from fanout import DEFAULT_BINARY  # noqa: E402
from kick_trace import Tracer, back_lean, in_heading, play_kept  # noqa: E402
from monitor import MonitorStream  # noqa: E402
from run_drills import parse_settings  # noqa: E402

FOOT_ON_GROUND = 0.025  # m: a foot centre this low stands on the ground (its box is 0.02 m high)


def trace(messages, since, seconds, every):
    tracer = Tracer()
    stream = MonitorStream([tracer], feet=True)
    for message in messages:
        stream.take(message)
    lines = ["    time  torso m/s  height  back deg   lfoot ahead  up     rfoot ahead  up"]
    last = None
    rows = [r for r in tracer.rows if r[2] is not None and len(r[3]) == 2 and since <= r[0] <= since + seconds]
    for index, (time, _, torso, feet) in enumerate(rows):
        speed = math.dist((torso.x, torso.y), last[1:]) / (time - last[0]) if last and time > last[0] else 0.0
        last = (time, torso.x, torso.y)
        if index % every:
            continue
        cells = []
        for foot in "lr":
            ahead = in_heading(torso, feet[foot][:2])[0]
            height = feet[foot][2]
            cells.append(f"{ahead:+8.3f} {height:6.3f}{'*' if height < FOOT_ON_GROUND else ' '}")
        lines.append(f"  {time:6.2f}  {speed:9.2f}  {torso.z:6.3f}  {back_lean(torso):8.1f}   " + "   ".join(cells))
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--drill", default="walk")
    parser.add_argument("--type", type=int, default=0)
    parser.add_argument("--trials", type=int, default=1)
    parser.add_argument("--seconds", type=float, default=4.0, help="s traced from the start of the motion")
    parser.add_argument("--every", type=int, default=1, help="print every N-th cycle")
    parser.add_argument("--out", default=str(HERE.parents[1] / "build" / "drills" / "walk-trace"))
    parser.add_argument("--binary", default=str(DEFAULT_BINARY))
    parser.add_argument("--set", action="append", default=[], metavar="KEY=VALUE")
    args = parser.parse_args()
    chosen = drill(args.drill)
    if chosen is None:
        raise SystemExit(f"unknown drill {args.drill}")
    settings = parse_settings(args.set)
    for k in range(args.trials):
        folder = Path(args.out) / f"{args.drill}-type{args.type}-{k}"
        n = 0
        while folder.exists():
            n += 1
            folder = Path(args.out) / f"{args.drill}-type{args.type}-{k}-{n}"
        samples, messages = play_kept(chosen, args, settings, folder)
        print("\n".join(trace(messages, chosen.t0(samples), args.seconds, args.every)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
