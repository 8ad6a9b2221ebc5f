#!/usr/bin/env python3
"""Set-play drill on the real server in real time: our own kick-ins, corners, goal kicks, free kicks and
kick-offs, set up again and again through the monitor, with eleven kestro3d players on the left and the
passive team standing on the right.

Each trial puts the ball where the set play is taken (on the touch line, at the corner, on the goal-kick spot,
at a free-kick spot), one of our field players 0.8 to 2 m from it and two more 4 to 7 m off, and two opponents
near it; then it sets the play mode and reads from the monitor how long the ball lay, where it went and where
our other players stood. A kick-off trial beams the teams (BeforeKickOff) and gives our kick-off; with
--after-goal it sets the other side's goal instead, the ball in our goal, and the server gives our kick-off.

    bench/set_play_drill.py [--trials 10] [--plays kick_in,corner,goal_kick,free_kick,kick_off]
                            [--seed 1] [--out FOLDER] [--binary PATH] [--set KEY=VALUE]

It builds build/release's kestro3d unless --binary is given, holds KESTRO_MATCH_LOCK (default
/tmp/kestro-realserver.lock) while it plays, and writes trials.json and the players' logs into the run folder
(build/matches/<date-time>-set-plays, or --out).
"""

import argparse
import gzip
import json
import math
import os
import random
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools", "match"))

import set_play_figures as figures  # noqa: E402
from play_figures import FOLLOW_UP_LIMIT  # noqa: E402
from match_runner import Match, MatchAborted, TeamSetup  # noqa: E402
from options import OneLineParser  # noqa: E402
from server import WHERE_TO_GET, find_server, full_match_lock  # noqa: E402

BALL_RADIUS = 0.042  # m
# The server's own places for these set plays (the corner kick's lies where its rules put it, off the corner).
CORNER = (figures.FIELD_HALF_LENGTH - BALL_RADIUS, 5.483)  # m, field frame, y mirrored by side
GOAL_KICK = (-figures.FIELD_HALF_LENGTH + 1.0, 0.0)  # m
MODES = {"kick_in": "KickIn_Left", "corner": "corner_kick_left", "goal_kick": "goal_kick_left",
         "free_kick": "free_kick_left", "kick_off": "KickOff_Left"}
TAKER_DISTANCE = (0.8, 2.0)  # m from the ball
HELPER_DISTANCE = (4.0, 7.0)  # m
OPPONENT_DISTANCE = (1.2, 2.5)  # m; the server moves those within 2 m out to 2.5 m after its pause
FIELD_UNUMS = range(2, 11)  # our players with a role; 1 keeps goal, 11 waits before the other goal
UPRIGHT = 0.9  # z of a torso's up axis above which it stands
LOOK = 0.8  # s of game time of play on after placing the players
SETTLE = 0.15  # s of game time of play on after placing the ball, so the server takes it as the set play's place
OBSERVE = 5.0  # s of game time after the touch
HALF = 300.0  # s of game time of one half
TRIAL_SPAN = 25.0  # s of game time a trial may take
# Robots moved through the monitor as they walked fell in about half the trials and spent the set play getting
# up: they are moved while they stand for the other side's kick-off, and the drill waits for any that still
# fell to stand again (for STAND_STEADY, at most STAND_WAIT) before it puts the ball back and begins.
HALT = 1.0  # s of game time for our players to stop walking
STAND_STEADY = 0.5  # s of game time
STAND_WAIT = 8.0  # s of game time
GOAL_PAUSE = 10.0  # s of game time the drill waits for the server's kick-off after a goal
KICK_OFF_BEAM = 5.0  # s of wall time in BeforeKickOff for the players to beam and stand (--beam-wait)
# --after-move: the taker is moved back from where it landed by this much (m, field frame), and aside by up to
# KICK_OFF_ASIDE, as a beam's scatter may leave it with the ball off the pass's spot, but clear of its feet.
KICK_OFF_BACK = (0.02, 0.05)  # m
KICK_OFF_ASIDE = 0.02  # m
POLL = 0.1  # s of game time


