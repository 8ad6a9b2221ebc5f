#!/usr/bin/python3
"""Where the kick still takes a still ball: strikes at a grid of ball places before the standing robot.

    bench/drills/kick_window.py [--types 0,1,2,3,4] [--mode pass] [--forward 0.1,0.15,0.2,0.25]
                                [--left -0.1,-0.05,0,0.05,0.1] [--trials 3] [--workers 4]
                                [--out build/drills/window] [--binary build/release/src/kestro3d]

Each cell is the strike drill with the ball at FORWARD, LEFT (m, agent frame, from the torso). A cell is
taken well when no trial fell, every kick went within 10 degrees of the robot's heading and the median
distance is at least --share of the type's best cell. Prints a table per type, the distance from the torso
to the ball of the cells taken well, and writes every trial to OUT/window.csv."""

import argparse
import math
import statistics
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parents[1] / "tools" / "match"))

from drills import KICK_MODES  # noqa: E402
from fanout import DEFAULT_BINARY, MAX_LOCAL_WORKERS, play_all  # noqa: E402
from run_drills import write_csv  # noqa: E402
from server import WHERE_TO_GET, find_server  # noqa: E402

DIRECTION_LIMIT = 10.0  # deg


def numbers(text):
    return [float(v) for v in text.split(",") if v]


def cell_figures(rows):
    distances = [r.get("distance", 0.0) for r in rows]
    errors = [r["direction_error"] if r.get("direction_error") is not None else 180.0 for r in rows]
    return {"distance": statistics.median(distances), "error_max": max(errors),
            "falls": sum(r.get("falls", 1) for r in rows), "failed": sum(1 for r in rows if "error" in r)}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--types", default="0,1,2,3,4")
    parser.add_argument("--mode", default="pass", choices=list(KICK_MODES))
    parser.add_argument("--forward", default="0.1,0.15,0.2,0.25")
    parser.add_argument("--left", default="-0.1,-0.05,0,0.05,0.1")
    parser.add_argument("--trials", type=int, default=3)
    parser.add_argument("--share", type=float, default=0.75)
    parser.add_argument("--workers", type=int, default=MAX_LOCAL_WORKERS)
    parser.add_argument("--scheduler")
    parser.add_argument("--out", default=str(HERE.parents[1] / "build" / "drills" / "window"))
    parser.add_argument("--binary", default=str(DEFAULT_BINARY))
    args = parser.parse_args()
    if find_server() is None:
        print(WHERE_TO_GET)
        return 77
    types = [int(t) for t in args.types.split(",") if t]
    cells = [(f, l) for f in numbers(args.forward) for l in numbers(args.left)]
    jobs = [(f"strike_{args.mode}@{f:g}:{l:g}", t, k, args.binary, {}) for t in types for f, l in cells
            for k in range(args.trials)]
    rows = play_all(jobs, args.scheduler, args.workers)
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    write_csv(out / "window.csv", rows)
    for t in types:
        table = {}
        for f, l in cells:
            name = f"strike_{args.mode}@{f:g}:{l:g}"
            table[(f, l)] = cell_figures([r for r in rows if r["type"] == t and r["drill"] == name])
        best = max(c["distance"] for c in table.values())
        print(f"\ntype {t}: median m / largest direction error deg / falls, ball forward (rows) and left "
              f"(columns) of the torso, m")
        lefts = sorted({l for _, l in cells})
        print("  forward " + "".join(f"{l:>18g}" for l in lefts))
        well = []
        for f in sorted({f for f, _ in cells}):
            line = []
            for l in lefts:
                c = table[(f, l)]
                ok = c["falls"] == 0 and c["failed"] == 0 and c["error_max"] <= DIRECTION_LIMIT and \
                    c["distance"] >= args.share * best
                if ok:
                    well.append(math.hypot(f, l))
                line.append(f"{c['distance']:.2f}/{c['error_max']:.0f}/{c['falls']}{'*' if ok else ' '}")
            print(f"  {f:>7g} " + "".join(f"{x:>18}" for x in line))
        print("  * taken well" + (f"; torso to ball {min(well):.3f} to {max(well):.3f} m" if well else ": none"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
