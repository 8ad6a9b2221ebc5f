#!/usr/bin/env python3
"""What became of each kick our players asked for in a match on the real server.

    bench/kick_requests.py [--passive 180] [--self 180] [--set KEY=VALUE ...] [--binary PROGRAM] [--out FOLDER]
    bench/kick_requests.py --analyse FOLDER

Plays kestro3d against the passive team and then against itself (either skipped with 0 s), with the
behaviour and action logs of our players on and the monitor tracking every robot's feet. For each kick
request ("Kick asked at game time ..." in a player's behaviour log; asks less than GAP apart are one
request) it prints where the ball truly lay from the torso and the right foot (m, forward and left in the
torso's heading) beside where the agent saw it, how fast the torso moved and turned over the last 0.2 s,
whether the kick engine started (and how it ended), the nearest any foot of the kicker came to the ball in
the next 2.5 s, and how far the ball went in the next 3 s. At the end, per match, the share of requests that
sent the ball 2 m or more, and per side the spells at the ball with an opponent near as the player came: how
many asked for a kick and how soon. --set keys go to the left side only; the right side of the match against itself
plays the shipped configuration. A kept folder is read again with --analyse.
"""

import argparse
import gzip
import json
import math
import os
import re
import statistics
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, 'tools', 'match'))

from match_runner import Match, MatchAborted, TeamSetup  # noqa: E402
from server import WHERE_TO_GET, find_server, full_match_lock  # noqa: E402
from set_plays import GOAL_RESTARTS, PASSIVE_RIGHT_RESTARTS  # noqa: E402

LOGS = {'Kestro/Logger/ActionLog': 1, 'Kestro/Logger/BehaviorControlLog': 1, 'Kestro/Logger/SizeLimitKiB': 1000000}
GAP = 1.6  # s between two asks that count as two requests
BEFORE = 0.2  # s over which the torso's speed and turn are taken
CONTACT_WINDOW = 2.5  # s after the request in which a foot may meet the ball
FLIGHT = 3.0  # s after the request over which the ball's travel is taken
CONTACT_GUESS = 1.2  # s after the request where the ball never moved: about when the pass meets it
SENT = 2.0  # m: a request that moved the ball this far sent it on
STAYED = 0.5  # m
# A spell at the ball: the torso within AT_BALL of it, with breaks of at most SPELL_GAP, for SPELL_LEAST at least;
# pressed when an opponent's torso stood within PRESSED of the ball as the player came.
AT_BALL = 0.35  # m
SPELL_GAP = 0.1  # s
SPELL_LEAST = 0.2  # s
PRESSED = 1.0  # m
TYPES = {1: 0, 3: 0, 2: 1, 6: 1, 7: 1, 8: 1, 9: 1, 10: 1, 11: 1, 4: 4, 5: 4}  # the agent's types by number
NUMBER = r'(-?[\d.]+(?:e-?\d+)?)'
ASKED = re.compile(r'Kick asked at game time ' + NUMBER + r', ball \(' + NUMBER + r', ' + NUMBER + r'\) right foot \('
                   + NUMBER + r', ' + NUMBER + r', ' + NUMBER + r'\)')
STARTS = re.compile(r'Kick starts at game time ' + NUMBER)
ENDS = re.compile(r'(Kick ends: .*|Kick withdraws.*)')


class Sampler:
    """Keeps, per monitor sample of play on, the game time, the ball and every torso (x, y, heading) and foot."""

    def __init__(self):
        self.samples = []

    def on_sample(self, state):
        if state.play_mode != 'PlayOn' or state.ball is None:
            return
        robots = {}
        for (side, unum), pose in state.torsos.items():
            feet = state.feet.get((side, unum), {})
            robots['%s%d' % (side[0].upper(), unum)] = [round(pose.x, 4), round(pose.y, 4), round(pose.heading, 2),
                                                        [round(v, 4) for v in feet.get('l', ())[:2]],
                                                        [round(v, 4) for v in feet.get('r', ())[:2]]]
        self.samples.append([state.game_time, [round(v, 4) for v in state.ball[:2]], robots])


