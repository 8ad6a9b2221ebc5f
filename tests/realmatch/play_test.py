"""The play of the real match, judged on rates: falls, long times down, fouls of ours that give the other
side a free kick, and incapable fouls, each counted per minute of play on.

A fall is a spell down: a get-up that fails and falls back within REGAIN counts as one spell with the fall
before it. The falls of the get-up drill (players lifted and dropped by the test) do not count as falls,
but their time down counts like any other.

The server's physics is noisy, so each count is judged against what a sound agent does: a count fails
when a Poisson count of the measured rate over this match's play-on time exceeds it with a chance
below ALPHA. The rate is the upper 95% bound of the rate measured over the runs below, so that an
agent as sound as the one measured fails a figure by chance less often than ALPHA; four figures
together fail it less than once in 250 runs."""

import math
import sys

import match_record
from realserver import SKIP

ALPHA = 0.001  # chance that a sound agent fails one figure in one run
CONFIDENCE = 0.95  # of the upper bound on a measured rate
LONG_DOWN = 20.0  # s of game time down in one spell that counts as a long time down
REGAIN = 1.0  # s of game time up after which a fall ends its spell
DRILL_FALL = 3.0  # s of game time after the drill within which a dropped player's spell is the drill's

# Measured: 16 matches of this test on the real server (kestro3d of d0520f5 with the link sending without
# delay), two at a time on a machine that also built and tested other work (load 20 to 37 on 15 cores), 75.2 s of play on
# each, 20.07 minutes in all. Per match:
#   falls               6 19 12 1 20 10 18 10 13 9 12 4 21 12 10 18 (mean 12.2, variance 33.9)
#   long downs          none; the longest spell down was 12.7 s, the longest of a dropped player 8.1 s
#   free kicks against  one, in one match
#   incapable fouls     none
# A figure's limit is the count that a negative binomial (Poisson when the counts vary no more than a
# Poisson's) of the upper 95% bound of the measured rate, over the match's minutes of play on, exceeds
# with a chance below ALPHA; for the match of 75 s: falls 39, long downs 2, free kicks against 3,
# incapable fouls 2. What fails then: get-ups switched off (each dropped player that falls lies for the
# rest of the match: a long down and an incapable foul each, five or six of each); a taker that touches
# the ball twice at each of our four set plays (the kick-off and three free kicks); a doubled fall rate
# only in 5% of runs, since falls vary threefold from match to match (a doubled rate would need about
# 20 minutes of play on to fail in most runs).
MEASURED_MINUTES = 20.07
# figure -> (count over MEASURED_MINUTES of play on, variance over mean of the counts per match)
MEASURED = {"falls": (195, 2.78), "long downs": (0, 1.0), "free kicks against": (1, 1.0),
            "incapable fouls": (0, 1.0)}


def count_tail(mean, dispersion, count):
    """P(X > count) for a count X of the given mean and variance dispersion * mean: Poisson when dispersion
    is 1 or less, else negative binomial (a Poisson whose rate varies from match to match)."""
    if dispersion <= 1.0:
        term = math.exp(-mean)
        ratio = lambda k: mean / (k + 1)  # noqa: E731
    else:
        shape, keep = mean / (dispersion - 1.0), 1.0 / dispersion
        term = keep ** shape
        ratio = lambda k: (k + shape) / (k + 1) * (1.0 - keep)  # noqa: E731
    below = 0.0
    for k in range(count + 1):
        below += term
        term *= ratio(k)
    return max(0.0, 1.0 - below)


def count_limit(mean, dispersion, alpha):
    """The smallest count c with P(X > c) <= alpha: counts above it fail."""
    count = 0
    while count_tail(mean, dispersion, count) > alpha:
        count += 1
    return count


def rate_upper_bound(count, minutes, confidence=CONFIDENCE):
    """The upper confidence bound of a Poisson rate per minute from count events in minutes: the rate at
    which seeing count or fewer has the chance 1 - confidence."""
    low, high = count / minutes, (count + 10.0 + 10.0 * math.sqrt(count + 1)) / minutes
    for _ in range(100):
        middle = (low + high) / 2
        if 1.0 - count_tail(middle * minutes, 1.0, count) > 1.0 - confidence:
            low = middle
        else:
            high = middle
    return high


def spells(falls, end):
    """[start, duration] in s of each spell down, from one player's falls [start, end or None]."""
    found = []
    for start, stop in falls:
        stop = end if stop is None else stop
        if found and start - (found[-1][0] + found[-1][1]) < REGAIN:
            found[-1][1] = stop - found[-1][0]
        else:
            found.append([start, stop - start])
    return found


def figures(record):
    """(figure, count) of our team in the match."""
    drill = record["drill"] or {"time": None, "players": []}
    downs, drill_downs = [], []
    for unum, falls in record["falls"].items():
        for start, duration in spells(falls, record["game_time"]):
            dropped = int(unum) in drill["players"] and 0.0 <= start - drill["time"] <= DRILL_FALL
            (drill_downs if dropped else downs).append(duration)
    return {
        "falls": len(downs),
        "long downs": sum(1 for down in downs + drill_downs if down >= LONG_DOWN),
        "free kicks against": len(record["free_kicks_against"]),
        "incapable fouls": sum(1 for _, kind, _ in record["fouls"] if kind == "incapable"),
    }


def limits(minutes):
    """figure -> the largest count that passes in a match of that many minutes of play on."""
    return {name: count_limit(rate_upper_bound(count, MEASURED_MINUTES) * minutes, dispersion, ALPHA)
            for name, (count, dispersion) in MEASURED.items()}


def main(record_path):
    record = match_record.read(record_path)
    if record is None:
        print(f"realmatch play: FAIL: no figures at {record_path}: the match test did not run to its end")
        return 1
    if record["skipped"]:
        print(f"realmatch play: skipped: {record['skipped']}")
        return SKIP
    problems = []
    if record["aborted"]:
        problems.append(f"the match stopped early ({record['aborted']}): its play is not judged")
    minutes = record["play_on_time"] / 60.0
    counts = figures(record)
    print(f"  {minutes:.2f} minutes of play on")
    for name, limit in limits(minutes).items():
        print(f"  {name:<20} {counts[name]:>3}   passes up to {limit}")
        if counts[name] > limit:
            problems.append(f"{counts[name]} {name} in {minutes:.2f} minutes of play on; a sound agent has at most "
                            f"{limit} in all but {ALPHA:.1%} of its matches")
    for problem in problems:
        print(f"realmatch play: FAIL: {problem}")
    print("realmatch play: " + ("failed" if problems else "passed"))
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: play_test.py RECORD_FILE")
    sys.exit(main(sys.argv[1]))
