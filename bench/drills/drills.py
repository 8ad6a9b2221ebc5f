"""The motion drills: for each, the scene (start pose, ball, drill script, monitor events) and its figures.

Every drill starts with the robot standing still at its start pose for SETTLE seconds; positions are in
metres in the field frame (x towards the opponent goal), headings in degrees from +x."""

import math
import statistics
from pathlib import Path

import figures

SETTLE = 1.0  # s of standing at the start pose before the drill's motion begins
BALL_AWAY = (12.0, 8.0)  # m: where the ball waits when a drill has no use for it
REACHED = 0.35  # m from a course target that counts as reaching it
FACED = 20.0  # deg from a course target's heading that counts as facing it
ARRIVING = 0.6  # m from a course target: the last stretch of its leg, where the go-to turns and brakes
WALK_DISTANCE = 8.0  # m
DRIBBLE_DISTANCE = 6.0  # m
TURN_PER_STEP = 20.0  # deg per step asked of the walk in the turn drill
ARC_FORWARD = 0.5  # of the forward step limit, in the arc drill
ARC_TURN = 10.0  # deg per step, either way, in the arc drill
KICKED = 0.2  # m the ball must move to count as kicked
FAR_KICK = 3.0  # m: a kick this long or longer sends the ball on
UNUM = 2
HOLD_SECONDS = 15.0  # s the hold drill keeps each place


def place_robot(x, y, heading):
    # The monitor's move turns the robot about z by the given angle from facing +y; "{z}" is its height.
    return f"(agent (unum {UNUM})(team Left)(move {x} {y} {{z}} {heading - 90.0}))"


def place_ball(x, y):
    return f"(ball (pos {x} {y} 0.042)(vel 0 0 0))"


class Drill:
    """name, its game seconds, the script and monitor set-up, and figures(samples) -> dict of one trial."""

    name = None
    start = (-7.0, 0.0, 0.0)  # x, y (m), heading (deg)
    ball = BALL_AWAY
    script = ""
    seconds = 0.0
    events = ()
    feet = False  # whether its samples carry the robot's feet

    def setup(self):
        return [place_robot(*self.start), place_ball(*self.ball)]

    def figures(self, samples):
        raise NotImplementedError

    def done(self, samples):
        """Whether the trial has shown all it can before its seconds are up."""
        return False

    @staticmethod
    def t0(samples):
        """Game time at which the drill's motion begins."""
        return samples[0].time + SETTLE

    @staticmethod
    def fall_count(samples, since):
        return len(figures.falls(samples, since))


class WalkStraight(Drill):
    name = "walk"
    script = f"stand {SETTLE}\nwalk 1 0 0 30\n"
    seconds = SETTLE + 30.0

    def figures(self, samples):
        t0 = self.t0(samples)
        crossed = figures.crossing_time(samples, self.start[:2], WALK_DISTANCE, t0)
        last = figures.with_torso(samples)[-1].torso
        covered = math.dist((last.x, last.y), self.start[:2])
        seconds = crossed - t0 if crossed is not None else None
        speed = WALK_DISTANCE / seconds if seconds else covered / (samples[-1].time - t0)
        return {"speed": speed, "seconds": seconds, "reached": crossed is not None,
                "falls": self.fall_count(samples, t0)}

    def done(self, samples):
        return figures.crossing_time(samples, self.start[:2], WALK_DISTANCE, self.t0(samples)) is not None