class SampleRecorder:
    """A monitor observer that keeps (game time, play mode, ball, torsos) of every sample; where the monitor
    follows the feet, a torso's entry goes on with its heading (deg) and the left and right foot (x, y, z)."""

    def __init__(self):
        self.samples = []

    def on_sample(self, state):
        torsos = {}
        for key, pose in state.torsos.items():
            feet = state.feet.get(key)
            torsos[key] = (pose.x, pose.y, pose.z) + (
                (pose.heading, *feet.get('l', (0.0, 0.0, 0.0)), *feet.get('r', (0.0, 0.0, 0.0))) if feet else ())
        self.samples.append((state.game_time, state.play_mode, state.ball, torsos))


def inside(point, margin=0.3):
    return (abs(point[0]) <= figures.FIELD_HALF_LENGTH - margin
            and abs(point[1]) <= figures.FIELD_HALF_WIDTH - margin)


class Drill:
    def __init__(self, match, recorder, log, folder=None, seed=1, beam_wait=KICK_OFF_BEAM, after_move=None,
                 after_goal=False):
        self.beam_wait = beam_wait
        self.after_move = after_move
        self.after_goal = after_goal
        self.folder = folder
        self.seed = seed
        self.match = match
        self.monitor = match.monitor
        self.recorder = recorder
        self.log = log

    def now(self):
        return self.monitor.state.game_time

    def run_for(self, seconds, done=lambda: False):
        until = self.now() + seconds
        while self.now() < until and not done():
            self.match.play_until(min(until, self.now() + POLL))

    def wait_wall(self, seconds):
        """Waits in wall time: the game time stands still before a kick-off."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if not self.match.server.running():
                raise MatchAborted("the server stopped")
            time.sleep(POLL)

    def upright(self, side):
        with self.monitor.lock:
            torsos = dict(self.monitor.state.torsos)
        return {unum: pose for (s, unum), pose in torsos.items() if s == side and pose.up > UPRIGHT}

    def place(self, side, unum, pose, point, heading):
        """Moves an upright robot to point (m) facing heading (deg, field frame), at its standing height."""
        self.monitor.send(f"(agent (unum {unum})(team {side.capitalize()})"
                          f"(move {point[0]:.2f} {point[1]:.2f} {pose.z:.3f} {heading - 90.0:.1f}))")

    def around(self, spot, distance, toward, spread, rng):
        """A point at a distance (m, range) from spot within spread (deg) of the bearing toward, on the field."""
        for _ in range(50):
            bearing = math.radians(toward + rng.uniform(-spread, spread))
            d = rng.uniform(*distance)
            point = (spot[0] + d * math.cos(bearing), spot[1] + d * math.sin(bearing))
            if inside(point):
                return point
        return (spot[0] - math.copysign(distance[1], spot[0]) * 0.5, spot[1] * 0.8)

    def spot(self, play, rng):
        side_y = rng.choice((1.0, -1.0))
        if play == "kick_in":
            return (rng.uniform(-10.0, 10.0), side_y * (figures.FIELD_HALF_WIDTH - BALL_RADIUS))
        if play == "corner":
            return (CORNER[0], side_y * CORNER[1])
        if play == "goal_kick":
            return GOAL_KICK
        return (rng.uniform(-8.0, 8.0), rng.uniform(-7.0, 7.0))

    def set_up(self, spot, rng):
        """Where a taker, two helpers and two opponents go about the spot: [(side, unum, point, heading)], the
        taker first."""
        inward = math.degrees(math.atan2(-spot[1], -spot[0] * 0.3))
        ours = self.upright("left")
        unums = [u for u in FIELD_UNUMS if u in ours]
        rng.shuffle(unums)
        placements = []
        for index, unum in enumerate(unums[:3]):
            distance = TAKER_DISTANCE if index == 0 else HELPER_DISTANCE
            point = self.around(spot, distance, inward, 70.0, rng)
            placements.append(("left", unum, point, rng.uniform(-180.0, 180.0)))
        theirs = self.upright("right")
        opponents = [u for u in range(2, 12) if u in theirs]
        rng.shuffle(opponents)
        for unum in opponents[:2]:
            placements.append(("right", unum, self.around(spot, OPPONENT_DISTANCE, inward, 80.0, rng), 180.0))
        return placements

    def move_all(self, placements):
        """Moves the standing robots to their places."""
        standing = {side: self.upright(side) for side in ("left", "right")}
        for side, unum, point, heading in placements:
            if unum in standing[side]:
                self.place(side, unum, standing[side][unum], point, heading)

    def all_standing(self, placements):
        standing = {side: self.upright(side) for side in ("left", "right")}
        return all(unum in standing[side] for side, unum, _, _ in placements)

    def wait_standing(self, placements):
        """Plays on until every placed robot has stood for STAND_STEADY (at most STAND_WAIT)."""
        since = None
        until = self.now() + STAND_WAIT
        while self.now() < until:
            if self.all_standing(placements):
                since = self.now() if since is None else since
                if self.now() - since >= STAND_STEADY:
                    return
            else:
                since = None
            self.run_for(POLL)

    def before_half_ends(self):
        """False when a trial would not fit into the first half: in the second half the other side takes the
        kick-off places, so that the trials go on in a new match."""
        return self.now() + TRIAL_SPAN < HALF

    def set_play(self, play, index):
        mode = MODES[play]
        # Each trial draws from its own generator, so that a trial's places do not hang on what went before.
        rng = random.Random(self.seed * 100003 + index)
        spot = self.spot(play, rng)
        # At the other side's kick-off our players stand still.
        self.monitor.set_play_mode("KickOff_Right")
        self.run_for(HALT)
        placements = self.set_up(spot, rng)
        placed = placements[0][1] if placements and placements[0][0] == "left" else None
        # Moved in play on, still standing: at the kick-off the server moves our players out of the other half.
        self.monitor.set_play_mode("PlayOn")
        self.move_all(placements)
        self.monitor.send(f"(ball (pos {spot[0]:.3f} {spot[1]:.3f} {BALL_RADIUS})(vel 0 0 0))")
        # The players see where the others were put, as they would have seen them come there.
        self.run_for(LOOK)
        fell = not self.all_standing(placements)
        if fell:
            self.wait_standing(placements)
            self.monitor.send(f"(ball (pos {spot[0]:.3f} {spot[1]:.3f} {BALL_RADIUS})(vel 0 0 0))")
            self.run_for(LOOK)
        self.monitor.send(f"(ball (pos {spot[0]:.3f} {spot[1]:.3f} {BALL_RADIUS})(vel 0 0 0))")
        self.run_for(SETTLE)
        standing = self.all_standing(placements)
        self.monitor.set_play_mode(mode)
        self.run_for(2.0, lambda: self.monitor.state.play_mode == mode)
        start = self.now()

        def played():
            if self.now() - start > figures.GIVE_UP:
                return True
            return figures.touch_time(self.recorder.samples[-400:], mode, spot, start) is not None

        self.run_for(figures.GIVE_UP + 0.5, played)
        self.run_for(OBSERVE)
        result = figures.trial_figures(self.recorder.samples, mode, spot, start)
        split = None if result.taken is None or result.taker is None else figures.split_times(
            self.recorder.samples, spot, start, start + result.taken, result.taker)
        self.keep(start)
        self.log("modes: %s" % [(t, m) for t, m, _ in self.monitor.state.mode_changes if t >= start - 3.0])
        return {"play": play, "start": start, "spot": spot, "placed": placed, "fell_when_placed": fell,
                "standing": standing, "split": split, **vars(result)}

    def move_taker(self, rng):
        """Moves our robot nearest to the ball as a beam might have left it, the ball off the pass's spot."""
        ours = self.upright("left")
        if not ours:
            return
        unum, pose = min(ours.items(), key=lambda item: math.hypot(item[1].x, item[1].y))
        point = (pose.x - rng.uniform(*KICK_OFF_BACK), pose.y + rng.uniform(-KICK_OFF_ASIDE, KICK_OFF_ASIDE))
        self.place("left", unum, pose, point, pose.heading)
        self.log("kick-off taker %d moved from (%.3f, %.3f) to (%.3f, %.3f)" % (unum, pose.x, pose.y, *point))

    def keep(self, start):
        """Writes the samples of the trial that began at start into the run folder."""
        if self.folder is None:
            return
        with gzip.open(os.path.join(self.folder, "trial-%.1f.json.gz" % start), "wt") as kept:
            json.dump([(t, m, b, [[k[0], k[1], *p] for k, p in r.items()])
                       for t, m, b, r in self.recorder.samples if t >= start - 1.0], kept)

    def kick_off(self, index=0):
        changes = len(self.monitor.state.mode_changes)
        if self.after_goal:
            # The other side's goal: the players beam while the ball lies in our goal, until the server puts it
            # on the centre spot and gives us the kick-off.
            self.monitor.set_play_mode("Goal_Right")
            self.monitor.send(f"(ball (pos {-figures.FIELD_HALF_LENGTH - 0.3} 0 {BALL_RADIUS})(vel 0 0 0))")
            self.run_for(1.0, lambda: self.monitor.state.play_mode == "Goal_Right")
            self.run_for(GOAL_PAUSE, lambda: self.monitor.state.play_mode not in ("Goal_Right", "BeforeKickOff"))
            if self.monitor.state.play_mode == "Goal_Right":
                self.monitor.kick_off("Left")
        else:
            self.monitor.set_play_mode("BeforeKickOff")
            self.monitor.send(f"(ball (pos 0 0 {BALL_RADIUS})(vel 0 0 0))")
            # A short wait gives the kick-off as a match may, just as the taker lands from a beam.
            self.wait_wall(self.beam_wait)
            if self.after_move is not None:
                self.move_taker(random.Random(self.seed * 100003 + index))
                self.wait_wall(self.after_move)
            changes = len(self.monitor.state.mode_changes)
            self.monitor.kick_off("Left")
        self.run_for(2.0, lambda: self.monitor.state.play_mode != "BeforeKickOff")
        # A touch in the kick-off's first cycle turns it into play on before the monitor shows the kick-off.
        modes = [mode for _, mode, _ in self.monitor.state.mode_changes[changes:]]
        if self.after_goal and "Goal_Right" in modes:
            changes += modes.index("Goal_Right") + 1
        start = next((t for t, mode, _ in self.monitor.state.mode_changes[changes:] if mode != "BeforeKickOff"),
                     self.now())
        self.run_for(figures.GIVE_UP, lambda: self.monitor.state.play_mode != "KickOff_Left")
        # The receivers walk from outside the centre circle: the drill waits for the next touch as the play
        # benchmark does.
        self.run_for(FOLLOW_UP_LIMIT,
                     lambda: figures.kick_off_figures(self.recorder.samples[-1000:], start)[1] is not None)
        self.run_for(1.0)
        first, following = figures.kick_off_figures(self.recorder.samples, start)
        fouled = figures.kick_off_fouled(self.recorder.samples, start)
        self.keep(start)
        self.log("modes: %s" % [(t, m) for t, m, _ in self.monitor.state.mode_changes[changes:]])
        return {"play": "kick_off", "start": start, "taken": first, "next_touch": following, "foul": fouled}


