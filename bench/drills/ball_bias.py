#!/usr/bin/python3
"""How far from where it lies the agent believes the ball, standing and walking up to it, per robot type.

    bench/drills/ball_bias.py [--types 0,1,2,3,4] [--trials 2] [--workers 3] [--out build/drills/bias]
                              [--binary build/release/src/kestro3d] [--set KEY=VALUE ...]

Each trial places the ball 1 m ahead of the robot, lets it stand for a few seconds, then walks it up to the
ball and kicks (the kick drill's walk up). For every vision frame until the ball first moves, the agent's
action log gives the ball as the world model holds it relative to the torso ("Ball local: ", and the seen
object's position in the torso's own frame) and, where the robot sees it, its own right foot; the monitor's
scene graph gives where the ball truly lay from the torso and from the right foot's centre, forward and left
in the torso's heading. Prints per type and phase (standing, walking) the mean error forward and to the left
(the bias), its spread, the same forward from the right foot (what the kick's windows read), and the torso's
mean forward lean, and writes every frame to OUT/ball_bias.csv."""

import argparse
import bisect
import csv
import math
import re
import statistics
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parents[1] / "tools" / "match"))

from drill_scene import Trial  # noqa: E402
from drills import KICK_MODES, MATCH_KICK, first_touch, place_ball, place_robot  # noqa: E402
from fanout import DEFAULT_BINARY, Fanout  # noqa: E402
from kick_trace import back_lean, in_heading  # noqa: E402
from run_drills import parse_settings  # noqa: E402

START = (-5.5, 0.0, 0.0)
BALL = (-4.5, 0.0)
STAND = 4.0  # s standing before the walk up
SETTLE = 1.0  # s after the setup before a standing frame counts
LOGS = {"Kestro/Logger/ActionLog": 1, "Kestro/Logger/SizeLimitKiB": 1000000}
BALL_ID = 8
TIME = re.compile(r"\bTime: (-?[\d.]+)\s*$")
OBJECT = re.compile(r"\bObject:%d x:(\S+) y:(\S+) z:(\S+)" % BALL_ID)
RIGHT_FOOT = re.compile(r"Self pos = .*RightFoot\(Local\) = \(?\s*(\S+?)[,\s]+(\S+?)[,\s]+(\S+?)\)?\s+RightFoot\(Globle\)")
VECTOR = re.compile(r"-?\d+(?:\.\d+)?(?:e-?\d+)?")


def agent_frames(log_text):
    """[game time, ball in the torso's frame, ball as the world model holds it or None, own right foot as
    seen or None] per vision frame with the ball seen. The conversion logs the ball twice, from the camera and
    then from the torso; the update's time line follows them, then where the world model holds the ball, then
    the body points seen, the agent's own among them."""
    frames = []
    objects, fresh, players = [], False, False
    for line in log_text.splitlines():
        seen = OBJECT.search(line)
        if seen:
            objects.append(tuple(float(v) for v in seen.groups()))
            players = False
            continue
        if "Ball local: " in line:
            numbers = VECTOR.findall(line.split("Ball local: ", 1)[1])
            if fresh and len(numbers) >= 3:
                frames[-1][2] = tuple(float(v) for v in numbers[:3])
            fresh = False
            continue
        foot = RIGHT_FOOT.search(line)
        if foot:
            if players:
                frames[-1][3] = tuple(float(v) for v in foot.groups())
            continue
        stamp = TIME.search(line)
        if stamp and "TorsoYaw" not in line:
            fresh = players = len(objects) >= 2
            if fresh:
                frames.append([float(stamp.group(1)), objects[1], None, None])
            objects = []
    return frames


