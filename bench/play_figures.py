"""Figures of how a match was played, from the play benchmark's record: robots frozen off the field, players
standing still, kicks in open play, set plays and charging fouls.

Every function takes the recorder's frames, a list of (s of play on, frame) in which frame.time is the game
time, frame.ball the ball's (x, y, z) or None and frame.robots maps (team letter, unum) to the torso's
(x, y, z, up, forward, heading): m in the field frame, the z of the up and forward axes, heading in
degrees; or the figures' play-mode changes, (game time, mode, set by us).
"""

import math

FIELD_HALF_LENGTH = 15.0  # m
FIELD_HALF_WIDTH = 10.0  # m
OFF_FIELD_MARGIN = 0.1  # m beyond a line before a torso counts as off the field
STILL_RADIUS = 0.15  # m: a robot that stays this close to where it stood is standing still
FROZEN_TIME = 2.0  # s: standing still off the field for this long counts, all of it, as frozen
# A frozen robot holds its whole pose; one that turns on the spot or gets up stays within STILL_RADIUS too.
FROZEN_TURN = 10.0  # degrees of heading
FROZEN_HEIGHT = 0.05  # m of torso height
STILL_LIMIT = 20.0  # s of play on that a field player may stand still
# Uniform numbers whose role is to hold a place, whatever the play: the goalkeeper, the two guards before the
# own goal and the striker waiting before the other one.
HOLDS_PLACE = (1, 8, 9, 11)
# A kick: the ball's planar speed, over KICK_WINDOW, rises past KICK_SPEED, with a robot within KICK_REACH
# of it just before. On the real server a walk that pushes the ball gives it at most 2.2 m/s, and it rolls 1
# to 2 m; shots left the foot at 5 m/s and rolled 10 m and more. Faster than KICK_MAX_SPEED the server
# placed the ball.
KICK_WINDOW = 0.08  # s
KICK_SPEED = 2.5  # m/s
KICK_GAP = 0.5  # s of play on between two kicks
KICK_MAX_SPEED = 15.0  # m/s
KICK_REACH = 0.5  # m, planar, ball to torso
SET_PLAY_TAKE = 1.0  # s after play on resumes within which a kick is the set play's, not open play's
GAME_TIME_GAP = 0.1  # s: game time that jumps by more between two frames left play on in between
OUT_WINDOW = 4.0  # s after a set play was taken within which the ball going out counts as straight out
SET_PLAY_LIMIT = 4.0  # s to take an own set play
KICK_OFF_LIMIT = 3.0  # s from the kick-off to the first touch, and from there to the next player's
TOUCH_REACH = 0.3  # m, planar, ball to torso: a robot this near the ball plays it
FOLLOW_UP_LIMIT = 15.0  # s after the kick-off's first touch within which the next one is looked for
# s after an own set play's first touch within which a free kick to the other side is the taker's second touch
# (the server gives it once the taker's contacts span 0.1 s).
SECOND_TOUCH_WINDOW = 1.0
FREE_KICK_AGAINST = {'left': 'free_kick_right', 'right': 'free_kick_left'}
OWN_SET_PLAYS = {'left': ('KickIn_Left', 'corner_kick_left', 'goal_kick_left', 'free_kick_left',
                          'direct_free_kick_left'),
                 'right': ('KickIn_Right', 'corner_kick_right', 'goal_kick_right', 'free_kick_right',
                           'direct_free_kick_right')}
KICK_OFFS = {'left': 'KickOff_Left', 'right': 'KickOff_Right'}
OUT_MODES = ('KickIn_', 'corner_kick_', 'goal_kick_')
HALF_ENDS = ('BeforeKickOff', 'GameOver')
TEAM_LETTERS = {'left': 'L', 'right': 'R'}


def off_field(x, y):
    return abs(x) > FIELD_HALF_LENGTH + OFF_FIELD_MARGIN or abs(y) > FIELD_HALF_WIDTH + OFF_FIELD_MARGIN