class Course(Drill):
    name = "course"
    start = (-8.0, 0.0, 0.0)
    # Forward, sideways (facing +x while moving to -y), diagonal, a half turn with a short step to the side
    # (the go-to skill counts a point it stands on as reached whatever the heading), forward again.
    targets = [(-6.0, 0.0, 0.0), (-6.0, -1.5, 0.0), (-4.5, 0.0, 0.0), (-4.5, 0.6, 180.0), (-6.5, 0.6, 180.0)]
    script = f"stand {SETTLE}\n" + "".join(f"goto {x} {y} {h} 30\n" for x, y, h in targets)
    seconds = SETTLE + 30.0 * len(targets)

    def path_length(self):
        points = [self.start[:2]] + [t[:2] for t in self.targets]
        return sum(math.dist(a, b) for a, b in zip(points, points[1:]))

    def figures(self, samples):
        t0 = self.t0(samples)
        reached, finished = figures_course(samples, t0, self.targets)
        seconds = finished - t0 if finished is not None else None
        result = {"speed": self.path_length() / seconds if seconds else 0.0, "seconds": seconds,
                  "targets": reached, "falls": self.fall_count(samples, t0)}
        result.update(course_legs(samples, t0, self.targets))
        return result

    def done(self, samples):
        return figures_course(samples, self.t0(samples), self.targets)[1] is not None


def course_reached(samples, since, targets):
    """The game times at which the targets were reached, in their order, as far as they were."""
    times = []
    for s in figures.with_torso(samples):
        if s.time < since or len(times) == len(targets):
            continue
        x, y, heading = targets[len(times)]
        near = math.dist((s.torso.x, s.torso.y), (x, y)) <= REACHED
        if near and abs(figures.angle_difference(s.torso.heading, heading)) <= FACED:
            times.append(s.time)
    return times


def figures_course(samples, since, targets):
    """How many targets were reached in order, and the game time at which the last one was (or None)."""
    times = course_reached(samples, since, targets)
    return len(times), times[-1] if len(times) == len(targets) else None


def course_legs(samples, since, targets):
    """Where a course's time goes: per leg k (from 1) its seconds, and of them the seconds spent within
    ARRIVING of its target, where the go-to brakes, turns to the heading and closes the last steps."""
    times = course_reached(samples, since, targets)
    result = {}
    begin = since
    for k, end in enumerate(times):
        x, y, _ = targets[k]
        inside = [s for s in figures.with_torso(samples)
                  if begin <= s.time <= end and math.dist((s.torso.x, s.torso.y), (x, y)) <= ARRIVING]
        result[f"leg{k + 1}"] = end - begin
        result[f"arrive{k + 1}"] = end - inside[0].time if inside else 0.0
        begin = end
    return result


class FarCourse(Course):
    """Points 3 to 5 m off ahead, to the left, behind and ahead to the right, each to be faced toward +x, as a
    player going behind the ball faces the goal: how fast the go-to closes in on a far point."""
    name = "far"
    targets = [(-4.0, 0.0, 0.0), (-4.0, 3.0, 0.0), (-7.0, 3.0, 0.0), (-4.0, -1.0, 0.0)]
    script = f"stand {SETTLE}\n" + "".join(f"goto {x} {y} {h} 30\n" for x, y, h in targets)
    seconds = SETTLE + 30.0 * len(targets)


class StopAndGo(Drill):
    name = "stop"
    mark = (-4.0, 0.0)
    finish = (-1.0, 0.0)
    script = f"stand {SETTLE}\ngoto -4 0 0 30\nstand 2\ngoto -1 0 0 30\n"
    seconds = SETTLE + 30.0 + 2.0 + 30.0

    def figures(self, samples):
        t0 = self.t0(samples)
        stops = [p for p in figures.still_periods(samples, upright=True) if p[0] > t0]
        stop_at = None
        for start, _ in stops:
            torso = next(s.torso for s in figures.with_torso(samples) if s.time >= start)
            if math.dist((torso.x, torso.y), self.mark) < 1.0:
                stop_at = (start, math.dist((torso.x, torso.y), self.mark))
                break
        arrived = None
        if stop_at is not None:
            arrived = next((s.time for s in figures.with_torso(samples)
                            if s.time > stop_at[0] and math.dist((s.torso.x, s.torso.y), self.finish) <= REACHED),
                           None)
        return {"stopped": stop_at is not None, "stop_error": stop_at[1] if stop_at else None,
                "seconds": arrived - t0 if arrived is not None else None, "falls": self.fall_count(samples, t0)}

    def done(self, samples):
        return self.figures(samples)["seconds"] is not None


