#!/usr/bin/python3
"""CMA-ES over named motion values of one robot type, with the drills as fitness.

    bench/drills/optimise.py --type 1 [--param WalkingEngine/OtherPlayer/Tc=0.1:0.3[:0.02] ...]
                             [--drills walk,turn] [--trials 4] [--generations 10] [--population 8]
                             [--spread 0.25] [--seed 1] [--state build/optimise] [--set KEY=VALUE ...]
                             [--workers 4 | --scheduler tcp://HOST:8786] [--write]

A parameter is a configuration path below /Kestro/RobotType/Type<N>/ with its range, and optionally the
spread (one standard deviation, in the parameter's own units) that the search starts with around the
configured value; without it the spread is --spread times the range. Without --param the written walking
engine's gain and step period are tuned. Every candidate plays each drill --trials times
(the physics is noisy) and its cost is the mean over the trials of the drills' costs: slower walking,
turning and dribbling, falls, longer and repeated get-ups, shorter and less straight kicks cost more. The
search is seeded and resumable: its state is saved after every generation in STATE/type<N>.pickle and a
later run with the same arguments goes on from there; every candidate's values and cost are appended to
STATE/type<N>.csv. --write puts the best values found into Configs/configure.xml under the type."""

import argparse
import csv
import math
import pickle
import statistics
import sys
from pathlib import Path

import numpy as np
from cmaes import CMA

HERE = Path(__file__).resolve().parent
REPO_ROOT = HERE.parents[1]
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(REPO_ROOT / "tools" / "match"))

from drill_scene import get_key, set_key  # noqa: E402
from drills import DRILLS, drill  # noqa: E402
from fanout import DEFAULT_BINARY, MAX_LOCAL_WORKERS, Fanout  # noqa: E402
from run_drills import parse_settings  # noqa: E402
from server import WHERE_TO_GET, find_server  # noqa: E402

CONFIGURATION = REPO_ROOT / "Configs" / "configure.xml"
DEFAULT_PARAMS = ["WalkingEngine/OtherPlayer/WalkingSlowGain=0.02:0.2", "WalkingEngine/OtherPlayer/Tc=0.08:0.3"]
FALL_COST = 2.0  # one fall costs as much as 2 m/s of walking
FAILED_TRIAL_COST = 10.0  # a trial that could not be played
CONTACT_COST = 0.3  # per second from the kick's request to the ball: a second costs 1.8 m of kick
RETRY_COST = 4.0  # a get-up's second attempt: one in ten trials outweighs a second saved in the others
LONG_GETUP = 3.0  # s: a get-up longer than this costs one more
# deg/s: turning faster than this earns nothing more. Counted in full, the turn's surplus over its 90 deg/s
# target bought the walk's shortfall: the search traded 0.05 m/s of walk for 20 deg/s of turn and ended
# below the turn target.
TURN_ENOUGH = 100.0


def drill_cost(name, row):
    """The cost of one trial's figures; lower is better, about 1 per target's worth of shortfall."""
    if "error" in row:
        return FAILED_TRIAL_COST
    falls = FALL_COST * row.get("falls", 0)
    if name in ("walk", "course", "dribble", "arc", "hunt", "jitter") or name.startswith("replay"):
        return -row["speed"] + falls
    if name == "turn":
        return -min(row["turn_rate"], TURN_ENOUGH) / 90.0 + falls
    if name == "stop":
        return (row["stop_error"] if row["stopped"] else 1.0) + falls
    if name.startswith("kick") or name.startswith("strike"):
        error = row["direction_error"] if row["direction_error"] is not None else 90.0
        late = CONTACT_COST * (row.get("contact_time") or 0.0)
        return -row["distance"] / 6.0 + error / 10.0 + falls + late
    # Get-ups: the time from lying still to standing still, every attempt beyond the first and the long ones.
    time = row["time"] if row["time"] is not None else 10.0
    return time / 1.8 + RETRY_COST * (max(row["attempts"], 1) - 1) + (1.0 if time > LONG_GETUP else 0.0)


