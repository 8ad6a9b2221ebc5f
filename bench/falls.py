#!/usr/bin/env python3
"""What each of our robots was doing when it fell, from the replay page of a play-benchmark match.

Reads a match folder's replay.html (bench/play_benchmark.py writes one per match) and, where the players
kept a behaviour log, their "Kick asked at game time" lines. For every fall in play on it prints the robot's
type, the time, and the second before it toppled: its speed and turn rate, its distance to the ball, the nearest other
robot, whether it had kicked, and a cause: one of

    kick      it asked for a kick, or the ball left its feet, within KICK_WINDOW before the fall
    duel      another robot was within DUEL_DISTANCE, or one lying within DOWN_NEIGHBOUR
    getup     it had stood up again less than GETUP_WINDOW before
    at ball   within AT_BALL of the ball (lining up, dribbling)
    turn      turning faster than TURN_RATE while walking slower than SLOW
    walk      anything else

checked in that order. A table per type and cause follows, and per type the falls per player and minute.

Then the get-ups: per fall the time from going down to standing up again (as the play benchmark counts it)
and, from the players' standard output where get-up engine 2 played, every sequence it began in that time
(back, belly or side) with the acceleration and gyro rate it read then; a table per type and first sequence
gives the get-ups, their mean and longest time and how many needed more than one attempt.

    bench/falls.py MATCH_FOLDER [MATCH_FOLDER ...] [--side left|right|both] [--list]
"""

import argparse
import json
import math
import os
import re
import sys
from collections import defaultdict

# Robot type of each uniform number (the scene command of the agent; as bench/play_benchmark.py plays them).
OUR_TYPES = {1: 0, 3: 0, 2: 1, 6: 1, 7: 1, 8: 1, 9: 1, 10: 1, 11: 1, 4: 4, 5: 4}
PLAY_ON = 'PlayOn'
DOWN_TIME = 0.5  # s down before it counts as a fall (tools/match/falls.py)
UP_TIME = 0.5  # s up before a robot counts as standing again
BEFORE = 1.0  # s over which speed and turn rate are taken
TOPPLE = 0.4  # s before it counts as down that a falling robot already topples
KICK_WINDOW = 2.0  # s from a kick to a fall that the kick caused
KICK_SPEED = 1.0  # m/s of the ball, starting near the robot: it kicked
KICK_REACH = 0.35  # m from the robot's torso to a ball that it kicked
DUEL_DISTANCE = 0.6  # m to another robot
DOWN_NEIGHBOUR = 0.9  # m to a robot lying or falling beside it: the two met
GETUP_WINDOW = 2.0  # s since standing up again
AT_BALL = 0.5  # m
TURN_RATE = 30.0  # degrees per second
SLOW = 0.1  # m/s
CAUSES = ('kick', 'duel', 'getup', 'at ball', 'turn', 'walk')
KICK_ASKED = re.compile(r'Kick asked at game time ([0-9.]+)')
GETUP_BEGUN = re.compile(r'TimedGetup: (back|belly|side) at game time ([-0-9.e]+), acceleration (\S+) (\S+) (\S+) '
                         r'm/s\^2, gyro (\S+) deg/s')
GETUP_EARLY = 0.5  # s before a robot counts as down in which a get-up that began belongs to that fall


def read_replay(folder):
    """The replay data of a match folder: modes, teams and frames [t, mode, score, score, bx, by, robots]."""
    text = open(os.path.join(folder, 'replay.html'), encoding='utf-8').read()
    start = text.find('{"modes"')
    if start < 0:
        raise ValueError('%s/replay.html holds no replay data' % folder)
    data, _ = json.JSONDecoder().raw_decode(text[start:])
    return data


def robots_of(frame):
    """(side index, unum) -> (x, y, heading in degrees, fallen) of one frame."""
    flat = frame[6]
    return {(flat[i], flat[i + 1]): (flat[i + 2], flat[i + 3], flat[i + 4], flat[i + 5])
            for i in range(0, len(flat), 6)}


def kick_requests(folder, team):
    """unum -> game times at which the player logged a kick request (empty without a behaviour log)."""
    found = defaultdict(list)
    logs = os.path.join(folder, team, 'Logs')
    if not os.path.isdir(logs):
        return found
    for name in os.listdir(logs):
        match = re.match(r'BehaviorControlLog%s_(\d+)\.log$' % re.escape(team), name)
        if not match:
            continue
        with open(os.path.join(logs, name), errors='replace') as log:
            for line in log:
                asked = KICK_ASKED.search(line)
                if asked:
                    found[int(match.group(1))].append(float(asked.group(1)))
    return found


def getup_starts(folder, team):
    """unum -> [(game time, sequence, (ax, ay, az) in m/s^2, gyro rate in deg/s)] of every get-up sequence a
    player began, from its standard output (empty where none was kept)."""
    found = defaultdict(list)
    folder = os.path.join(folder, team)
    if not os.path.isdir(folder):
        return found
    for name in os.listdir(folder):
        match = re.match(r'%s-(\d+)\.out$' % re.escape(team), name)
        if not match:
            continue
        with open(os.path.join(folder, name), errors='replace') as out:
            for line in out:
                begun = GETUP_BEGUN.search(line)
                if begun:
                    try:
                        numbers = [float(v) for v in begun.group(2, 3, 4, 5, 6)]
                    except ValueError:
                        continue
                    found[int(match.group(1))].append((numbers[0], begun.group(1), tuple(numbers[1:4]), numbers[4]))
    return found