class TurnOnTheSpot(Drill):
    name = "turn"
    start = (-5.0, 0.0, 0.0)
    script = f"stand {SETTLE}\nwalk 0 0 {TURN_PER_STEP} 10\n"
    seconds = SETTLE + 10.0

    def figures(self, samples):
        t0 = self.t0(samples)
        end = samples[-1].time
        turned = figures.turned_angle(samples, t0, end)
        last = figures.with_torso(samples)[-1].torso
        return {"turn_rate": abs(turned) / (end - t0), "drift": math.dist((last.x, last.y), self.start[:2]),
                "falls": self.fall_count(samples, t0)}


class Arc(Drill):
    """Walking on while turning, as players far from the ball do on their way to a place: in play walking
    engine 2 fell doing so at 0.1 to 0.35 m/s and 40 to 75 deg/s with nobody near."""
    name = "arc"
    start = (-5.0, 0.0, 0.0)
    script = f"stand {SETTLE}\nwalk {ARC_FORWARD} 0 {ARC_TURN} 12\nwalk {ARC_FORWARD} 0 {-ARC_TURN} 12\n"
    seconds = SETTLE + 24.0

    def figures(self, samples):
        t0 = self.t0(samples)
        # Every half second, so that the torso's sway from foot to foot does not count as way.
        moving = [s for s in figures.with_torso(samples) if s.time >= t0]
        moving = [s for k, s in enumerate(moving) if k == 0 or int((s.time - t0) / 0.5) > int((moving[k - 1].time - t0) / 0.5)]
        path = sum(math.dist((a.torso.x, a.torso.y), (b.torso.x, b.torso.y)) for a, b in zip(moving, moving[1:]))
        seconds = samples[-1].time - t0
        return {"speed": path / seconds if seconds > 0 else 0.0,
                "turn_rate": abs(figures.turned_angle(samples, t0, t0 + seconds / 2)) / (seconds / 2),
                "falls": self.fall_count(samples, t0)}


class Hunt(Arc):
    """Requests that change every few tenths of a second, as a go-to asks that hunts round its point: forward
    and to one side turning, to the other side turning back, forward turning, a stand."""
    name = "hunt"
    script = f"stand {SETTLE}\n" + "walk 0.3 0.4 10 0.4\nwalk 0.3 -0.4 -10 0.4\nwalk 0.5 0 12 0.3\nstand 0.2\n" * 18
    seconds = SETTLE + 18 * 1.3


class Jitter(Arc):
    """A go-to that has reached its point and hunts round it, as recorded before most falls of walking
    engine 2 in play (bench/drills/replay_requests.py): each vision frame the localisation's noise turns the
    step of about 0.06 m to another way, forward, back or to a side, while the turn wanders by a few degrees
    a step. The same steps in every trial, drawn from a fixed seed."""

    name = "jitter"
    start = (0.0, 0.0, 0.0)
    FRAME = 0.06  # s between two requests: the vision frame
    STEP = (0.05, 0.062)  # m per step, the step's length
    TURN = 6.0  # deg per step, either way
    SECONDS = 30.0

    def __init__(self):
        import random
        draw = random.Random(40)
        lines = [f"stand {SETTLE}"]
        turn = 0.0
        for _ in range(int(self.SECONDS / self.FRAME)):
            way = draw.uniform(-math.pi, math.pi)
            length = draw.uniform(*self.STEP)
            turn = max(-self.TURN, min(self.TURN, turn + draw.uniform(-2.0, 2.0)))
            lines.append("ask %.4f %.4f %.2f %g" % (length * math.cos(way), length * math.sin(way), turn, self.FRAME))
        self.script = "\n".join(lines) + "\n"
        self.seconds = SETTLE + self.SECONDS