def build(binary):
    if binary:
        return binary
    jobs = os.environ.get("KESTRO_JOBS", "6")
    subprocess.run(["cmake", "--build", os.path.join(ROOT, "build", "release"), "--target", "kestro3d", "-j", jobs],
                   check=True)
    return os.path.join(ROOT, "build", "release", "src", "kestro3d")


def print_table(trials, out=print):
    out("| set play | trials | taken | median / longest to touch s | within 4 s | out | double-touch fouls |"
        " ball moved m (median) | nearest receiver m (median) | receivers within 5 m | played on by a team-mate |")
    out("|---|---|---|---|---|---|---|---|---|---|---|")
    for play in ("kick_in", "corner", "goal_kick", "free_kick"):
        rows = [t for t in trials if t["play"] == play]
        if not rows:
            continue
        s = figures.summary([_figures_of(t) for t in rows])
        out("| %s | %d | %d | %s / %s | %.0f %% | %.0f %% | %d | %s | %s | %s | %d |" % (
            play, s["trials"], s["taken"], _f(s["median_taken"]), _f(s["longest_taken"]), 100 * s["within_limit"],
            100 * s["out"], s["fouls"], _f(s["median_distance"]), _f(s["median_receiver"]),
            _f(s["median_receivers"], "%.0f"), s["next_touches"]))
    kick_offs = [t for t in trials if t["play"] == "kick_off"]
    if kick_offs:
        first = [t["taken"] for t in kick_offs if t["taken"] is not None]
        following = [t["next_touch"] for t in kick_offs if t["next_touch"] is not None]
        out("kick-off: %d trials, first touch median %s s, longest %s s, within 3 s %d, double-touch fouls %d; "
            "next touch median %s s, longest %s s, within 3 s %d, never %d" % (
                len(kick_offs), _median(first), _f(max(first) if first else None),
                sum(1 for t in first if t <= figures.KICK_OFF_LIMIT), sum(1 for t in kick_offs if t.get("foul")),
                _median(following), _f(max(following) if following else None),
                sum(1 for t in following if t <= figures.KICK_OFF_LIMIT), len(kick_offs) - len(following)))
    print_split(trials, out)


