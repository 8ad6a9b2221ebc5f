"""The drills' figures, from the monitor samples of one trial (true poses, field frame, game time)."""

import math

DOWN_TILT = 45.0  # degrees from upright beyond which a torso is down
UPRIGHT_TILT = 20.0  # degrees: standing within this
FALL_TIME = 0.5  # s down before it counts as a fall
STILL_SPEED = 0.05  # m/s: a torso slower than this is still (positions come in millimetres)
STILL_TURN = 10.0  # deg/s: and turning slower than this
STILL_WINDOW = 0.2  # s over which speed and turn are measured
STILL_TIME = 0.3  # s an upright torso must stay still to count as standing still
LIE_TIME = 0.1  # s a torso that is down must stay still to count as lying still: get-ups begin at once
RISEN_HEIGHT = 0.25  # m: a torso this high has risen off the ground (standing: 0.35 to 0.4)
FALLEN_HEIGHT = 0.2  # m: a torso down this low after rising has fallen again (lying: 0.06 to 0.1)
STANDING_HEIGHT = 0.3  # m: an upright torso this high stands; sitting on the ground it is at 0.14
LYING_FORWARD = 0.7  # z of the forward axis: above, on the back; below minus it, on the belly


def is_down(torso):
    return torso.tilt > DOWN_TILT


def lying_side(torso):
    """"back", "belly" or "side" for a torso that is down."""
    if torso.forward > LYING_FORWARD:
        return "back"
    if torso.forward < -LYING_FORWARD:
        return "belly"
    return "side"


def angle_difference(a, b):
    """a - b in degrees, folded into (-180, 180]."""
    d = (a - b) % 360.0
    return d - 360.0 if d > 180.0 else d


def with_torso(samples):
    return [s for s in samples if s.torso is not None]


def falls(samples, since=None):
    """[start, end] game times of each fall (down for FALL_TIME or longer; end None if still down)."""
    result = []
    down_since = None
    for s in with_torso(samples):
        if since is not None and s.time < since:
            continue
        if is_down(s.torso):
            if down_since is None:
                down_since = s.time
            fallen = bool(result) and result[-1][1] is None
            if not fallen and s.time - down_since >= FALL_TIME:
                result.append([down_since, None])
        else:
            if result and result[-1][1] is None:
                result[-1][1] = s.time
            down_since = None
    return result


def still_periods(samples, upright, moving=False):
    """(start, end) of each stretch in which the torso is still, and upright at a standing height (for
    STILL_TIME at least) or down (for LIE_TIME at least). Still: over each STILL_WINDOW it moves slower than STILL_SPEED and, when
    upright, turns slower than STILL_TURN (a torso lying face down or up has no steady heading). With moving,
    the posture alone counts: a robot that walks on once it is up."""
    points = with_torso(samples)
    shortest = STILL_TIME if upright else LIE_TIME
    periods = []
    start = None
    end = None
    ahead = 0
    for i, current in enumerate(points):
        ahead = max(ahead, i)
        while ahead < len(points) and points[ahead].time < current.time + STILL_WINDOW:
            ahead += 1
        if ahead == len(points):
            break
        later = points[ahead]
        span = later.time - current.time
        moved = math.dist((current.torso.x, current.torso.y, current.torso.z),
                          (later.torso.x, later.torso.y, later.torso.z)) / span
        turned = abs(angle_difference(later.torso.heading, current.torso.heading)) / span
        posture = all(p.torso.tilt < UPRIGHT_TILT and p.torso.z > STANDING_HEIGHT if upright
                      else p.torso.tilt > DOWN_TILT for p in (current, later))
        if posture and (moving or (moved < STILL_SPEED and (turned < STILL_TURN or not upright))):
            start = current.time if start is None else start
            end = later.time
        else:
            if start is not None and end - start >= shortest:
                periods.append((start, end))
            start = None
    if start is not None and end - start >= shortest:
        periods.append((start, end))
    return periods


def get_up(samples, since=0.0, walking_on=False):
    """The get-up after the first fall from game time since on: a dict with "side" (where it lay), "time"
    (s from lying still to standing still, or to standing upright when walking_on, None if it never did),
    "attempts" (how often it fell again after rising, plus one), "first_attempt" (stood after the first)
    and "stood_at" (the game time it stood from). A robot that rises before it ever lies still is timed
    from when it came down."""
    points = with_torso(samples)
    landed = next((s.time for s in points if s.time >= since and is_down(s.torso) and s.torso.z < FALLEN_HEIGHT),
                  None)
    if landed is None:
        return {"side": None, "time": None, "attempts": 0, "first_attempt": False, "stood_at": None}
    rose = next((s.time for s in points if s.time > landed and s.torso.z > RISEN_HEIGHT), None)
    lying = [p for p in still_periods(samples, upright=False) if p[0] >= since]
    lay_start = lying[0][0] if lying and (rose is None or lying[0][0] < rose) else landed
    side = next(lying_side(s.torso) for s in points if s.time >= lay_start)
    standing = [p for p in still_periods(samples, upright=True, moving=walking_on) if p[0] > lay_start]
    stood = standing[0][0] if standing else None
    attempts = 1
    risen = False
    for s in points:
        if s.time < lay_start or (stood is not None and s.time >= stood):
            continue
        # Pauses on the ground within one get-up are no new attempt; falling again after rising is, even
        # when the next attempt starts before the robot lies still.
        if s.torso.z > RISEN_HEIGHT:
            risen = True
        elif risen and is_down(s.torso) and s.torso.z < FALLEN_HEIGHT:
            attempts += 1
            risen = False
    return {"side": side, "time": None if stood is None else stood - lay_start, "attempts": attempts,
            "first_attempt": stood is not None and attempts == 1, "stood_at": stood}


def crossing_time(samples, start, distance, since):
    """First game time from since on at which the torso is distance (m) or more from start (x, y); None if
    never. Before since the robot may still be where the server created it."""
    for s in with_torso(samples):
        if s.time >= since and math.dist((s.torso.x, s.torso.y), start) >= distance:
            return s.time
    return None


def ball_crossing_time(samples, start, distance, since):
    """The same for the ball, which the server first puts at the centre."""
    for s in samples:
        if s.time >= since and s.ball is not None and math.dist(s.ball[:2], start) >= distance:
            return s.time
    return None


def turned_angle(samples, since, until):
    """Total of the torso's heading changes (deg, unwrapped, signed) between two game times."""
    total = 0.0
    previous = None
    for s in with_torso(samples):
        if s.time < since or s.time > until or is_down(s.torso):
            continue
        if previous is not None:
            total += angle_difference(s.torso.heading, previous)
        previous = s.torso.heading
    return total


def ball_rest(samples, since):
    """The ball's last position after game time since."""
    after = [s.ball for s in samples if s.time >= since and s.ball is not None]
    return after[-1] if after else None