class Hold(Drill):
    """A player keeping its place, as guards and receivers do in play: the go-to on after it has arrived,
    with the pose it sees jumping with the localisation's noise. It starts on the point, turned away from the
    heading, then the point moves a step aside. How far it walks about, how long it stands still, falls."""

    name = "hold"
    start = (-5.0, 0.0, 60.0)
    points = [(-5.0, 0.0, 0.0), (-5.0, -0.3, 0.0)]
    script = f"stand {SETTLE}\n" + "".join(f"hold {x} {y} {h} {HOLD_SECONDS}\n" for x, y, h in points)
    seconds = SETTLE + HOLD_SECONDS * len(points)
    SAMPLE = 0.5  # s: the torso's sway from foot to foot is no walking about

    def figures(self, samples):
        t0 = self.t0(samples)
        moving = [s for s in figures.with_torso(samples) if s.time >= t0]
        moving = [s for k, s in enumerate(moving)
                  if k == 0 or int((s.time - t0) / self.SAMPLE) > int((moving[k - 1].time - t0) / self.SAMPLE)]
        path = sum(math.dist((a.torso.x, a.torso.y), (b.torso.x, b.torso.y)) for a, b in zip(moving, moving[1:]))
        still = sum(min(end, t0 + self.seconds) - max(start, t0)
                    for start, end in figures.still_periods(samples, upright=True) if end > t0)
        last = moving[-1].torso
        x, y, _ = self.points[-1]
        return {"path": path, "still": still / (samples[-1].time - t0), "off": math.dist((last.x, last.y), (x, y)),
                "falls": self.fall_count(samples, t0)}


REQUESTS = Path(__file__).resolve().parent / "requests.txt"  # bench/drills/replay_requests.py writes it
REPLAY_PAUSE = 1.0  # s of standing between two recorded blocks


def request_blocks(path=REQUESTS):
    """The blocks of recorded requests, each a list of drill lines, in the order of the file."""
    blocks = []
    try:
        lines = path.read_text().splitlines()
    except OSError:
        return blocks
    for line in lines:
        if line.startswith("#"):
            blocks.append([])
        elif line.strip() and blocks:
            blocks[-1].append(line.strip())
    return [b for b in blocks if b]


def script_seconds(lines):
    return sum(float(line.split()[-1]) for line in lines)


class Replay(Arc):
    """The walk requests that players sent before their falls in play, recorded by
    bench/drills/replay_requests.py, each block after a stand; "replay@K" plays block K alone."""

    start = (0.0, 0.0, 0.0)

    def __init__(self, name, blocks):
        self.name = name
        lines = [f"stand {SETTLE}"]
        for block in blocks:
            lines += block + [f"stand {REPLAY_PAUSE}"]
        self.script = "\n".join(lines) + "\n"
        self.seconds = script_seconds(lines)


def replay(name):
    """The replay drill of a name "replay" (every recorded block) or "replay@K"; None if none."""
    base, _, which = name.partition("@")
    if base != "replay":
        return None
    blocks = request_blocks()
    if not which:
        return Replay(name, blocks) if blocks else None
    if not which.isdigit() or not 1 <= int(which) <= len(blocks):
        return None
    return Replay(name, [blocks[int(which) - 1]])


class Dribble(Drill):
    name = "dribble"
    start = (-7.4, 0.0, 0.0)
    ball = (-7.0, 0.0)
    script = f"stand {SETTLE}\ndribble 0 0 60\n"
    seconds = SETTLE + 60.0

    def figures(self, samples):
        t0 = self.t0(samples)
        crossed = figures.ball_crossing_time(samples, self.ball, DRIBBLE_DISTANCE, t0)
        rest = figures.ball_rest(samples, t0)
        seconds = crossed - t0 if crossed is not None else None
        return {"speed": DRIBBLE_DISTANCE / seconds if seconds else 0.0, "seconds": seconds,
                "ball_side": abs(rest[1] - self.ball[1]) if rest else None, "falls": self.fall_count(samples, t0)}

    def done(self, samples):
        return figures.ball_crossing_time(samples, self.ball, DRIBBLE_DISTANCE, self.t0(samples)) is not None