def print_split(trials, out=print):
    """Where the taken set plays' time went, per set play (medians of the trials whose split could be told)."""
    out("| set play | split told | walk to the ball s | round the ball s | step in s | pass s |")
    out("|---|---|---|---|---|---|")
    for play in ("kick_in", "corner", "goal_kick", "free_kick"):
        rows = [t for t in trials if t["play"] == play and t.get("taken") is not None]
        if not rows:
            continue
        s = figures.split_summary([t.get("split") for t in rows])
        out("| %s | %d of %d | %s | %s | %s | %s |" % (play, s["count"], len(rows), *(_f(s[p]) for p in figures.PHASES)))


def split_kept(trials, folder):
    """Fills in the split of kept trials that lack one, from their samples in folder."""
    for trial in trials:
        if trial.get("split") is not None or trial.get("taken") is None or trial.get("taker") is None:
            continue
        path = os.path.join(folder, "session-%d" % trial.get("session", 1), "trial-%.1f.json.gz" % trial["start"])
        if not os.path.exists(path):
            continue
        with gzip.open(path, "rt") as kept:
            samples = [(t, m, b, {(r[0], r[1]): tuple(r[2:]) for r in robots}) for t, m, b, robots in json.load(kept)]
        trial["split"] = figures.split_times(samples, trial["spot"], trial["start"], trial["start"] + trial["taken"],
                                             trial["taker"])


