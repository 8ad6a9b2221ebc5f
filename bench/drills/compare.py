#!/usr/bin/python3
"""Two drill runs side by side: the per-type figures of each drill from the CSV files of two output folders.

    bench/drills/compare.py BEFORE_FOLDER AFTER_FOLDER [--drills walk,turn]

Prints one Markdown table per drill: per robot type, each figure of the first run and of the second."""

import argparse
import csv
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from drills import DRILLS, summary  # noqa: E402


def typed(value):
    if value in ("", None):
        return None
    if value in ("True", "False"):
        return value == "True"
    try:
        number = float(value)
    except ValueError:
        return value
    return int(number) if number.is_integer() and "." not in value else number


def read_rows(path):
    if not path.exists():
        return []
    with open(path, newline="") as rows:
        return [{k: typed(v) for k, v in row.items()} for row in csv.DictReader(rows)]


def cell(value):
    if value is None:
        return "-"
    return f"{value:.2f}" if isinstance(value, float) else str(value)


def table(name, before, after):
    types = sorted({r["type"] for r in before + after})
    good = [lambda rows, t=t: [r for r in rows if r["type"] == t and not r.get("error")] for t in types]
    sums = {t: (summary(name, g(before)), summary(name, g(after))) for t, g in zip(types, good)}
    keys = []
    for pair in sums.values():
        for s in pair:
            keys += [k for k in s if k not in keys]
    lines = [f"| {name} type | " + " | ".join(f"{k} before | {k} after" for k in keys) + " |",
             "|---" * (1 + 2 * len(keys)) + "|"]
    for t in types:
        b, a = sums[t]
        lines.append(f"| {t} | " + " | ".join(f"{cell(b.get(k))} | {cell(a.get(k))}" for k in keys) + " |")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--drills", default=",".join(DRILLS))
    args = parser.parse_args()
    for name in [n for n in args.drills.split(",") if n in DRILLS]:
        before = read_rows(Path(args.before) / f"{name}.csv")
        after = read_rows(Path(args.after) / f"{name}.csv")
        if before or after:
            print(table(name, before, after) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