class Parameter:
    """A configuration path below the robot type, its range and its starting spread (None: the search's
    default share of the range); CMA-ES searches [0, 1] for each."""

    def __init__(self, text):
        path, sep, bounds = text.partition("=")
        numbers = bounds.split(":")
        try:
            values = [float(n) for n in numbers]
        except ValueError:
            raise SystemExit(f"--param takes PATH=LOW:HIGH[:SPREAD], got {text!r}")
        if not sep or len(values) not in (2, 3) or not all(math.isfinite(v) for v in values) \
                or values[0] >= values[1]:
            raise SystemExit(f"--param takes PATH=LOW:HIGH[:SPREAD] with LOW below HIGH, got {text!r}")
        self.low, self.high = values[0], values[1]
        self.spread = values[2] if len(values) == 3 else None
        if self.spread is not None and not 0.0 < self.spread <= self.high - self.low:
            raise SystemExit(f"--param's SPREAD lies above 0 and within the range, got {text!r}")
        self.path = path.strip("/")

    def unit_spread(self, share):
        """The starting spread as a share of the range: the parameter's own, else the given share."""
        return share if self.spread is None else self.spread / (self.high - self.low)

    def value(self, unit):
        return self.low + float(np.clip(unit, 0.0, 1.0)) * (self.high - self.low)

    def unit(self, value):
        return (value - self.low) / (self.high - self.low)

    def key(self, robot_type):
        return f"Kestro/RobotType/Type{robot_type}/{self.path}"


def configured(robot_type, params):
    """The values the shipped configuration holds now, as the search's start."""
    text = CONFIGURATION.read_text()
    return [float(get_key(text, p.key(robot_type))) for p in params]


class Search:
    """The CMA-ES state and the best candidate so far, kept on disk between runs."""

    def __init__(self, path, start, population, seed, spreads=None):
        """spreads: the starting standard deviation of each value in [0, 1] (0.25 each without)."""
        self.path = path
        if path.exists():
            with open(path, "rb") as saved:
                state = pickle.load(saved)
            self.cma, self.best, self.generation = state["cma"], state["best"], state["generation"]
            self.seed = state["seed"]
            return
        self.seed = seed
        bounds = np.array([[0.0, 1.0]] * len(start))
        spreads = np.array(spreads if spreads is not None else [0.25] * len(start), dtype=float)
        # CMA-ES takes one step size: the widest spread, and the others as shares of it on the covariance.
        sigma = float(spreads.max())
        self.cma = CMA(mean=np.clip(np.array(start, dtype=float), 0.0, 1.0), sigma=sigma, bounds=bounds,
                       seed=seed, population_size=population, cov=np.diag((spreads / sigma) ** 2))
        self.best = None  # (cost, unit values)
        self.generation = 0

    def candidates(self):
        """The next generation's candidates. The random numbers are drawn from a seed of the search and the
        generation's number, since a saved CMA-ES leaves its generator behind."""
        self.cma.reseed_rng(self.seed * 100003 + self.generation)
        return [self.cma.ask() for _ in range(self.cma.population_size)]

    def save(self):
        self.path.parent.mkdir(parents=True, exist_ok=True)
        partial = self.path.with_suffix(".partial")
        with open(partial, "wb") as out:
            pickle.dump({"cma": self.cma, "best": self.best, "generation": self.generation, "seed": self.seed}, out)
        partial.replace(self.path)