def getups_of(track, falls_found, starts):
    """Per fall of one robot: (game time down, s to standing up again or None, the sequences begun in it)."""
    samples = track.samples
    result = []
    for down, up in falls_found:
        t_down = samples[down][0]
        t_up = samples[up][0] if up is not None else None
        begun = [s for s in starts if s[0] >= t_down - GETUP_EARLY and (t_up is None or s[0] <= t_up)]
        result.append((t_down, None if t_up is None else t_up - t_down, begun))
    return result


def attempts(begun):
    """How many get-ups off the back or the belly began in one fall (a roll off a side is none)."""
    return sum(1 for s in begun if s[1] != 'side')


def angle_step(a, b):
    return (b - a + 180.0) % 360.0 - 180.0


class Track:
    """One robot's samples in play on: (t, x, y, heading, fallen, ball x, ball y, others)."""

    def __init__(self):
        self.samples = []

    def falls(self):
        """(index where the robot went down, index where it counted as up again or None)."""
        found = []
        down_at = None
        up_at = None
        fallen = False
        for i, s in enumerate(self.samples):
            if s[4]:
                up_at = None
                if down_at is None:
                    down_at = i
                if not fallen and s[0] - self.samples[down_at][0] >= DOWN_TIME:
                    fallen = True
                    found.append([down_at, None])
            else:
                down_at = None
                if fallen:
                    if up_at is None:
                        up_at = i
                    if s[0] - self.samples[up_at][0] >= UP_TIME:
                        found[-1][1] = up_at
                        fallen = False
        return found

    def window(self, end, seconds):
        t_end = self.samples[end][0]
        first = end
        while first > 0 and t_end - self.samples[first - 1][0] <= seconds:
            first -= 1
        return self.samples[first:end + 1]


def ball_kicked_by(track, start, end):
    """Game time at which the ball left this robot's feet at KICK_SPEED within samples start..end, or None."""
    samples = track.samples
    for i in range(max(start, 1), end + 1):
        a, b = samples[i - 1], samples[i]
        dt = b[0] - a[0]
        if dt <= 0 or dt > 0.3:
            continue
        speed = math.hypot(b[5] - a[5], b[6] - a[6]) / dt
        near = math.hypot(a[5] - a[1], a[6] - a[2])
        if speed >= KICK_SPEED and near <= KICK_REACH:
            return a[0]
    return None


def describe(track, down, up_again, asked):
    """The figures of one fall and its cause."""
    samples = track.samples
    fall = samples[down]
    # The robot topples for a while before it counts as down: speed and turn are taken before that.
    last = down
    while last > 0 and fall[0] - samples[last][0] < TOPPLE:
        last -= 1
    before = track.window(last, BEFORE)
    first, end = before[0], before[-1]
    span = end[0] - first[0]
    speed = math.hypot(end[1] - first[1], end[2] - first[2]) / span if span > 0 else 0.0
    turned = sum(abs(angle_step(a[3], b[3])) for a, b in zip(before, before[1:]))
    turn = turned / span if span > 0 else 0.0
    ball = math.hypot(fall[5] - fall[1], fall[6] - fall[2])
    nearest = min(((math.hypot(o[0] - fall[1], o[1] - fall[2]), o[2], o[3]) for o in fall[7]),
                  default=(math.inf, 0, None))
    kick_window = track.window(down, KICK_WINDOW)
    first_index = down - len(kick_window) + 1
    kicked = ball_kicked_by(track, first_index, down)
    asked_before = [t for t in asked if 0.0 <= fall[0] - t <= KICK_WINDOW + 1.5]
    last_up = up_again
    if asked_before or kicked is not None:
        cause = 'kick'
    elif nearest[0] <= DUEL_DISTANCE or (nearest[0] <= DOWN_NEIGHBOUR and nearest[1]):
        cause = 'duel'
    elif last_up is not None and fall[0] - last_up <= GETUP_WINDOW:
        cause = 'getup'
    elif ball <= AT_BALL:
        cause = 'at ball'
    elif turn >= TURN_RATE and speed < SLOW:
        cause = 'turn'
    else:
        cause = 'walk'
    return {'t': fall[0], 'speed': speed, 'turn': turn, 'ball': ball, 'nearest': nearest[0],
            'nearest_down': bool(nearest[1]), 'nearest_who': nearest[2], 'kicked': kicked, 'asked': asked_before, 'cause': cause}