# Kick modes of the drill script: right foot, left foot, pass, quick pass.
KICK_MODES = {"right": 0, "left": 1, "pass": 2, "quick": 3}
MATCH_KICK = "pass"  # the kick the match behaviour plays in open play and at set plays
# m, agent frame (x forward, y left) from the torso: where the pass meets the ball best, 0.165 m ahead of
# the right foot and 0.1 m to its left.
PASS_BALL = (0.165, 0.045)
BALL_MOVED = 0.01  # m the ball must move from its place to count as touched
BALL_REST = 1.0  # s a kicked ball lies still before a kick trial is done
BALL_STILL_STEP = 0.002  # m a still ball may seem to move (positions come in millimetres)
BALL_STILL_SAMPLES = 5  # monitor samples (0.2 s) over which a ball that lies still moves no more


class Kick(Drill):
    """Walks to a still ball 0.5 m ahead and kicks it toward the far goal with the given kick mode; also
    where the ball lay from the right foot as it was kicked."""

    start = (-5.5, 0.0, 0.0)
    ball = (-5.0, 0.0)
    target = (15.0, 0.0)
    seconds = SETTLE + 20.0 + 8.0
    feet = True

    def __init__(self, name, mode):
        self.name = name
        self.script = f"stand {SETTLE}\nkick 15 0 20 {KICK_MODES[mode]}\nstand 8\n"

    def figures(self, samples):
        t0 = self.t0(samples)
        result = kick_figures(samples, t0, self.ball, self.target)
        # The walk to the ball and the kick together: what a match waits for.
        touched = first_touch(samples, t0, self.ball)
        result["touch_time"] = touched - t0 if touched is not None else None
        result.update(ball_from_right_foot(samples, t0, self.target))
        # How far the walk up moved the ball before the kick: a foot that met it on the way.
        before = before_last_move(samples, t0)
        result["nudge"] = math.dist(before.ball[:2], self.ball) if before is not None else None
        return result

    def done(self, samples):
        return ball_at_rest_after_kick(samples, self.t0(samples), self.ball)


def first_touch(samples, since, place):
    """Game time at which the ball first lies BALL_MOVED from place, from since on; None if it never does."""
    return next((s.time for s in samples
                 if s.time >= since and s.ball is not None and math.dist(s.ball[:2], place) > BALL_MOVED), None)


def before_last_move(samples, since):
    """The last sample from since on in which the ball lay still, away from where it rests at the end: the
    ball just before the move that took it there (a kick, where the walk up may have nudged it before).
    Still: within BALL_STILL_STEP over the BALL_STILL_SAMPLES up to it, so that a ball slowing down as it
    rolls out is none. None if it never moved."""
    balls = [s for s in samples if s.time >= since and s.ball is not None]
    if not balls:
        return None
    rest = balls[-1].ball[:2]
    for i in range(len(balls) - 1, BALL_STILL_SAMPLES - 2, -1):
        here = balls[i].ball[:2]
        if math.dist(here, rest) >= BALL_MOVED and \
                all(math.dist(here, b.ball[:2]) <= BALL_STILL_STEP for b in balls[i - BALL_STILL_SAMPLES + 1:i]):
            return balls[i]
    return None


def ball_from_right_foot(samples, since, target):
    """Where the ball lay from the right foot's centre just before its last move from since on: the pass's
    window, along the kick's way (toward target) and to its left. The pass stands on the right foot, which
    stays put through the kick, and the walk up faces the kick's way within a few degrees. Empty when the
    ball never moved or the feet were not seen then."""
    before = before_last_move(samples, since)
    if before is None or not before.feet or "r" not in before.feet:
        return {}
    foot = before.feet["r"]
    place = before.ball[:2]
    way = math.atan2(target[1] - place[1], target[0] - place[0])
    dx, dy = place[0] - foot[0], place[1] - foot[1]
    return {"ball_ahead": math.cos(way) * dx + math.sin(way) * dy,
            "ball_left": -math.sin(way) * dx + math.cos(way) * dy}