def play(binary, seconds, passive, settings, folder):
    os.makedirs(folder, exist_ok=True)
    sampler = Sampler()
    right = TeamSetup('Passive', False) if passive else TeamSetup('Kestro3B', True, LOGS)
    restarts = PASSIVE_RIGHT_RESTARTS if passive else GOAL_RESTARTS
    with full_match_lock(log=print), Match(find_server(), binary, TeamSetup('Kestro3D', True, {**LOGS, **settings}),
                                           right, log=print, folder=folder, observers=[sampler],
                                           restarts=restarts, feet=True) as match:
        try:
            match.start()
            match.kick_off('Left')
            match.play_on_for(seconds)
        except MatchAborted as reason:
            print('the match stopped early: %s' % reason)
    with gzip.open(os.path.join(folder, 'samples.json.gz'), 'wt') as kept:
        json.dump(sampler.samples, kept)


def player_logs(folder):
    """(team letter, unum) -> (behaviour log lines, action log lines) of every kestro3d player in folder."""
    logs = {}
    for team, letter in (('Kestro3D', 'L'), ('Kestro3B', 'R')):
        where = os.path.join(folder, team, 'Logs')
        if not os.path.isdir(where):
            continue
        for name in os.listdir(where):
            found = re.match(r'(BehaviorControlLog|ActionLog)%s_(\d+)' % team, name)
            if found:
                with open(os.path.join(where, name), errors='replace') as text:
                    entry = logs.setdefault((letter, int(found.group(2))), [[], []])
                    entry[0 if found.group(1) == 'BehaviorControlLog' else 1] = text.read().splitlines()
    return logs


# What the behaviour chose in the cycle of a request, by the log line it writes for it before the ask.
CYCLE = re.compile(r'\. time: ')
CHOICES = (('pass on toward', 'pass on'), ('kick under pressure', 'pressure'), ('I Can Localize', 'shot'),
           ("I Can't Localize", 'shot'))


def grouped_asks(behaviour):
    """[game time, ball seen (x, y), right foot (x, y), last ask's time, the choice in the first ask's cycle]
    of every request."""
    found = []
    choice = '-'
    for line in behaviour:
        if CYCLE.search(line):
            choice = '-'
        for text, name in CHOICES:
            if text in line:
                choice = name
        asked = ASKED.search(line)
        if asked:
            values = [float(v) for v in asked.groups()]
            if not found or values[0] - found[-1][3] >= GAP:
                found.append([values[0], values[1:3], values[3:5], values[0], choice])
            else:
                found[-1][3] = values[0]  # the last ask of the request
    return found


def requests(behaviour):
    """(game time, ball seen (x, y), right foot (x, y)) of the first ask of every request."""
    return [(t, ball, foot) for t, ball, foot, _, _ in grouped_asks(behaviour)]


def request_choices(behaviour):
    """What the behaviour chose for each request: pass on, pressure (a kick out of a duel), shot, or - (a set
    play's kick)."""
    return [choice for *_, choice in grouped_asks(behaviour)]


def kick_events(action):
    """(game time of each kick start, what its engine said next) in order."""
    events = []
    for line in action:
        started = STARTS.search(line)
        if started:
            events.append([float(started.group(1)), 'ran to its end'])
            continue
        ended = ENDS.search(line)
        if ended and events:
            events[-1][1] = ended.group(1)
    return events


def in_heading(x, y, heading, point):
    rad = math.radians(heading)
    dx, dy = point[0] - x, point[1] - y
    return (math.cos(rad) * dx + math.sin(rad) * dy, -math.sin(rad) * dx + math.cos(rad) * dy)


def at(samples, t):
    """Index of the first sample at or after game time t."""
    low, high = 0, len(samples)
    while low < high:
        middle = (low + high) // 2
        if samples[middle][0] < t:
            low = middle + 1
        else:
            high = middle
    return low


