"""Figures of one set-play trial from the monitor samples that the set-play drill kept: when the ball was played,
where it went, and where the taker's team-mates stood.

A sample is (game time in s, play mode, ball (x, y, z) or None, {(side, unum): (x, y, z)} of the upright and
lying torsos), all in m in the field frame; our team plays on the left and attacks +x."""

import math
import statistics

from play_figures import kick_off_follow_up

FIELD_HALF_LENGTH = 15.0  # m
FIELD_HALF_WIDTH = 10.0  # m
# The server counts a touch of a kick-in, corner or free kick only this long after the mode began, and
# holds the ball at its place until then.
PAUSE = 1.0  # s
MOVED = 0.05  # m the ball must leave its place to count as played (the goal kick's play on waits longer)
TAKE_LIMIT = 4.0  # s from the mode to the touch
# Later than this the drill gives up on a set play; the server drops the ball after 15 s untouched.
GIVE_UP = 10.0  # s
KICK_OFF_LIMIT = 3.0  # s from the kick-off to its first touch, and from there to the next player's
OUT_WINDOW = 4.0  # s after the touch within which a new set play counts as the ball gone straight out
LIE_WINDOW = 3.0  # s after the touch at which the ball's place and the receivers are read
TOUCH_REACH = 0.3  # m, planar, ball to torso: a robot this near the ball plays it
RECEIVER_RADIUS = 5.0  # m from the ball's place: a team-mate this near is ready to receive it
OUT_MODES = ("KickIn_", "corner_kick_", "goal_kick_", "Goal_")