def _figures_of(trial):
    result = figures.TrialFigures()
    for key in vars(result):
        setattr(result, key, trial.get(key))
    result.out = bool(trial.get("out"))
    result.foul = bool(trial.get("foul"))
    result.receivers = trial.get("receivers") or 0
    return result


def _median(values):
    return _f(statistics.median(values) if values else None)


def _f(value, form="%.1f"):
    return "-" if value is None else form % value


def main():
    parser = OneLineParser(description=__doc__.splitlines()[0])
    parser.add_argument("--trials", type=int, default=10)
    parser.add_argument("--plays", default="kick_in,corner,goal_kick,free_kick,kick_off")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--beam-wait", type=float, default=KICK_OFF_BEAM,
                        help="s of wall time between BeforeKickOff and the kick-off")
    parser.add_argument("--after-move", type=float, metavar="S",
                        help="after the beam wait, move the kick-off taker back by 0.02 to 0.05 m and aside by up "
                        "to 0.02 m, and give the kick-off S s of wall time later")
    parser.add_argument("--after-goal", action="store_true",
                        help="give each kick-off as the server does after the other side's goal")
    parser.add_argument("--out")
    parser.add_argument("--binary")
    parser.add_argument("--logs", action="store_true", help="our players also write their behaviour logs")
    parser.add_argument("--feet", action="store_true",
                        help="the kept samples also hold every robot's heading and feet (to trace touches)")
    parser.add_argument("--set", action="append", default=[], metavar="KEY=VALUE",
                        help="a configuration key of our players, say Kestro/Movement/SetPlay=2")
    parser.add_argument("--table", help="only print the table of an earlier run's trials.json")
    args = parser.parse_args()
    if args.table:
        with open(args.table) as kept:
            trials = json.load(kept)
        split_kept(trials, os.path.dirname(os.path.abspath(args.table)))
        print_table(trials)
        return 0
    plays = args.plays.split(",")
    unknown = [p for p in plays if p not in MODES]
    if unknown:
        parser.error(f"unknown set play {unknown[0]}; known: {', '.join(MODES)}")
    install = find_server()
    if install is None:
        sys.exit(WHERE_TO_GET)
    binary = build(args.binary)
    folder = args.out or os.path.join(ROOT, "build", "matches", time.strftime("%Y%m%d-%H%M%S") + "-set-plays")
    os.makedirs(folder, exist_ok=True)
    schedule = [play for _ in range(args.trials) for play in plays]
    settings = {"Kestro/Logger/BehaviorControlLog": 1} if args.logs else {}
    for setting in args.set:
        key, equals, value = setting.partition("=")
        if not equals or not key:
            parser.error(f"--set {setting}: KEY=VALUE is expected")
        settings[key] = value
    trials = []
    session = 0
    while schedule:
        session += 1
        recorder = SampleRecorder()
        with full_match_lock(log=print), Match(install, binary, TeamSetup("Kestro3D", True, settings), TeamSetup("Passive", False),
                                               folder=os.path.join(folder, "session-%d" % session),
                                               observers=[recorder], feet=args.feet) as match:
            try:
                match.start()
                match.kick_off("Left")
                drill = Drill(match, recorder, print, os.path.join(folder, "session-%d" % session), args.seed,
                              args.beam_wait, args.after_move, args.after_goal)
                drill.run_for(3.0)
                while schedule and drill.before_half_ends():
                    play = schedule[0]
                    trial = drill.kick_off(len(trials)) if play == "kick_off" else drill.set_play(play, len(trials))
                    schedule.pop(0)
                    trial["session"] = session
                    trials.append(trial)
                    print(json.dumps(trial), flush=True)
                    with open(os.path.join(folder, "trials.json"), "w") as kept:
                        json.dump(trials, kept, indent=1)
            except MatchAborted as reason:
                print(f"session {session} ended early: {reason}", flush=True)
                if session >= 3 * max(1, len(plays)):
                    break
            finally:
                with gzip.open(os.path.join(folder, "session-%d" % session, "samples.json.gz"), "wt") as kept:
                    json.dump([(t, m, b, [[k[0], k[1], *p] for k, p in r.items()])
                               for t, m, b, r in recorder.samples], kept)
    print_table(trials)
    print(f"trials in {folder}/trials.json")
    return 0


if __name__ == "__main__":
    sys.exit(main())