def still_stretches(frames, key, holds=lambda first, robot: True):
    """(first, last s of play on, x, y) of every stretch in which the robot stayed within STILL_RADIUS of
    where the stretch began and holds(first torso, torso) stayed true."""
    stretches = []
    anchor = None  # (s, torso) where the current stretch began
    last = None
    for t, frame in frames:
        robot = frame.robots.get(key)
        if robot is None:
            continue
        if (anchor is None or math.hypot(robot[0] - anchor[1][0], robot[1] - anchor[1][1]) > STILL_RADIUS
                or not holds(anchor[1], robot)):
            if anchor is not None:
                stretches.append((anchor[0], last, anchor[1][0], anchor[1][1]))
            anchor = (t, robot)
        last = t
    if anchor is not None:
        stretches.append((anchor[0], last, anchor[1][0], anchor[1][1]))
    return stretches


def pose_held(first, robot):
    """Whether the torso still has the heading and height it had in first (records without them hold)."""
    if len(robot) < 6 or len(first) < 6:
        return True
    turned = abs((robot[5] - first[5] + 180.0) % 360.0 - 180.0)
    return turned <= FROZEN_TURN and abs(robot[2] - first[2]) <= FROZEN_HEIGHT


def frozen_off_field(frames, team):
    """Robot-seconds of play on that robots of the team stood frozen off the field, holding their pose for
    FROZEN_TIME or more: turning on the spot or getting up is not frozen."""
    total = 0.0
    for unum in range(1, 12):
        for first, last, x, y in still_stretches(frames, (team, unum), pose_held):
            if last - first >= FROZEN_TIME and off_field(x, y):
                total += last - first
    return total


def longest_still(frames, team):
    """(s, unum, game time it began) of the longest time a field player that does not hold a place stood
    still in play on, and the players that stood still for more than STILL_LIMIT."""
    longest = (0.0, None, None)
    over = set()
    begun = {t: frame.time for t, frame in frames}
    for unum in range(1, 12):
        if unum in HOLDS_PLACE:
            continue
        for first, last, _, _ in still_stretches(frames, (team, unum)):
            if last - first > longest[0]:
                longest = (last - first, unum, begun[first])
            if last - first > STILL_LIMIT:
                over.add(unum)
    return longest, sorted(over)


def kicks(frames):
    """(game time, team letter, open play) of every kick: a sudden speed-up of the ball beside a robot."""
    found = []
    history = []  # (s of play on, game time, ball, robots) of the last KICK_WINDOW
    resumed = None  # s of play on at which the current stretch of play on began
    armed = True  # the ball was slower than a kick at the last sample
    last_kick = None  # s of play on
    for t, frame in frames:
        if frame.ball is None:
            continue
        if history and frame.time - history[-1][1] > GAME_TIME_GAP:
            history = []
        if not history:
            resumed = t
        history.append((t, frame.time, frame.ball, frame.robots))
        while t - history[0][0] > KICK_WINDOW:
            history.pop(0)
        then = history[0]
        if t - then[0] < KICK_WINDOW * 0.5:
            continue
        speed = math.hypot(frame.ball[0] - then[2][0], frame.ball[1] - then[2][1]) / (t - then[0])
        was_armed, armed = armed, speed < KICK_SPEED
        if not was_armed or armed or speed > KICK_MAX_SPEED or (last_kick is not None and t - last_kick < KICK_GAP):
            continue
        last_kick = t
        near = [(math.hypot(r[0] - then[2][0], r[1] - then[2][1]), key[0]) for key, r in then[3].items()]
        near = [n for n in near if n[0] <= KICK_REACH]
        if near:
            found.append((frame.time, min(near)[1], t - resumed > SET_PLAY_TAKE))
    return found