def trace_request(samples, key, t, seen, events):
    i = at(samples, t)
    if i >= len(samples) or samples[i][0] - t > 0.1 or key not in samples[i][2]:
        return None
    now, ball, robots = samples[i]
    x, y, heading, left, right = robots[key]
    row = {'t': t, 'key': key, 'at': ball, 'true': in_heading(x, y, heading, ball), 'seen': seen}
    row['from_foot'] = in_heading(x, y, heading, ball) if len(right) < 2 else tuple(
        a - b for a, b in zip(in_heading(x, y, heading, ball), in_heading(x, y, heading, right)))
    j = at(samples, t - BEFORE)
    if key in samples[j][2] and now - samples[j][0] > 0.05:
        bx, by, bheading = samples[j][2][key][:3]
        span = now - samples[j][0]
        row['speed'] = math.hypot(x - bx, y - by) / span
        row['turn'] = (heading - bheading + 180.0) % 360.0 - 180.0
        row['turn'] /= span
    started = [e for e in events if t - 0.05 <= e[0] <= t + 1.0]
    row['start'] = started[0][0] - t if started else None
    row['end'] = started[0][1] if started else ''
    nearest, travel, touched_at = None, 0.0, None
    for sample_time, sample_ball, sample_robots in samples[i:at(samples, t + FLIGHT)]:
        travel = max(travel, math.hypot(sample_ball[0] - ball[0], sample_ball[1] - ball[1]))
        if touched_at is None and travel > 0.05:
            touched_at = sample_time - t
        robot = sample_robots.get(key)
        if robot is not None and sample_time - t <= CONTACT_WINDOW:
            for foot in robot[3:5]:
                if len(foot) == 2:
                    gap = math.hypot(foot[0] - sample_ball[0], foot[1] - sample_ball[1])
                    nearest = gap if nearest is None else min(nearest, gap)
    row.update(nearest_foot=nearest, travel=travel, moved_at=touched_at)
    # Anyone else near the ball at the request: an opponent pressing, a team-mate in the way.
    others = [math.hypot(r[0] - ball[0], r[1] - ball[1]) for k, r in robots.items() if k != key]
    row['other'] = min(others) if others else None
    # The nearest opponent at the request and at the contact (or 1.2 s on): its torso and its nearer foot
    # from the ball, forward and left in the kicker's heading.
    row['opponent'] = opponent_from_ball(robots, key, ball, heading)
    j = at(samples, t + (touched_at if touched_at is not None else CONTACT_GUESS))
    if j < len(samples) and key in samples[j][2]:
        row['opponent_at_contact'] = opponent_from_ball(samples[j][2], key, samples[j][1], samples[j][2][key][2])
    return row


def opponent_from_ball(robots, key, ball, heading):
    """(torso (forward, left), nearer foot (forward, left), torso distance) of the opponent of key nearest the
    ball, in key's heading from the ball; None without one."""
    opponents = [r for k, r in robots.items() if k[0] != key[0]]
    if not opponents:
        return None
    r = min(opponents, key=lambda r: math.hypot(r[0] - ball[0], r[1] - ball[1]))
    rad = math.radians(heading)

    def turned(point):
        dx, dy = point[0] - ball[0], point[1] - ball[1]
        return (math.cos(rad) * dx + math.sin(rad) * dy, -math.sin(rad) * dx + math.cos(rad) * dy)

    feet = [turned(f) for f in r[3:5] if len(f) == 2]
    foot = min(feet, key=lambda f: math.hypot(*f)) if feet else None
    return turned(r[:2]), foot, math.hypot(r[0] - ball[0], r[1] - ball[1])