def evaluate(fanout, binary, robot_type, params, candidates, names, trials, fixed):
    """The mean cost of each candidate over its drills and trials, and the rows of figures."""
    jobs = []
    for index, unit in enumerate(candidates):
        settings = dict(fixed)
        settings.update({p.key(robot_type): f"{p.value(u):.6g}" for p, u in zip(params, unit)})
        jobs += [(name, robot_type, index * 1000 + k, binary, settings) for name in names for k in range(trials)]
    rows = fanout.run(jobs)
    costs = []
    for index in range(len(candidates)):
        mine = [r for r in rows if r["trial"] // 1000 == index]
        costs.append(statistics.mean(drill_cost(r["drill"], r) for r in mine))
    return costs, rows


def write_best(robot_type, params, unit):
    text = CONFIGURATION.read_text()
    for p, u in zip(params, unit):
        text = set_key(text, p.key(robot_type), f"{p.value(u):.4g}")
    CONFIGURATION.write_text(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--type", type=int, required=True, choices=range(5))
    parser.add_argument("--param", action="append", metavar="PATH=LOW:HIGH")
    parser.add_argument("--drills", default="walk,turn")
    parser.add_argument("--trials", type=int, default=4)
    parser.add_argument("--generations", type=int, default=10)
    parser.add_argument("--population", type=int, default=8)
    parser.add_argument("--spread", type=float, default=0.25,
                        help="the starting spread of a parameter without its own, as a share of its range")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--state", default=str(REPO_ROOT / "build" / "optimise"))
    parser.add_argument("--set", action="append", default=[], metavar="KEY=VALUE")
    parser.add_argument("--workers", type=int, default=MAX_LOCAL_WORKERS)
    parser.add_argument("--scheduler")
    parser.add_argument("--binary", default=str(DEFAULT_BINARY))
    parser.add_argument("--write", action="store_true", help="write the best values into Configs/configure.xml")
    args = parser.parse_args()

    names = [n for n in args.drills.split(",") if n]
    if not names or any(drill(n) is None for n in names):
        raise SystemExit(f"--drills takes names of {', '.join(DRILLS)}")
    if args.trials < 1 or args.population < 2:
        raise SystemExit("--trials is at least 1 and --population at least 2")
    if not 0.0 < args.spread <= 1.0:
        raise SystemExit("--spread lies above 0 and at most 1")
    params = [Parameter(text) for text in (args.param or DEFAULT_PARAMS)]
    if find_server() is None:
        print(WHERE_TO_GET)
        return 77
    fixed = parse_settings(args.set)
    start = [p.unit(v) for p, v in zip(params, configured(args.type, params))]
    state = Path(args.state)
    search = Search(state / f"type{args.type}.pickle", start, args.population, args.seed,
                    [p.unit_spread(args.spread) for p in params])
    history = state / f"type{args.type}.csv"

    fanout = Fanout(args.scheduler, args.workers)
    try:
        if search.generation == 0 and search.best is None:
            # The configured values are the candidate to beat.
            costs, _ = evaluate(fanout, args.binary, args.type, params, [start], names, args.trials, fixed)
            search.best = (costs[0], list(start))
            print(f"configured values: cost {costs[0]:.3f}")
        for _ in range(args.generations):
            candidates = search.candidates()
            costs, _ = evaluate(fanout, args.binary, args.type, params, candidates, names, args.trials, fixed)
            search.cma.tell(list(zip(candidates, costs)))
            search.generation += 1
            index = int(np.argmin(costs))
            if costs[index] < search.best[0]:
                search.best = (costs[index], list(candidates[index]))
            write_history(history, params, search.generation, candidates, costs)
            search.save()
            print(f"generation {search.generation}: best {min(costs):.3f}, mean {statistics.mean(costs):.3f}; "
                  f"best so far {search.best[0]:.3f} at " + describe(params, search.best[1]))
    finally:
        fanout.close()
    print(f"best: cost {search.best[0]:.3f} at " + describe(params, search.best[1]))
    if args.write:
        write_best(args.type, params, search.best[1])
        print(f"written into {CONFIGURATION} under Type{args.type}")
    return 0


def describe(params, unit):
    return ", ".join(f"{p.path}={p.value(u):.4g}" for p, u in zip(params, unit))


def write_history(path, params, generation, candidates, costs):
    new = not path.exists()
    path.parent.mkdir(parents=True, exist_ok=True)
    with open(path, "a", newline="") as out:
        writer = csv.writer(out)
        if new:
            writer.writerow(["generation"] + [p.path for p in params] + ["cost"])
        for unit, cost in zip(candidates, costs):
            writer.writerow([generation] + [f"{p.value(u):.6g}" for p, u in zip(params, unit)] + [f"{cost:.6g}"])


if __name__ == "__main__":
    sys.exit(main())