def planar(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


class TrialFigures:
    """taken: s from the mode to the touch (None: not taken); out: the ball crossed a line within OUT_WINDOW;
    foul: the play ended in a free kick for the other side (the taker's second touch); distance: m the ball
    lay from its place LIE_WINDOW s after the touch (or when it went out); taker: our unum nearest at the
    touch; receiver: m from the nearest other team-mate to the ball at that time; receivers: team-mates within
    RECEIVER_RADIUS of it; next_touch: s from the touch until a team-mate other than the taker reached it."""

    def __init__(self):
        self.taken = None
        self.out = False
        self.foul = False
        self.distance = None
        self.taker = None
        self.receiver = None
        self.receivers = 0
        self.next_touch = None


def trial_figures(samples, mode, spot, start, side="left"):
    """The figures of the set play of mode that began at game time start, with the ball put at spot."""
    figures = TrialFigures()
    after = [s for s in samples if s[0] >= start]
    touch = touch_time(after, mode, spot, start)
    if touch is None or touch - start > GIVE_UP:
        return figures
    figures.taken = touch - start
    at_touch = next(s for s in after if s[0] >= touch)
    ours = {unum: pos for (team, unum), pos in at_touch[3].items() if team == side}
    if ours:
        figures.taker = min(ours, key=lambda unum: planar(ours[unum], spot))
    later = [s for s in after if s[0] > touch]
    ended = next((s for s in later if s[1] != "PlayOn" and s[1] != mode), None)
    if ended is not None and ended[0] - touch <= OUT_WINDOW:
        figures.out = ended[1].startswith(OUT_MODES)
        figures.foul = ended[1].startswith("free_kick_") and not ended[1].endswith(side)
    lie_time = touch + LIE_WINDOW if ended is None else min(touch + LIE_WINDOW, ended[0])
    lie = next((s for s in later if s[0] >= lie_time and s[2] is not None), None)
    if lie is None and later:
        lie = later[-1]
    if lie is not None and lie[2] is not None:
        figures.distance = planar(lie[2], spot)
        mates = [pos for (team, unum), pos in lie[3].items() if team == side and unum != figures.taker]
        if mates:
            near = sorted(planar(pos, lie[2]) for pos in mates)
            figures.receiver = near[0]
            figures.receivers = sum(1 for d in near if d <= RECEIVER_RADIUS)
    figures.next_touch = next_touch(later, figures.taker, side, touch)
    return figures


def touch_time(samples, mode, spot, start):
    """Game time of the set play's touch: when the server turned it into play on, or, at a goal kick, which
    goes on until the ball has left the penalty area, when the ball first left its place after the pause."""
    after = [s for s in samples if s[0] >= start]
    if mode.startswith("goal_kick_"):
        moved = next((s for s in after if s[0] >= start + PAUSE and s[2] is not None and planar(s[2], spot) > MOVED),
                     None)
        return None if moved is None else moved[0]
    play_on = next((s for s in after if s[1] == "PlayOn"), None)
    return None if play_on is None else play_on[0]


def next_touch(later, taker, side, touch):
    for time, _, ball, robots in later:
        if ball is None:
            continue
        for (team, unum), pos in robots.items():
            if team == side and unum != taker and planar(pos, ball) <= TOUCH_REACH:
                return time - touch
    return None


def kick_off_figures(samples, start, side="left"):
    """(s from the kick-off to the first touch or None, s from there to a team-mate's touch or None). An
    opponent that the pass runs into plays nothing on for us: at the circle's edge the passive robots met 2 of
    4 kick-off passes, and counted as the next touch."""
    after = [s for s in samples if s[0] >= start]
    play_on = next((s for s in after if s[1] == "PlayOn"), None)
    if play_on is None:
        return None, None
    touch = play_on[0]
    return touch - start, kick_off_follow_up([(s[0], s[2], s[3]) for s in after], touch, side)


def kick_off_fouled(samples, start, side="left"):
    """True when the kick-off that began at start ended within OUT_WINDOW of its first touch in a free kick for
    the other side: the taker's second touch (a foot still resting on the ball, or a beam landing on it)."""
    after = [s for s in samples if s[0] >= start]
    play_on = next((s for s in after if s[1] == "PlayOn"), None)
    if play_on is None:
        return False
    ended = next((s for s in after if s[0] > play_on[0] and s[1] != "PlayOn"), None)
    return (ended is not None and ended[0] - play_on[0] <= OUT_WINDOW and ended[1].startswith("free_kick_")
            and not ended[1].endswith(side))


def summary(trials):
    """One row of the drill's table from a set play's TrialFigures."""
    taken = [t.taken for t in trials if t.taken is not None]
    distances = [t.distance for t in trials if t.distance is not None]
    receivers = [t.receiver for t in trials if t.receiver is not None]
    count = len(trials)
    return {
        "trials": count,
        "taken": len(taken),
        "median_taken": statistics.median(taken) if taken else None,
        "longest_taken": max(taken) if taken else None,
        "within_limit": sum(1 for t in taken if t <= TAKE_LIMIT) / count if count else 0.0,
        "out": sum(1 for t in trials if t.out) / count if count else 0.0,
        "fouls": sum(1 for t in trials if t.foul),
        "median_distance": statistics.median(distances) if distances else None,
        "median_receiver": statistics.median(receivers) if receivers else None,
        "median_receivers": statistics.median([t.receivers for t in trials if t.taken is not None])
        if taken else None,
        "next_touches": sum(1 for t in trials if t.next_touch is not None),
    }


# Where the taker's time goes, from the monitor alone: the walk until its torso is within NEAR_BALL of the
# ball, the way round the ball until it stands behind the ball on the line the ball then took (within
# BEHIND_ANGLE), the step in until the torso is within AT_BALL (the pass's stance puts the ball 0.2 m ahead),
# and the pass from there to the touch.
NEAR_BALL = 0.75  # m, planar, torso to ball
BEHIND_ANGLE = 25.0  # deg
AT_BALL = 0.3  # m
KICK_LINE_MOVE = 0.3  # m the ball must have gone for its way to tell the kick's line
PHASES = ("walk", "round", "step_in", "pass")


def split_times(samples, spot, start, touch, taker, side="left"):
    """{phase: s} of one taken set play (touch: game time of the touch; taker: our unum), each phase at
    least 0 and together the time from the mode to the touch; None when the ball's way or the taker's path
    cannot be told."""
    ball_after = [s[2] for s in samples if s[0] >= touch + 1.0 and s[2] is not None]
    way = next(((b[0] - spot[0], b[1] - spot[1]) for b in ball_after if planar(b, spot) > KICK_LINE_MOVE), None)
    path = [(s[0], s[3][(side, taker)]) for s in samples if start <= s[0] <= touch and (side, taker) in s[3]]
    if way is None or not path:
        return None
    behind = math.atan2(-way[1], -way[0])

    def first(test, since):
        return next((t for t, pos in path if t >= since and test(pos)), touch)

    def lined_up(pos):
        if planar(pos, spot) > NEAR_BALL:
            return False
        bearing = math.atan2(pos[1] - spot[1], pos[0] - spot[0])
        off = math.degrees(math.atan2(math.sin(bearing - behind), math.cos(bearing - behind)))
        return abs(off) <= BEHIND_ANGLE

    near = first(lambda pos: planar(pos, spot) <= NEAR_BALL, start)
    lined = first(lined_up, near)
    at_ball = first(lambda pos: planar(pos, spot) <= AT_BALL, lined)
    ends = (start, near, lined, at_ball, touch)
    return {phase: ends[i + 1] - ends[i] for i, phase in enumerate(PHASES)}


def split_summary(splits):
    """{phase: median s} over the splits that could be told, with their count under 'count'."""
    told = [s for s in splits if s]
    result = {phase: statistics.median(s[phase] for s in told) if told else None for phase in PHASES}
    result["count"] = len(told)
    return result