def pressure_spells(samples, key, request_times):
    """Each spell of the player key within AT_BALL of the ball with an opponent's torso within PRESSED of it as
    it came: [start, end, the opponent's distance then, s from the start to the spell's first request or
    None]."""
    side = key[0]
    spells, start, last, opponent = [], None, None, None
    for t, ball, robots in samples:
        robot = robots.get(key)
        near = robot is not None and math.hypot(robot[0] - ball[0], robot[1] - ball[1]) <= AT_BALL
        if near and start is not None and t - last <= SPELL_GAP:
            last = t
            continue
        if start is not None:
            spells.append([start, last, opponent])
            start = None
        if near:
            others = [math.hypot(r[0] - ball[0], r[1] - ball[1]) for k, r in robots.items() if k[0] != side]
            start, last, opponent = t, t, min(others) if others else None
    if start is not None:
        spells.append([start, last, opponent])
    pressed = []
    for begin, end, opponent in spells:
        if opponent is None or opponent > PRESSED or end - begin < SPELL_LEAST:
            continue
        asked = [r for r in request_times if begin <= r <= end + SPELL_GAP]
        pressed.append([begin, end, opponent, asked[0] - begin if asked else None])
    return pressed


def report_spells(spells_by_side):
    """Per side: the spells at the ball under pressure, how many asked for a kick, and how soon."""
    for letter, spells in sorted(spells_by_side.items()):
        if not spells:
            continue
        waits = [wait for *_, wait in spells if wait is not None]
        lengths = [end - begin for begin, end, _, wait in spells if wait is None]
        print('%s side: %d spells at the ball (%.2f m) with an opponent within %.1f m as it came (a median %.2f m); '
              '%d asked for a kick, the first a median %.2f s after coming (longest %.2f s); the %d without a '
              'request lasted a median %.2f s (longest %.2f s), %.1f s at the ball under pressure in all' % (
                  letter, len(spells), AT_BALL, PRESSED, statistics.median(o for _, _, o, _ in spells), len(waits),
                  statistics.median(waits) if waits else 0, max(waits) if waits else 0, len(lengths),
                  statistics.median(lengths) if lengths else 0, max(lengths) if lengths else 0,
                  sum(end - begin for begin, end, _, _ in spells)))


def analyse(folder, title):
    path = os.path.join(folder, 'samples.json.gz')
    if not os.path.isfile(path):
        return []
    with gzip.open(path, 'rt') as kept:
        samples = json.load(kept)
    rows = []
    spells = {}
    for (letter, unum), (behaviour, action) in sorted(player_logs(folder).items()):
        events = kick_events(action)
        spells.setdefault(letter, []).extend(
            pressure_spells(samples, '%s%d' % (letter, unum), [t for t, _, _ in requests(behaviour)]))
        for (t, seen, _), choice in zip(requests(behaviour), request_choices(behaviour)):
            row = trace_request(samples, '%s%d' % (letter, unum), t, seen, events)
            if row is not None:
                row['type'] = TYPES.get(unum)
                row['choice'] = choice
                rows.append(row)
    rows.sort(key=lambda r: r['t'])
    print('\n%s: %d kick requests' % (title, len(rows)))
    print('%7s %4s %2s %12s %8s %14s %14s %14s %5s %6s %6s %5s %5s %5s  %s' % (
        'time', 'who', 'ty', 'ball at', 'chose', 'ball true', 'ball seen', 'from r. foot', 'm/s', 'deg/s', 'start',
        'foot', 'ball', 'other', 'engine'))
    for r in rows:
        start = '-' if r['start'] is None else '%.2f' % r['start']
        foot = '-' if r['nearest_foot'] is None else '%.2f' % r['nearest_foot']
        print('%7.2f %4s %2s %6.2f,%5.2f %8s %6.3f,%6.3f %6.3f,%6.3f %6.3f,%6.3f %5.2f %6.1f %6s %5s %5.2f %5.2f  %s' % (
            r['t'], r['key'], r['type'], r['at'][0], r['at'][1], r['choice'], r['true'][0], r['true'][1], r['seen'][0], r['seen'][1], r['from_foot'][0],
            r['from_foot'][1], r.get('speed', float('nan')), r.get('turn', float('nan')), start, foot, r['travel'],
            r['other'] if r['other'] is not None else float('nan'), r['end']))
    for letter in sorted({r['key'][0] for r in rows}):
        side = [r for r in rows if r['key'][0] == letter]
        sent = sum(1 for r in side if r['travel'] >= SENT)
        stayed = sum(1 for r in side if r['travel'] < STAYED)
        started = sum(1 for r in side if r['start'] is not None)
        ahead = [r['seen'][0] - r['true'][0] for r in side]
        print('%s side: %d of %d requests sent the ball %.0f m or more, %d moved it under %.1f m; the kick started '
              'in %d; the ball as seen lay a median %.3f m farther ahead than the true ball' % (
                  letter, sent, len(side), SENT, stayed, STAYED, started, statistics.median(ahead) if ahead else 0))
        for name in sorted({name for _, name in CHOICES}) + ['-']:
            chosen = [r for r in side if r['choice'] == name]
            if chosen:
                print('  %s: %d of %d sent the ball %.0f m or more' % (
                    name, sum(1 for r in chosen if r['travel'] >= SENT), len(chosen), SENT))
    report_duels(rows)
    report_spells(spells)
    return rows