def set_plays(mode_changes, side):
    """(mode, game time, s until the first touch or None, straight out) of every own set play and kick-off
    of the side that the server gave."""
    plays = []
    own = OWN_SET_PLAYS[side] + (KICK_OFFS[side],)
    for index, (time, mode, commanded) in enumerate(mode_changes):
        if mode not in own or commanded:
            continue
        rest = mode_changes[index + 1:]
        # A set play that the end of the half or of the match cut short before its time was up had no chance.
        limit = KICK_OFF_LIMIT if mode.startswith('KickOff') else SET_PLAY_LIMIT
        if rest and rest[0][1] in HALF_ENDS and rest[0][0] - time <= limit:
            continue
        taken = rest[0][0] - time if rest and rest[0][1] == 'PlayOn' else None
        out = False
        if taken is not None and len(rest) > 1:
            out = rest[1][0] - rest[0][0] <= OUT_WINDOW and rest[1][1].startswith(OUT_MODES)
        plays.append((mode, time, taken, out))
    return plays


def kick_off_follow_up(samples, touched, team, limit=None):
    """s from the kick-off's first touch at game time touched until a team-mate of the taker reached the ball,
    or None. samples: (game time, ball (x, y, z) or None, {(team, unum): (x, y, ...)}) in time order; the
    taker is the robot nearest to the ball at the touch. It may not touch the ball again, so the next touch is
    another player's, and an opponent that the pass runs into plays nothing on for the side."""
    taker = None
    for time, ball, robots in samples:
        if time < touched or ball is None or not robots:
            continue
        if limit is not None and time > touched + limit:
            break
        if taker is None:
            taker = min(robots, key=lambda key: math.hypot(robots[key][0] - ball[0], robots[key][1] - ball[1]))
            continue
        if any(key != taker and key[0] == team and math.hypot(r[0] - ball[0], r[1] - ball[1]) <= TOUCH_REACH
               for key, r in robots.items()):
            return time - touched
    return None


def kick_off_follow_ups(frames, mode_changes, side):
    """(game time of the first touch, s until a team-mate of the taker reached the ball or None) of every
    kick-off of the side."""
    samples = [(frame.time, frame.ball, frame.robots) for _, frame in frames]
    follow_ups = []
    for index, (time, mode, _) in enumerate(mode_changes[:-1]):
        touched, next_mode, _ = mode_changes[index + 1]
        if mode == KICK_OFFS[side] and next_mode == 'PlayOn':
            follow_ups.append((touched, kick_off_follow_up(samples, touched, TEAM_LETTERS[side], FOLLOW_UP_LIMIT)))
    return follow_ups


def second_touches(mode_changes, side):
    """(mode, game time) of every own set play and kick-off of the side that the server gave whose first touch
    was followed within SECOND_TOUCH_WINDOW by a free kick to the other side: the taker touched the ball again."""
    own = OWN_SET_PLAYS[side] + (KICK_OFFS[side],)
    found = []
    for index, (time, mode, commanded) in enumerate(mode_changes[:-2]):
        (touched, taken, _), (then, after, _) = mode_changes[index + 1], mode_changes[index + 2]
        if (mode in own and not commanded and taken == 'PlayOn' and after == FREE_KICK_AGAINST[side]
                and then - touched <= SECOND_TOUCH_WINDOW):
            found.append((mode, time))
    return found


def set_play_follow_ups(frames, mode_changes, side):
    """(mode, game time of the first touch, s until a team-mate of the taker reached the ball or None) of every
    own set play of the side other than the kick-offs."""
    samples = [(frame.time, frame.ball, frame.robots) for _, frame in frames]
    follow_ups = []
    for index, (time, mode, commanded) in enumerate(mode_changes[:-1]):
        touched, next_mode, _ = mode_changes[index + 1]
        if mode in OWN_SET_PLAYS[side] and not commanded and next_mode == 'PlayOn':
            follow_ups.append((mode, touched, kick_off_follow_up(samples, touched, TEAM_LETTERS[side],
                                                                 FOLLOW_UP_LIMIT)))
    return follow_ups


def charging_fouls(fouls):
    return sum(1 for foul in fouls if foul.kind == 'charging')