def ball_at_rest_after_kick(samples, since, place):
    """Whether the ball, kicked from place, has lain still for BALL_REST seconds."""
    balls = [s for s in samples if s.time >= since and s.ball is not None]
    if not balls or math.dist(balls[-1].ball[:2], place) < KICKED:
        return False
    settled = [s for s in balls if s.time >= balls[-1].time - BALL_REST]
    return balls[-1].time - balls[0].time > BALL_REST and \
        all(math.dist(s.ball[:2], balls[-1].ball[:2]) < BALL_MOVED for s in settled)


def kick_figures(samples, t0, ball, target):
    rest = figures.ball_rest(samples, t0)
    moved = math.dist(rest[:2], ball) if rest else 0.0
    wanted = math.degrees(math.atan2(target[1] - ball[1], target[0] - ball[0]))
    actual = math.degrees(math.atan2(rest[1] - ball[1], rest[0] - ball[0])) if rest else 0.0
    return {"distance": moved, "kicked": moved >= KICKED,
            "direction_error": abs(figures.angle_difference(actual, wanted)) if moved >= KICKED else None,
            "falls": Drill.fall_count(samples, t0)}


class Strike(Drill):
    """Standing still with the ball placed at offset (m, agent frame from the torso), the robot kicks at
    once, without lining up: the kick alone, and the time from its request to the ball's first move. The
    ball's place as measured at the request, from the torso, is in the figures."""

    start = (-5.0, 0.0, 0.0)
    seconds = SETTLE + 3.0 + 8.0
    feet = True

    def __init__(self, name, mode, offset=PASS_BALL):
        self.name = name
        self.offset = offset
        self.ball = (self.start[0] + offset[0], self.start[1] + offset[1])
        self.target = (self.ball[0] + 20.0, self.ball[1])
        self.script = f"stand {SETTLE}\nstrike {KICK_MODES[mode]} 3\nstand 8\n"

    def done(self, samples):
        return ball_at_rest_after_kick(samples, self.t0(samples), self.ball)

    def figures(self, samples):
        t0 = self.t0(samples)
        at_request = next(s for s in samples if s.time >= t0)
        ball = at_request.ball[:2] if at_request.ball else self.ball
        result = kick_figures(samples, t0, ball, (ball[0] + 20.0, ball[1]))
        touched = first_touch(samples, t0, ball)
        result["contact_time"] = touched - t0 if touched is not None else None
        result.update(ball_from_right_foot(samples, t0, (ball[0] + 20.0, ball[1])))
        if at_request.torso is not None:
            torso = at_request.torso
            heading = math.radians(torso.heading)
            dx, dy = ball[0] - torso.x, ball[1] - torso.y
            result["ball_forward"] = math.cos(heading) * dx + math.sin(heading) * dy
            result["ball_left"] = -math.sin(heading) * dx + math.cos(heading) * dy
        return result


def strike(name):
    """The strike drill of a name "strike_MODE" or "strike_MODE@FORWARD:LEFT" (the ball's offset in m)."""
    base, _, offset = name.partition("@")
    mode = base.partition("_")[2]
    if not base.startswith("strike_") or mode not in KICK_MODES:
        return None
    if not offset:
        return Strike(name, mode)
    try:
        forward, left = (float(v) for v in offset.split(":"))
    except ValueError:
        return None
    return Strike(name, mode, (forward, left))


class GetUp(Drill):
    """Thrown onto its back, belly or a side by a motion of its own (the monitor can only set a robot
    upright), the robot gets up; timed from lying still to standing still."""

    start = (-5.0, 0.0, 0.0)
    seconds = SETTLE + 5.0 + 20.0

    def __init__(self, direction, name):
        self.name = name
        self.script = f"stand {SETTLE}\nfall {direction} 5\nstand 20\n"

    def figures(self, samples):
        result = figures.get_up(samples, self.t0(samples))
        result["standing_at_end"] = not figures.is_down(figures.with_torso(samples)[-1].torso)
        return result

    def done(self, samples):
        # Standing still for a second after the get-up: a later fall would be none of the get-up's.
        stood = figures.get_up(samples, self.t0(samples))["stood_at"]
        return stood is not None and samples[-1].time > stood + 1.0


