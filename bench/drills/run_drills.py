#!/usr/bin/python3
"""Motion drills on the real server, per robot type, fanned out with Dask.

    bench/drills/run_drills.py [--drills walk,course,...] [--types 0,1,2,3,4] [--trials 20]
                               [--workers 4 | --scheduler tcp://HOST:8786] [--out build/drills]
                               [--binary build/release/src/kestro3d] [--set KEY=VALUE ...] [--real-time]
                               [--candidate "KEY=VALUE ..." ...]

Each trial is a short scene on a server of its own (sync mode, no real-time pacing, free ports): one robot
of the type (chosen with the agent's --type option) plays the drill's script through the drill behaviour,
and the figures come from the monitor's scene graph. Prints a table per drill and writes every trial's
figures to OUT/<drill>.csv. --set changes a configuration key for every trial, e.g.
--set Kestro/RobotType/Type1/WalkingEngine/OtherPlayer/Tc=0.16; --set Kestro/Module/WalkingEngine=2 plays
another walking engine. --real-time confirms a run on servers that keep real time, without sync mode.
--candidate (repeatable) plays every trial again with these keys on top of --set, in the same run, so that
the shipped values and each candidate are measured side by side; the tables and the CSV rows say which
(candidate 0 is without). The kick drills also tell, per place of the ball ahead of the right foot, the median
distance and the share sent FAR m or more."""

import argparse
import csv
import math
import statistics
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parents[1] / "tools" / "match"))

from drills import DRILLS, FAR_KICK as FAR, drill, summary  # noqa: E402
from fanout import DEFAULT_BINARY, MAX_LOCAL_WORKERS, play_all  # noqa: E402
from server import WHERE_TO_GET, find_server  # noqa: E402


PLACE_STEP = 0.01  # m, the width of a place ahead of the right foot in the kick drills' table


def parse_settings(pairs):
    settings = {}
    for pair in pairs:
        key, sep, value = pair.partition("=")
        if not sep or not key.strip("/"):
            raise SystemExit(f"--set takes KEY=VALUE, got {pair!r}")
        settings[key.strip("/")] = value
    return settings


def write_csv(path, rows):
    columns = []
    for row in rows:
        columns += [key for key in row if key not in columns]
    with open(path, "w", newline="") as out:
        writer = csv.DictWriter(out, fieldnames=columns)
        writer.writeheader()
        writer.writerows(rows)


def format_value(value):
    if value is None:
        return "-"
    if isinstance(value, float):
        return f"{value:.2f}"
    return str(value)


def place_table(rows, step=PLACE_STEP):
    """The kick rows by where the ball lay ahead of the right foot: (place's near edge in m, trials, median
    distance in m, share sent FAR m or more, falls), nearest first; rows without a place are left out."""
    places = {}
    for row in rows:
        if row.get("ball_ahead") is not None and row.get("distance") is not None:
            places.setdefault(math.floor(row["ball_ahead"] / step + 1e-9), []).append(row)
    table = []
    for index in sorted(places):
        kicks = places[index]
        distances = [r["distance"] for r in kicks]
        table.append((index * step, len(kicks), statistics.median(distances),
                      sum(d >= FAR for d in distances) / len(distances), sum(r.get("falls", 0) for r in kicks)))
    return table


def print_table(name, rows, types):
    summaries = {t: summary(name, [r for r in rows if r["type"] == t and "error" not in r]) for t in types}
    keys = []
    for s in summaries.values():
        keys += [k for k in s if k not in keys]
    errors = {t: sum(1 for r in rows if r["type"] == t and "error" in r) for t in types}
    print(f"\n{name}")
    print("  type  " + "  ".join(f"{k:>22}" for k in keys + ["errors"]))
    for t in types:
        cells = [format_value(summaries[t].get(k)) for k in keys] + [str(errors[t])]
        print(f"  {t:>4}  " + "  ".join(f"{c:>22}" for c in cells))
    for row in rows:
        if "error" in row:
            print(f"  type {row['type']} trial {row['trial']}: {row['error']}")
    if name.startswith("kick") or name.startswith("strike"):
        for t in types:
            table = place_table([r for r in rows if r["type"] == t and "error" not in r])
            if table:
                print(f"  type {t}, by the ball ahead of the right foot (m): trials, median m, "
                      f"share {FAR:g} m or more, falls")
                for near, count, median, share, falls in table:
                    print(f"    {near:.3f}-{near + PLACE_STEP:.3f}  {count:3d}  {median:5.2f}  {share:4.0%}  {falls}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--drills", default=",".join(DRILLS),
                        help="comma-separated names: " + ", ".join(DRILLS) + ", or strike_MODE@FORWARD:LEFT")
    parser.add_argument("--types", default="0,1,2,3,4")
    parser.add_argument("--trials", type=int, default=20)
    parser.add_argument("--workers", type=int, default=MAX_LOCAL_WORKERS)
    parser.add_argument("--scheduler", help="address of a Dask scheduler; without it a local cluster runs")
    parser.add_argument("--out", default=str(HERE.parents[1] / "build" / "drills"))
    parser.add_argument("--binary", default=str(DEFAULT_BINARY))
    parser.add_argument("--set", action="append", default=[], metavar="KEY=VALUE")
    parser.add_argument("--real-time", action="store_true",
                        help="servers that keep real time, without sync mode: to confirm a sync-mode run")
    parser.add_argument("--candidate", action="append", default=[], metavar='"KEY=VALUE ..."',
                        help="keys played beside the others in the same run (repeatable)")
    args = parser.parse_args()

    names = [n for n in args.drills.split(",") if n]
    unknown = [n for n in names if drill(n) is None]
    if unknown:
        raise SystemExit(f"unknown drills: {', '.join(unknown)}; known: {', '.join(DRILLS)}")
    types = [int(t) for t in args.types.split(",") if t]
    if any(t < 0 or t > 4 for t in types):
        raise SystemExit("robot types are 0 to 4")
    if find_server() is None:
        print(WHERE_TO_GET)
        return 77
    if not Path(args.binary).is_file():
        raise SystemExit(f"no agent at {args.binary}: build it first")
    settings = parse_settings(args.set)
    candidates = [{}] + [parse_settings(c.split()) for c in args.candidate]

    jobs = [(n, t, k, args.binary, {**settings, **c}, args.real_time) for c in candidates for n in names
            for t in types for k in range(args.trials)]
    rows = play_all(jobs, args.scheduler, args.workers)
    per_candidate = len(names) * len(types) * args.trials
    for i, row in enumerate(rows):
        row["candidate"] = i // per_candidate
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for name in names:
        drill_rows = [r for r in rows if r["drill"] == name]
        write_csv(out / f"{name}.csv", drill_rows)
        for index, candidate in enumerate(candidates):
            if len(candidates) > 1:
                keys = " ".join(f"{k}={v}" for k, v in candidate.items()) or "the others' values"
                print(f"\ncandidate {index}: {keys}")
            print_table(name, [r for r in drill_rows if r["candidate"] == index], types)
    print(f"\nfigures of every trial in {out}/<drill>.csv")
    return 0


if __name__ == "__main__":
    sys.exit(main())