def report(frames, figures, sides=('left', 'right')):
    """Prints the figures of each side that kestro3d played and returns them per side."""
    found = kicks(frames)
    results = {}
    for side in sides:
        team = figures.teams[side]
        if not team.plays_kestro:
            continue
        letter = TEAM_LETTERS[side]
        plays = set_plays(figures.mode_changes, side)
        (still, unum, began), over = longest_still(frames, letter)
        result = {
            'frozen': frozen_off_field(frames, letter),
            'open_kicks': sum(1 for _, by, open_play in found if by == letter and open_play),
            'set_plays': plays,
            'charging': charging_fouls(team.fouls),
            'longest_still': (still, unum, began),
            'still_over_limit': over,
            'second_touches': second_touches(figures.mode_changes, side),
        }
        results[side] = result
        print('%s (%s): frozen off the field %.1f robot-s (target 0); open-play kicks %d (target >= 20); '
              'charging fouls %d (target <= 2)' % (team.name, side, result['frozen'], result['open_kicks'],
                                                   result['charging']))
        print('  longest still: %.1f s%s; still for more than %.0f s: %s' % (
            still, '' if unum is None else ' (player %d from %.1f s)' % (unum, began), STILL_LIMIT,
            ', '.join(str(n) for n in over) or 'nobody'))
        for touched, follow_up in kick_off_follow_ups(frames, figures.mode_changes, side):
            print('  the kick-off touched at %.1f s: %s' % (touched, 'nobody played the ball next' if follow_up is None
                                                            else 'played next %.1f s later%s' % (
                                                                follow_up, '' if follow_up <= KICK_OFF_LIMIT
                                                                else ' (slow)')))
        for play in plays:
            print('  ' + set_play_text(*play))
        for mode, time in result['second_touches']:
            print('  %s at %.1f s: the taker touched the ball again (a free kick to the other side)' % (mode, time))
        for mode, touched, follow_up in set_play_follow_ups(frames, figures.mode_changes, side):
            print('  %s touched at %.1f s: %s' % (mode, touched, 'no team-mate played the ball next' if follow_up is None
                                                  else 'a team-mate played it next %.1f s later' % follow_up))
    return results


def set_play_text(mode, time, taken, out):
    limit = KICK_OFF_LIMIT if mode.startswith('KickOff') else SET_PLAY_LIMIT
    verdict = 'not taken' if taken is None else '%.1f s%s%s' % (
        taken, '' if taken <= limit else ' (slow)', ', straight out' if out else '')
    return '%s at %.1f s: %s' % (mode, time, verdict)


def set_plays_missed(plays):
    """The own set plays not taken within their limit or gone straight out."""
    return [play for play in plays if play[2] is None or play[3]
            or play[2] > (KICK_OFF_LIMIT if play[0].startswith('KickOff') else SET_PLAY_LIMIT)]


def match_table(title, play_on_time, teams):
    """Lines of one match's figures side by side: teams is a list of (team name, side, goals, the report's
    figures of the side or None for a team that kestro3d did not play)."""
    lines = ['%s: %.0f s of play on, %s' % (title, play_on_time, ' : '.join(
        '%s %d' % (name, goals) if index == 0 else '%d %s' % (goals, name)
        for index, (name, _, goals, _) in enumerate(teams)))]

    def row(label, value):
        lines.append('  %-28s' % label + ''.join('%-30s' % ('-' if figures is None else value(figures))
                                                  for _, _, _, figures in teams))

    lines.append('  %-28s' % '' + ''.join('%-30s' % ('%s (%s)' % (name, side)) for name, side, _, _ in teams))
    row('open-play kicks', lambda figures: str(figures['open_kicks']))
    row('frozen off the field', lambda figures: '%.1f robot-s' % figures['frozen'])
    row('charging fouls', lambda figures: str(figures['charging']))
    row('longest still', lambda figures: '%.1f s' % figures['longest_still'][0] + (
        '' if figures['longest_still'][1] is None else ' (player %d)' % figures['longest_still'][1]))
    row('own set plays slow or out', lambda figures: '%d of %d' % (len(set_plays_missed(figures['set_plays'])),
                                                                   len(figures['set_plays'])))
    row('second-touch fouls', lambda figures: str(len(figures.get('second_touches', ()))))
    for name, _, _, figures in teams:
        if figures is not None:
            for play in figures['set_plays']:
                lines.append('    %s %s' % (name, set_play_text(*play)))
    return lines