class WalkThenFall(Drill):
    """Thrown onto its belly while walking, the robot gets up and walks on."""

    name = "walkfall"
    walk_before = 3.0  # s
    script = f"stand {SETTLE}\nwalk 1 0 0 3\nfall forward 5\nwalk 1 0 0 15\n"
    seconds = SETTLE + 3.0 + 5.0 + 15.0

    def figures(self, samples):
        since = self.t0(samples) + self.walk_before
        return figures.get_up(samples, since, walking_on=True)


DRILLS = {d.name: d for d in [WalkStraight(), Course(), FarCourse(), StopAndGo(), TurnOnTheSpot(), Arc(), Hunt(), Jitter(), Hold(),
                              Dribble(),
                              Kick("kick", MATCH_KICK), Kick("kick_right", "right"), Kick("kick_left", "left"),
                              Strike("strike", MATCH_KICK),
                              GetUp("backward", "getup_back"), GetUp("forward", "getup_belly"),
                              GetUp("left", "getup_left"), GetUp("right", "getup_right"), WalkThenFall()]}


def drill(name):
    """The drill of a name: one of DRILLS, or a strike drill with its mode and ball offset; None if none."""
    return DRILLS.get(name) or strike(name) or replay(name)


def _rate(values):
    values = [bool(v) for v in values]
    return sum(values) / len(values) if values else None


def _numbers(rows, key):
    return [r[key] for r in rows if r.get(key) is not None]


def summary(name, rows):
    """The figures of one drill and one type over its trials, with the issue's targets beside them."""
    if not rows:
        return {}
    result = {"trials": len(rows)}
    if name in ("walk", "course", "far", "dribble", "arc", "hunt", "jitter") or name.startswith("replay"):
        speeds = _numbers(rows, "speed")
        result["speed_median"] = statistics.median(speeds) if speeds else None
        result["speed_min"] = min(speeds) if speeds else None
    if name in ("course", "far"):
        keys = []
        for row in rows:
            keys += [k for k in row if (k.startswith("leg") or k.startswith("arrive")) and k not in keys]
        for key in keys:
            seconds = _numbers(rows, key)
            result[key + "_median"] = statistics.median(seconds) if seconds else None
    if name in ("turn", "arc", "hunt", "jitter") or name.startswith("replay"):
        rates = _numbers(rows, "turn_rate")
        result["turn_rate_median"] = statistics.median(rates) if rates else None
    if name == "hold":
        for key in ("path", "still", "off"):
            values = _numbers(rows, key)
            result[key + "_median"] = statistics.median(values) if values else None
    if name == "stop":
        errors = _numbers(rows, "stop_error")
        result["stopped_rate"] = _rate(r["stopped"] for r in rows)
        result["stop_error_median"] = statistics.median(errors) if errors else None
    if name.startswith("kick") or name.startswith("strike"):
        distances = _numbers(rows, "distance")
        errors = _numbers(rows, "direction_error")
        result["distance_median"] = statistics.median(distances)
        result["distance_min"] = min(distances)
        result["direction_error_median"] = statistics.median(errors) if errors else None
        result["direction_error_max"] = max(errors) if errors else None
        result["kicked_rate"] = _rate(r["kicked"] for r in rows)
        result["far_rate"] = _rate(d >= FAR_KICK for d in distances)
    if name.startswith("strike"):
        times = _numbers(rows, "contact_time")
        result["contact_time_median"] = statistics.median(times) if times else None
    if name.startswith("kick"):
        times = _numbers(rows, "touch_time")
        result["touch_time_median"] = statistics.median(times) if times else None
        nudges = _numbers(rows, "nudge")
        result["nudged_rate"] = _rate(n >= BALL_MOVED for n in nudges)
    if name.startswith("getup") or name == "walkfall":
        times = _numbers(rows, "time")
        result["first_attempt_rate"] = _rate(r["first_attempt"] for r in rows)
        result["time_median"] = statistics.median(times) if times else None
        result["time_max"] = max(times) if times else None
    if "falls" in rows[0]:
        result["falls"] = sum(r["falls"] for r in rows)
    return result