def tracks_of(data, side):
    """(side, unum) -> Track of every robot of the side index in play on, and the s of play on."""
    modes = data['modes']
    tracks = defaultdict(Track)
    play_on = 0.0
    last = None
    for frame in data['frames']:
        mode = modes[frame[1]] if 0 <= frame[1] < len(modes) else None
        if mode == PLAY_ON and last is not None and last[1] == frame[1] and frame[0] > last[0]:
            play_on += frame[0] - last[0]
        last = frame
        if mode != PLAY_ON:
            continue
        robots = robots_of(frame)
        for key, (x, y, heading, fallen) in robots.items():
            if key[0] != side:
                continue
            others = [(r[0], r[1], r[3], k) for k, r in robots.items() if k != key]
            tracks[key].samples.append((frame[0], x, y, heading, fallen, frame[4], frame[5], others))
    return tracks, play_on


def analyse(folder, side):
    """(falls: list of dicts with unum, type and get-up, s of play on, team name) of one side of one match."""
    data = read_replay(folder)
    team = team_of(data, side)
    found, play_on = analyse_data(data, side, kick_requests(folder, team), getup_starts(folder, team))
    return found, play_on, team


def team_of(data, side):
    return data['teams'].get(('left', 'right')[side], ('left', 'right')[side])


def analyse_data(data, side, asked, starts=None):
    """(falls, s of play on) of one side in replay data; asked: unum -> game times of kick requests; starts:
    unum -> the get-up sequences begun (getup_starts)."""
    team = team_of(data, side)
    tracks, play_on = tracks_of(data, side)
    found = []
    for (_, unum), track in sorted(tracks.items()):
        last_up = None
        falls_found = track.falls()
        getups = getups_of(track, falls_found, (starts or {}).get(unum, []))
        for (down, up), (_, getup_time, begun) in zip(falls_found, getups):
            item = describe(track, down, last_up, asked.get(unum, []))
            item.update(unum=unum, type=OUR_TYPES.get(unum, -1), team=team, getup_time=getup_time, begun=begun)
            found.append(item)
            last_up = track.samples[up][0] if up is not None else None
    return found, play_on


def getup_table(found):
    """Rows (type, first sequence, get-ups, mean s, longest s, with a second attempt) of the falls whose robot
    stood up again, by type and the first sequence begun ('-' where none was seen)."""
    groups = defaultdict(list)
    for item in found:
        if item['getup_time'] is None:
            continue
        first = item['begun'][0][1] if item['begun'] else '-'
        groups[(item['type'], first)].append(item)
    rows = []
    for (kind, first), items in sorted(groups.items()):
        times = [i['getup_time'] for i in items]
        rows.append((kind, first, len(items), sum(times) / len(times), max(times),
                     sum(1 for i in items if attempts(i['begun']) > 1)))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('folders', nargs='+', help='match folders (each with a replay.html)')
    parser.add_argument('--side', choices=('left', 'right', 'both'), default='left')
    parser.add_argument('--list', action='store_true', help='print every fall')
    args = parser.parse_args()
    sides = (0, 1) if args.side == 'both' else ((0,) if args.side == 'left' else (1,))
    table = defaultdict(lambda: defaultdict(int))
    every = []
    minutes = 0.0
    for folder in args.folders:
        for side in sides:
            try:
                found, play_on, team = analyse(folder, side)
            except (OSError, ValueError) as problem:
                sys.exit('falls: %s' % problem)
            minutes += play_on / 60.0
            print('== %s, %s: %.0f s of play on, %d falls' % (folder, team, play_on, len(found)))
            every += found
            for item in found:
                table[item['type']][item['cause']] += 1
                if args.list:
                    who = item['nearest_who']
                    print('  %5.1f s  %2d (type %d)  %-7s  %.2f m/s  %3.0f deg/s  ball %.2f m  nearest %.2f m (%s)%s%s%s'
                          % (item['t'], item['unum'], item['type'], item['cause'], item['speed'], item['turn'],
                             item['ball'], item['nearest'], '%s%d' % ('LR'[who[0]], who[1]) if who else '-',
                             ' down' if item['nearest_down'] else '',
                             '  kicked at %.1f' % item['kicked'] if item['kicked'] is not None else '',
                             '  asked at %s' % ', '.join('%.1f' % t for t in item['asked']) if item['asked']
                             else ''))
                    up = '%.1f s' % item['getup_time'] if item['getup_time'] is not None else 'not up'
                    print('         up again: %s%s' % (up, ''.join(
                        '; %s at %.2f (acceleration %.1f %.1f %.1f, gyro %.0f deg/s)' % (s[1], s[0], *s[2], s[3])
                        for s in item['begun'])))
    players = defaultdict(int)
    for kind in OUR_TYPES.values():
        players[kind] += 1
    print('type  ' + ''.join('%8s' % c for c in CAUSES) + '   falls per player and minute')
    for kind in sorted(players):
        row = table.get(kind, {})
        total = sum(row.values())
        rate = total / players[kind] / minutes if minutes > 0 else 0.0
        print('%4d  ' % kind + ''.join('%8d' % row.get(c, 0) for c in CAUSES) + '   %.2f' % rate)
    print('get-ups (down to up again): type, first sequence, count, mean s, longest s, with a second attempt')
    for kind, first, count, mean, longest, again in getup_table(every):
        print('%4d  %-5s  %3d  %4.1f  %4.1f  %3d' % (kind, first, count, mean, longest, again))


if __name__ == '__main__':
    main()
