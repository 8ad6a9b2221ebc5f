#!/usr/bin/python3
"""Traces kick trials cycle by cycle: where the ball lay from each foot while the robot walked up and kicked.

    bench/drills/kick_trace.py [--drill kick] [--type 3] [--trials 1] [--out build/drills/trace]
                               [--binary build/release/src/kestro3d] [--set KEY=VALUE ...] [--after 0.4]

Each trial runs in a folder of its own under OUT (kept: the agent's output and its action and behaviour
logs under agent/Logs/), with the monitor stream in monitor.txt. From the monitor's scene graph it prints,
per cycle from the start of the drill's motion until --after seconds after the ball first moved, the ball
from the torso and from each foot (m, forward and left in the torso's heading at the start: the torso yaws
by up to 7 degrees in the stroke, which in its own heading moved a still ball by centimetres), the torso's speed, each foot's
speed (its centre, in space) and height, the torso's tilt and how much of it leans back (below 0 forward), and at the end the
foot speeds at the ball's first move beside the fastest of the stroke before it, and the agent's kick lines:
when it asked for the kick, where it believed the ball, and why a kick ended."""

import argparse
import math
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parents[1] / "tools" / "match"))

from drill_scene import SIDE, UNUM, Trial  # noqa: E402
from drills import drill  # noqa: E402
from fanout import DEFAULT_BINARY  # noqa: E402
from monitor import MonitorStream  # noqa: E402
from run_drills import parse_settings  # noqa: E402

LOGS = {"Kestro/Logger/ActionLog": 1, "Kestro/Logger/BehaviorControlLog": 1, "Kestro/Logger/SizeLimitKiB": 1000000}
# The agent's lines that tell the kick's story.
KICK_LINES = ("Kick asked", "Kick starts", "Kick ends", "Kick withdraws", "BallLocalPostoRightFoot")


def in_heading(torso, point):
    """point (x, y) from the torso, in metres forward and left of its heading."""
    return in_frame((torso.x, torso.y), torso.heading, point)


def in_frame(origin, heading, point):
    """point (x, y) from origin (x, y), in metres forward and left of heading (deg)."""
    heading = math.radians(heading)
    dx, dy = point[0] - origin[0], point[1] - origin[1]
    return math.cos(heading) * dx + math.sin(heading) * dy, -math.sin(heading) * dx + math.cos(heading) * dy


def back_lean(torso):
    """degrees the torso leans back (below 0: forward); the rest of its tilt is to a side."""
    return math.degrees(math.asin(max(-1.0, min(1.0, torso.forward))))


class Tracer:
    def __init__(self):
        self.rows = []  # (time, ball, torso, feet)

    def on_sample(self, state):
        if state.play_mode == "PlayOn":
            self.rows.append((state.game_time, state.ball, state.torsos.get((SIDE, UNUM)),
                              state.feet.get((SIDE, UNUM), {})))


def trace(messages, since, place, after):
    tracer = Tracer()
    stream = MonitorStream([tracer], feet=True)
    for message in messages:
        stream.take(message)
    return trace_rows(tracer.rows, since, place, after)


def trace_rows(rows, since, place, after):
    """The printed lines of rows of (time, ball, torso, feet) from since on."""
    lines = ["  time   ball/torso fwd left   ball/lfoot fwd left   ball/rfoot fwd left   torso m/s"
             + "  lfoot m/s  rfoot m/s  lfoot z  rfoot z  tilt deg  back deg"]
    touched, last, last_feet = None, None, None
    fastest = {"l": (0.0, None), "r": (0.0, None)}  # foot -> (m/s, time), up to the first move
    at_touch = None
    heading = None  # deg, the torso's at the first row traced
    for time, ball, torso, feet in rows:
        if time < since or ball is None or torso is None or len(feet) < 2:
            continue
        if heading is None:
            heading = torso.heading
        if touched is None and math.dist(ball[:2], place) > 0.01:
            touched = time
        if touched is not None and time > touched + after:
            break
        cells = [in_frame((torso.x, torso.y), heading, ball[:2])]
        for foot in "lr":
            cells.append(in_frame(feet[foot][:2], heading, ball[:2]))
        speed = math.dist((torso.x, torso.y), last[1:]) / (time - last[0]) if last and time > last[0] else 0.0
        last = (time, torso.x, torso.y)
        foot_speeds = {foot: math.dist(feet[foot], last_feet[1][foot]) / (time - last_feet[0])
                       if last_feet and time > last_feet[0] else 0.0 for foot in "lr"}
        last_feet = (time, {foot: feet[foot] for foot in "lr"})
        if touched is None or touched == time:
            for foot in "lr":
                if foot_speeds[foot] > fastest[foot][0]:
                    fastest[foot] = (foot_speeds[foot], time)
        if touched == time:
            at_touch = foot_speeds
        lines.append(f"  {time:6.2f} " + " ".join(f"{a:+10.3f} {b:+8.3f}" for a, b in cells)
                     + f"  {speed:9.2f}  {foot_speeds['l']:9.2f}  {foot_speeds['r']:9.2f}"
                     + f"  {feet['l'][2]:7.3f}  {feet['r'][2]:7.3f}"
                     + f"  {torso.tilt:8.1f}  {back_lean(torso):8.1f}" + ("  touched" if touched == time else ""))
    if at_touch is not None:
        for foot in "lr":
            top, when = fastest[foot]
            if when is not None:
                lines.append(f"  {foot}foot: {at_touch[foot]:.2f} m/s at the first move ({touched:.2f} s), "
                             + f"fastest {top:.2f} m/s at {when:.2f} s")
    return lines


def play_kept(chosen, args, settings, folder):
    """Plays one trial of the drill in folder, kept with its monitor stream in monitor.txt, and prints its
    figures; the samples and the monitor messages."""
    messages = []
    samples = Trial(args.binary, args.type, chosen.script, chosen.seconds, setup=chosen.setup(),
                    events=chosen.events, settings=settings, done=chosen.done).run(record=messages.append, keep=folder)
    (folder / "monitor.txt").write_text("\n".join(messages))
    figures = chosen.figures(samples)
    print(f"\n{folder}: " + ", ".join(f"{k}={v:.3f}" if isinstance(v, float) else f"{k}={v}"
                                      for k, v in figures.items()))
    return samples, messages


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--drill", default="kick")
    parser.add_argument("--type", type=int, default=3)
    parser.add_argument("--trials", type=int, default=1)
    parser.add_argument("--out", default=str(HERE.parents[1] / "build" / "drills" / "trace"))
    parser.add_argument("--binary", default=str(DEFAULT_BINARY))
    parser.add_argument("--set", action="append", default=[], metavar="KEY=VALUE")
    parser.add_argument("--after", type=float, default=0.4, help="s traced after the ball first moves")
    args = parser.parse_args()
    chosen = drill(args.drill)
    if chosen is None:
        raise SystemExit(f"unknown drill {args.drill}")
    settings = {**LOGS, **parse_settings(args.set)}
    for k in range(args.trials):
        folder = Path(args.out) / f"{args.drill}-type{args.type}-{k}"
        samples, messages = play_kept(chosen, args, settings, folder)
        print("\n".join(trace(messages, chosen.t0(samples), chosen.ball, args.after)))
        for log in sorted((folder / "agent" / "Logs").glob("*Log*")):
            if log.name.startswith(("ActionLog", "BehaviorControlLog")):
                for line in log.read_text(errors="replace").splitlines():
                    if any(key in line for key in KICK_LINES):
                        print(f"  {log.name[:6]} {line.strip()}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