def measure(binary, robot_type, trial, settings, out):
    script = f"stand {SETTLE + STAND}\nkick 15 0 20 {KICK_MODES[MATCH_KICK]}\nstand 3\n"
    folder = Path(out) / f"type{robot_type}-{trial}"
    samples = Trial(binary, robot_type, script, SETTLE + STAND + 20.0,
                    setup=[place_robot(*START), place_ball(*BALL)], settings={**LOGS, **settings},
                    done=lambda s: first_touch(s, s[0].time, BALL) is not None, feet=True).run(keep=folder)
    t0 = samples[0].time
    touched = first_touch(samples, t0, BALL) or samples[-1].time
    times = [s.time for s in samples]
    text = "".join(log.read_text(errors="replace") for log in sorted((folder / "agent" / "Logs").glob("ActionLog*")))
    rows = []
    for time, seen, level, foot in agent_frames(text):
        if time < t0 + SETTLE or time >= touched:
            continue
        k = bisect.bisect_left(times, time - 1e-6)
        if k >= len(samples) or abs(samples[k].time - time) > 0.011:
            continue
        sample = samples[k]
        if sample.ball is None or sample.torso is None:
            continue
        fwd, left = in_heading(sample.torso, sample.ball[:2])
        row = {"type": robot_type, "trial": trial, "time": round(time - t0, 2),
               "phase": "standing" if time < t0 + SETTLE + STAND else "walking",
               "true_fwd": fwd, "true_left": left, "lean": -back_lean(sample.torso),
               "seen_fwd": seen[0], "seen_left": seen[1], "seen_z": seen[2]}
        if level is not None:
            row.update(level_fwd=level[0], level_left=level[1])
        if foot is not None and sample.feet and "r" in sample.feet:
            # The kick's windows: the ball from the right foot, as held and as it lay.
            true_foot = in_heading(sample.torso, sample.feet["r"][:2])
            held = level if level is not None else seen
            row.update(true_foot_fwd=fwd - true_foot[0], held_foot_fwd=held[0] - foot[0])
        rows.append(row)
    return rows


def table(rows):
    lines = ["type  phase      frames  lean deg   as seen: fwd err  left err   as held: fwd err  left err"
             + "   from the right foot: fwd err  (m, mean ± sd)"]
    keys = sorted({(r["type"], r["phase"]) for r in rows}, key=lambda k: (k[0], k[1] != "standing"))
    for robot_type, phase in keys:
        mine = [r for r in rows if r["type"] == robot_type and r["phase"] == phase]

        def spread(name, truth):
            errors = [r[name] - r[truth] for r in mine if name in r]
            if not errors:
                return "       -         "
            sd = statistics.pstdev(errors) if len(errors) > 1 else 0.0
            return f"{statistics.fmean(errors):+.3f} ± {sd:.3f}"

        lean = statistics.fmean(r["lean"] for r in mine)
        lines.append(f"{robot_type:4d}  {phase:9s}  {len(mine):6d}  {lean:8.1f}   {spread('seen_fwd', 'true_fwd')} "
                     f"{spread('seen_left', 'true_left')}   {spread('level_fwd', 'true_fwd')} "
                     f"{spread('level_left', 'true_left')}   {spread('held_foot_fwd', 'true_foot_fwd')}")
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--types", default="0,1,2,3,4")
    parser.add_argument("--trials", type=int, default=2)
    parser.add_argument("--workers", type=int, default=3)
    parser.add_argument("--out", default=str(HERE.parents[1] / "build" / "drills" / "bias"))
    parser.add_argument("--binary", default=str(DEFAULT_BINARY))
    parser.add_argument("--set", action="append", default=[], metavar="KEY=VALUE")
    args = parser.parse_args()
    settings = parse_settings(args.set)
    jobs = [(int(t), k) for t in args.types.split(",") for k in range(args.trials)]
    fanout = Fanout(workers=args.workers)
    try:
        futures = [fanout.client.submit(measure, args.binary, t, k, settings, args.out, pure=False) for t, k in jobs]
        results = fanout.client.gather(futures)
    finally:
        fanout.close()
    rows = [row for result in results for row in result]
    Path(args.out).mkdir(parents=True, exist_ok=True)
    with open(Path(args.out) / "ball_bias.csv", "w", newline="") as out:
        columns = []
        for row in rows:
            columns += [key for key in row if key not in columns]
        writer = csv.DictWriter(out, fieldnames=columns)
        writer.writeheader()
        writer.writerows(rows)
    print("\n".join(table(rows)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