def report_duels(rows):
    """Per side, the requests with an opponent's torso within PRESSED of the ball: how soon the ball moved, where
    the opponent stood at the contact, and how many sent the ball SENT or more, by where that opponent stood."""
    for letter in sorted({r['key'][0] for r in rows}):
        duels = [r for r in rows if r['key'][0] == letter and r.get('opponent') and r['opponent'][2] <= PRESSED]
        if not duels:
            continue
        moved = [r['moved_at'] for r in duels if r['moved_at'] is not None]
        print('%s side, %d requests with an opponent within %.1f m of the ball: the ball moved in %d, a median '
              '%.2f s after the request (%.2f to %.2f)' % (
                  letter, len(duels), PRESSED, len(moved), statistics.median(moved) if moved else 0,
                  min(moved) if moved else 0, max(moved) if moved else 0))
        for name, test in (('ahead (within 30 deg of the kick)', lambda a: abs(math.degrees(math.atan2(a[1], a[0]))) <= 30),
                           ('beside or behind', lambda a: abs(math.degrees(math.atan2(a[1], a[0]))) > 30)):
            group = [r for r in duels if r.get('opponent_at_contact') and test(r['opponent_at_contact'][0])]
            if not group:
                continue
            torso = [r['opponent_at_contact'][2] for r in group]
            feet = [math.hypot(*r['opponent_at_contact'][1]) for r in group if r['opponent_at_contact'][1]]
            print('  opponent %s at the contact: %d, torso a median %.2f m from the ball, its nearer foot %.2f m; '
                  '%d sent the ball %.0f m or more' % (
                      name, len(group), statistics.median(torso), statistics.median(feet) if feet else float('nan'),
                      sum(1 for r in group if r['travel'] >= SENT), SENT))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--passive', type=float, default=180.0, help='s of play on against the passive team')
    parser.add_argument('--self', type=float, default=180.0, help='s of play on against itself')
    parser.add_argument('--set', action='append', default=[], metavar='KEY=VALUE', help='a key for the left side')
    parser.add_argument('--binary', default=os.path.join(ROOT, 'build', 'release', 'src', 'kestro3d'))
    parser.add_argument('--out', help='the run folder (build/matches/<date-time>-kicks)')
    parser.add_argument('--analyse', metavar='FOLDER', help='read a kept run folder again')
    args = parser.parse_args()
    matches = (('passive', 'against the passive team'), ('self', 'against itself'))
    if args.analyse:
        for name, title in matches:
            analyse(os.path.join(args.analyse, name), title)
        return
    if find_server() is None:
        sys.exit('kick requests: ' + WHERE_TO_GET)
    settings = dict(setting.split('=', 1) for setting in args.set)
    out = args.out or os.path.join(ROOT, 'build', 'matches', time.strftime('%Y%m%d-%H%M%S') + '-kicks')
    for (name, title), seconds in zip(matches, (args.passive, args.self)):
        if seconds > 0:
            play(args.binary, seconds, name == 'passive', settings, os.path.join(out, name))
            analyse(os.path.join(out, name), title)
    print('kept in %s' % out)


if __name__ == '__main__':
    main()
