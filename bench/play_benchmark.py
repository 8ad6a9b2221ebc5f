#!/usr/bin/env python3
"""Play benchmark on the real server: kestro3d against a passive team, then against itself.

Starts rcssserver3d on free loopback ports, eleven kestro3d players on the left and eleven robots
that only stand still on the right, puts the game into play on (again after each goal and after
the passive side's set plays, which nobody takes), follows the match through the monitor port and
prints falls, self-collision fouls, walking speed, get-up times and goals, and how the match was
played: robots frozen off the field, players standing still, kicks in open play, own set plays and
charging fouls (bench/play_figures.py). A second match of kestro3d against kestro3d prints the same
figures, as many times as asked, and a table sets the figures of every match side by side. A match
plays both halves: the right side kicks off the second at 300 s of game time, and play on that the 600 s of
a match do not hold is cut short there. The path of the ball and of every player, with the falls marked, is
drawn into an SVG per match.

    bench/play_benchmark.py [--seconds 300] [--self-seconds 90] [--self-matches 1] [--out FOLDER]
                            [--no-verdict] [--candidate KEY=VALUE ...] [--baseline PROGRAM]

It builds build/release's kestro3d first (KESTRO_JOBS=N limits the build's jobs; --binary plays another), keeps a run folder (build/matches/
<date-time>-benchmark, or --out) with each match's players' output and logs, server log, monitor stream,
figures, picture and replay page, and ends with a verdict against the targets: exit status 1 when one is
missed or a match stopped early (--no-verdict only prints the figures).

--candidate measures configuration keys beside the shipped ones in the same run: a second match against the
passive team plays them, and in the match against itself the right side plays them. --baseline measures
another kestro3d program (a build of the change's parent) beside this one in the same way, for changes that
no key switches.

Full matches hold /tmp/kestro-realserver.lock so that they never overlap.
"""

import argparse
import math
import os
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, 'tools', 'match'))
sys.path.insert(0, os.path.join(ROOT, 'tools', 'replay'))

from falls import DOWN_HEIGHT, DOWN_TILT, DOWN_TIME, FallTracker  # noqa: E402
import play_figures  # noqa: E402
from match_runner import Match, MatchAborted, TeamSetup  # noqa: E402
from server import WHERE_TO_GET, find_server, full_match_lock  # noqa: E402
from set_plays import GOAL_RESTARTS, PASSIVE_RIGHT_RESTARTS  # noqa: E402
from page import write_page  # noqa: E402
from recorder import ReplayRecorder, StreamFile  # noqa: E402
from verdict import Verdict  # noqa: E402

# Robot type of each uniform number (the scene command of the agent).
OUR_TYPES = {1: 0, 3: 0, 2: 1, 6: 1, 7: 1, 8: 1, 9: 1, 10: 1, 11: 1, 4: 4, 5: 4}
PLAY_ON = 'PlayOn'
UP_TIME = 0.5  # s a robot must stay up to count as upright again
CHASE_MIN_DISTANCE = 1.0  # m from the ball; closer, the chaser is placing itself, not walking
SPEED_WINDOW = 0.5  # s over which a walking speed is measured
TELEPORT_SPEED = 2.0  # m/s: faster than any walk; the server moved the robot


class Frame:
    """One monitor sample of play on: game time, score, ball and every torso as (x, y, z, up, forward, heading)."""

    def __init__(self, state):
        self.time = state.game_time
        self.ball = state.ball
        self.robots = {('L' if side == 'left' else 'R', unum): (pose.x, pose.y, pose.z, pose.up, pose.forward,
                                                                   pose.heading)
                       for (side, unum), pose in state.torsos.items()}


class Recorder(FallTracker):
    """Keeps every sample of play on beside the falls, counts play-on time and the goals within it."""

    def __init__(self):
        super().__init__()
        self.frames = []  # (s of play on, Frame)
        self.play_on_time = 0.0  # s
        self.goal_times = []  # (s of play on, scoring side 0 left 1 right)
        self.play_on_spans = []  # [first, last] game time in s of each stretch of play on
        self.mode = None
        self.mode_changed = False
        self._last_time = None
        self._score = {'left': 0, 'right': 0}

    def on_sample(self, state):
        super().on_sample(state)
        self.mode_changed = state.play_mode != self.mode
        if self.mode_changed:
            self.mode = state.play_mode
        if state.play_mode == PLAY_ON and self._last_time is not None and state.game_time > self._last_time:
            self.play_on_time += state.game_time - self._last_time
        self._last_time = state.game_time
        for index, side in enumerate(('left', 'right')):
            if state.score[side] > self._score[side]:
                self.goal_times.append((self.play_on_time, index))
            self._score[side] = state.score[side]
        if state.play_mode == PLAY_ON:
            if self.mode_changed or not self.play_on_spans:
                self.play_on_spans.append([state.game_time, state.game_time])
            self.play_on_spans[-1][1] = state.game_time
            self.frames.append((self.play_on_time, Frame(state)))

    @property
    def score(self):
        return self._score['left'], self._score['right']


def play_match(binary, seconds, passive, log, folder, left_settings=None, right_settings=None, left_binary=None,
               right_binary=None):
    """Plays until `seconds` of play on have passed, keeping the match's files and its replay page in folder;
    each side's kestro3d players take its settings (configuration path -> value) and play its program (binary
    without one). Returns the recorder, the figures and why the match ended early."""
    install = find_server()
    if install is None:
        sys.exit(WHERE_TO_GET)
    recorder = Recorder()
    right = TeamSetup('Passive', False) if passive else TeamSetup('Kestro3B', True, right_settings, right_binary)
    restarts = PASSIVE_RIGHT_RESTARTS if passive else GOAL_RESTARTS
    aborted = None

    os.makedirs(folder, exist_ok=True)
    replay = ReplayRecorder()
    stream = StreamFile(os.path.join(folder, 'monitor.txt.gz'))
    with full_match_lock(log=log), Match(install, binary, TeamSetup('Kestro3D', True, left_settings, left_binary), right, log=log,
                                         folder=folder, observers=[replay], record=stream, restarts=restarts) as match:
        match.falls = recorder
        try:
            match.start()
            match.kick_off('Left')
            # At half time the right side kicks off the second half; the match ends at 600 s of game time,
            # so that more play on than it holds is cut short there.
            match.play_on_for(seconds)
        except MatchAborted as reason:
            aborted = reason
        figures = match.figures()
    stream.close()
    # The match runner counts play on only in its own waits, which this loop does not use.
    figures.play_on_time = recorder.play_on_time
    write_page(os.path.join(folder, 'replay.html'), replay.data())
    return recorder, figures, aborted


def robot_series(recorder, key):
    series = []
    for t, frame in recorder.frames:
        robot = frame.robots.get(key)
        if robot is not None:
            series.append((t, robot, frame.ball))
    return series


def is_down(robot):
    z, up = robot[2], robot[3]
    tilt = math.degrees(math.acos(max(-1.0, min(1.0, up))))
    return z < DOWN_HEIGHT or tilt > DOWN_TILT


def falls_and_getups(series):
    """Falls (down for DOWN_TIME) with their place, and per fall the time to upright again and whether
    the robot lay on its back."""
    falls = []
    getups = []
    on_back = False
    down_since = None
    fallen_at = None
    up_since = None
    for t, robot, ball in series:
        if is_down(robot):
            up_since = None
            if down_since is None:
                down_since = t
            if fallen_at is None and t - down_since >= DOWN_TIME:
                fallen_at = down_since
                falls.append((t, robot[0], robot[1], ball))
                on_back = robot[4] > 0.0
        else:
            down_since = None
            if fallen_at is not None:
                if up_since is None:
                    up_since = t
                if t - up_since >= UP_TIME:
                    getups.append((up_since - fallen_at, on_back))
                    fallen_at = None
    return falls, getups


def chase_speed(recorder, team):
    """Distance and time walked by the player of the team nearest to the ball while upright."""
    distance = 0.0
    duration = 0.0
    window = []
    for t, frame in recorder.frames:
        if frame.ball is None:
            continue
        ours = [(math.hypot(r[0] - frame.ball[0], r[1] - frame.ball[1]), key) for key, r in frame.robots.items()
                if key[0] == team]
        if not ours:
            continue
        nearest = min(ours)
        window.append((t, nearest[1], frame.robots[nearest[1]], nearest[0]))
        while window and t - window[0][0] > SPEED_WINDOW:
            start = window.pop(0)
            same = [w for w in window if w[1] == start[1]]
            if len(same) != len(window) or not same:
                continue
            if start[3] < CHASE_MIN_DISTANCE or is_down(start[2]) or any(is_down(w[2]) for w in same):
                continue
            end = same[-1]
            moved = math.hypot(end[2][0] - start[2][0], end[2][1] - start[2][1])
            if end[0] > start[0] and moved / (end[0] - start[0]) < TELEPORT_SPEED:
                distance += moved
                duration += end[0] - start[0]
            window = []
    return distance, duration


def self_collision_fouls(recorder, team_figures):
    """Self-collision fouls of the team that the server gave in play on."""
    spans = recorder.play_on_spans
    return sum(1 for foul in team_figures.fouls if foul.kind == 'self-collision'
               and any(start <= foul.game_time <= end for start, end in spans))


def nearest_robot(recorder, key, when):
    """Distance from the robot to the nearest other robot at the frame closest to the given time."""
    best = None
    for t, frame in recorder.frames:
        if best is None or abs(t - when) < abs(best[0] - when):
            best = (t, frame)
    if best is None or key not in best[1].robots:
        return float('nan')
    me = best[1].robots[key]
    others = [math.hypot(r[0] - me[0], r[1] - me[1]) for k, r in best[1].robots.items() if k != key]
    return min(others) if others else float('nan')


def report(title, recorder, figures, team, types, verbose, verdict, goal_targets):
    """Prints the figures of one side and checks those with a target; goal_targets only against the passive
    side, which never defends."""
    minutes = recorder.play_on_time / 60.0
    print('== %s: %.0f s of play on, score %d:%d' % (title, recorder.play_on_time, *recorder.score))
    all_falls = {}
    by_type = {}
    getup_by_type = {}
    for unum in range(1, 12):
        series = robot_series(recorder, (team, unum))
        falls, getups = falls_and_getups(series)
        all_falls[unum] = falls
        kind = types[unum]
        by_type.setdefault(kind, [0, 0])
        by_type[kind][0] += len(falls)
        by_type[kind][1] += 1
        getup_by_type.setdefault(kind, []).extend(getups)
    total = sum(len(f) for f in all_falls.values())
    if verbose:
        shown = -5.0
        for t, frame in recorder.frames:
            if t - shown >= 5.0 and frame.ball is not None:
                shown = t
                print('  ball at %.0f s of play on: (%.1f, %.1f)' % (t, frame.ball[0], frame.ball[1]))
        for unum, falls in sorted(all_falls.items()):
            for t, x, y, ball in falls:
                near = math.hypot(x - ball[0], y - ball[1]) if ball else float('nan')
                print('  fall of %s%d at %.1f s of play on, at (%.1f, %.1f), %.1f m from the ball, %.1f m from '
                      'the nearest robot' % (team, unum, t, x, y, near,
                                             nearest_robot(recorder, (team, unum), t - DOWN_TIME)))
    fall_rate = total / 11.0 / max(minutes, 1e-9)
    print('falls per player and minute: %.2f (target <= 0.2)' % fall_rate)
    verdict.check(f'{title}: falls per player and minute', '%.2f' % fall_rate, '<= 0.2', fall_rate <= 0.2)
    for kind in sorted(by_type):
        falls, players = by_type[kind]
        print('  type %d: %.2f falls per player and minute (%d falls, %d players)' % (
            kind, falls / players / max(minutes, 1e-9), falls, players))
        for back, name in ((True, 'back'), (False, 'belly')):
            times = [d for d, b in getup_by_type[kind] if b == back]
            if times:
                mean = sum(times) / len(times)
                print('    get-up from the %s: mean %.1f s, max %.1f s, %d times (target <= 3 s)' % (
                    name, mean, max(times), len(times)))
                verdict.check(f'{title}: type {kind} mean get-up from the {name}', '%.1f s' % mean, '<= 3 s',
                              mean <= 3.0)
    side = 'left' if team == 'L' else 'right'
    collisions = self_collision_fouls(recorder, figures.teams[side])
    print('self-collision fouls: %d (target 0)' % collisions)
    verdict.check(f'{title}: self-collision fouls', str(collisions), '0', collisions == 0)
    distance, duration = chase_speed(recorder, team)
    speed = distance / duration if duration > 0 else 0.0
    print('walking speed of the chaser: %.2f m/s over %.0f s (target >= 0.6)' % (speed, duration))
    verdict.check(f'{title}: walking speed of the chaser', '%.2f m/s' % speed, '>= 0.6 m/s', speed >= 0.6)
    scorer = 0 if team == 'L' else 1
    ours = [t for t, by in recorder.goal_times if by == scorer]
    if ours:
        print('goals: %d, first after %.0f s of play on (target <= 45 s, >= 10 in 600 s)' % (
            len(ours), ours[0]))
    else:
        print('goals: 0 (target: first <= 45 s, >= 10 in 600 s)')
    if goal_targets:
        first = '%.0f s of play on' % ours[0] if ours else 'none'
        verdict.check(f'{title}: first goal', first, '<= 45 s of play on', ours and ours[0] <= 45.0)
        wanted = 10.0 * recorder.play_on_time / 600.0  # 10 in 600 s, in proportion for a shorter run
        verdict.check(f'{title}: goals', str(len(ours)), '>= %.1f in %.0f s of play on' % (
            wanted, recorder.play_on_time), len(ours) >= wanted)
    return all_falls


def write_svg(path, recorder, falls_by_team):
    scale = 20.0  # px per m
    margin = 1.0  # m around the field
    width = (30 + 2 * margin) * scale
    height = (20 + 2 * margin) * scale

    def px(x, y):
        return ((x + 15 + margin) * scale, (10 + margin - y) * scale)

    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">' % (width, height),
             '<rect width="100%" height="100%" fill="#3a7d3a"/>']
    x0, y0 = px(-15, 10)
    x1, y1 = px(15, -10)
    lines.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="none" stroke="white"/>' % (
        x0, y0, x1 - x0, y1 - y0))
    cx, cy = px(0, 0)
    lines.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="white"/>' % (cx, y0, cx, y1))
    lines.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="white"/>' % (cx, cy, 2 * scale))
    for gx in (-15, 15):
        a, b = px(gx, 1.05)
        c, d = px(gx + (0.6 if gx > 0 else -0.6), -1.05)
        lines.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="none" stroke="yellow"/>' % (
            min(a, c), b, abs(c - a), d - b))

    def polyline(points, colour, width_px):
        if len(points) < 2:
            return
        text = ' '.join('%.1f,%.1f' % px(x, y) for x, y in points)
        lines.append('<polyline points="%s" fill="none" stroke="%s" stroke-width="%g" stroke-opacity="0.8"/>' % (
            text, colour, width_px))

    step = 10  # frames between drawn points
    keys = sorted({key for _, frame in recorder.frames for key in frame.robots})
    for key in keys:
        points = [(f.robots[key][0], f.robots[key][1]) for i, (_, f) in enumerate(recorder.frames)
                  if i % step == 0 and key in f.robots]
        hue = (key[1] * 32) % 360
        colour = 'hsl(%d,90%%,%d%%)' % (hue, 60 if key[0] == 'L' else 85)
        polyline(points, colour, 1.2)
    ball = [f.ball[:2] for i, (_, f) in enumerate(recorder.frames) if i % step == 0 and f.ball is not None]
    polyline(ball, 'white', 2.5)
    for side, falls in falls_by_team.items():
        for unum, items in falls.items():
            for _, x, y, _ in items:
                fx, fy = px(x, y)
                colour = 'red' if side == 'L' else 'orange'
                lines.append('<path d="M%.1f %.1fl8 8m0 -8l-8 8" stroke="%s" stroke-width="2.5"/>' % (
                    fx - 4, fy - 4, colour))
    lines.append('<text x="8" y="16" fill="white" font-size="13">white: ball; lines: players '
                 '(bright: left, pale: right); crosses: falls</text>')
    lines.append('</svg>')
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')


def check_how_it_played(verdict, who, played, play_on_time):
    """The targets of bench/play_figures.py; the kicks, 20 in a 300 s match, in proportion to the play on."""
    verdict.check(f'{who}: frozen off the field', '%.1f robot-s' % played['frozen'], '0', played['frozen'] == 0)
    wanted = 20.0 * play_on_time / 300.0
    verdict.check(f'{who}: open-play kicks', str(played['open_kicks']), '>= %.1f in %.0f s of play on' % (
        wanted, play_on_time), played['open_kicks'] >= wanted)
    verdict.check(f'{who}: charging fouls', str(played['charging']), '<= 2', played['charging'] <= 2)
    missed = play_figures.set_plays_missed(played['set_plays'])
    verdict.check(f'{who}: own set plays slow or straight out', '%d of %d' % (len(missed), len(played['set_plays'])),
                  '0 (kick-offs within 3 s, the others within 4 s)', not missed)


def build_agent():
    """Configures and builds build/release's kestro3d, so that a fresh clone can run the benchmark."""
    build = os.path.join(ROOT, 'build', 'release')
    os.makedirs(build, exist_ok=True)
    log = os.path.join(build, 'play-benchmark-build.log')
    print('building kestro3d in %s (its output: %s)' % (build, log), flush=True)
    with open(log, 'w') as output:
        for command in (['cmake', '-S', ROOT, '-B', build, '-DCMAKE_BUILD_TYPE=RelWithDebInfo'],
                        ['cmake', '--build', build, '-j', os.environ.get('KESTRO_JOBS') or str(os.cpu_count() or 1),
                         '--target', 'kestro3d']):
            try:
                done = subprocess.run(command, stdout=output, stderr=subprocess.STDOUT).returncode == 0
            except OSError as problem:
                sys.exit('play benchmark: cannot run %s: %s (scripts/setup installs it)' % (command[0], problem))
            if not done:
                sys.exit('play benchmark: the build of kestro3d failed; see %s' % log)
    return os.path.join(build, 'src', 'kestro3d')


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--seconds', type=float, default=300.0, help='play on against the passive team (s)')
    parser.add_argument('--self-seconds', type=float, default=90.0, help='play on against itself (s); 0 skips it')
    parser.add_argument('--self-matches', type=int, default=1, metavar='N',
                        help='matches against itself, each printed apart and in the table per match (1)')
    parser.add_argument('--out', help='the run folder (build/matches/<date-time>-benchmark)')
    parser.add_argument('--binary', help='the agent to play (build/release/src/kestro3d, built first)')
    parser.add_argument('--verbose', action='store_true', help='list every fall')
    parser.add_argument('--candidate', action='append', default=[], metavar='KEY=VALUE',
                        help='a configuration key to measure beside the shipped one (e.g. '
                        'Kestro/Module/WalkingEngine=2): a second match against the passive team plays it, and '
                        'in the match against itself the right side plays it')
    parser.add_argument('--baseline', metavar='PROGRAM',
                        help='another kestro3d program to measure beside this one (e.g. a build of the parent '
                        'commit): a second match against the passive team plays it, and in the match against '
                        'itself the right side plays it')
    parser.add_argument('--no-verdict', action='store_true',
                        help='print the figures without judging them against the targets (exit 0 unless a match '
                        'stopped early)')
    args = parser.parse_args()
    if find_server() is None:
        sys.exit('play benchmark: ' + WHERE_TO_GET)
    if args.binary is None:
        args.binary = build_agent()
    elif not (os.path.isfile(args.binary) and os.access(args.binary, os.X_OK)):
        sys.exit('play benchmark: no kestro3d program at %s' % args.binary)
    if args.baseline is not None and not (os.path.isfile(args.baseline) and os.access(args.baseline, os.X_OK)):
        sys.exit('play benchmark: no baseline kestro3d program at %s' % args.baseline)
    out = args.out or os.path.join(ROOT, 'build', 'matches', time.strftime('%Y%m%d-%H%M%S') + '-benchmark')
    os.makedirs(out, exist_ok=True)

    verdict = Verdict()
    stopped = []
    candidate = dict(setting.split('=', 1) for setting in args.candidate)
    # (folder, title, s of play on, against the passive team, left side's keys, left side's program)
    matches = [('passive', 'kestro3d against a passive team', args.seconds, True, None, None)]
    if candidate:
        matches.append(('passive-candidate', 'kestro3d with %s against a passive team' % ' '.join(args.candidate),
                        args.seconds, True, candidate, None))
    if args.baseline:
        matches.append(('passive-baseline', 'the baseline %s against a passive team' % args.baseline, args.seconds,
                        True, None, args.baseline))
    if args.self_seconds > 0:
        right = [' '.join(args.candidate)] if candidate else []
        right += ['the baseline'] if args.baseline else []
        title = 'kestro3d against itself' + (' with %s on the right' % ' and '.join(right) if right else '')
        for number in range(1, args.self_matches + 1):
            numbered = args.self_matches > 1
            matches.append(('self-%d' % number if numbered else 'self', title + (', match %d' % number if numbered
                                                                                 else ''),
                            args.self_seconds, False, None, None))
    tables = []
    self_goals, self_play_on = 0, 0.0
    for name, title, seconds, passive, left_settings, left_binary in matches:
        folder = os.path.join(out, name)
        recorder, figures, aborted = play_match(args.binary, seconds, passive, print, folder, left_settings,
                                                None if passive else candidate, left_binary,
                                                None if passive else args.baseline)
        falls = {'L': report(title + (', left side' if not passive else ''), recorder, figures, 'L', OUR_TYPES,
                             args.verbose, verdict, passive)}
        if not passive:
            falls['R'] = report(title + ', right side', recorder, figures, 'R', OUR_TYPES, args.verbose, verdict,
                                False)
        played_by_side = play_figures.report(recorder.frames, figures)
        for side, played in played_by_side.items():
            check_how_it_played(verdict, f'{title}, {figures.teams[side].name}', played, recorder.play_on_time)
        tables.append(play_figures.match_table(title, recorder.play_on_time, [
            (figures.teams[side].name, side, goals, played_by_side.get(side))
            for side, goals in zip(('left', 'right'), recorder.score)]))
        if not passive:
            self_goals += sum(recorder.score)
            self_play_on += recorder.play_on_time
        print(figures.table())
        with open(os.path.join(folder, 'figures.txt'), 'w') as kept:
            kept.write(figures.table() + '\n')
        if aborted:
            print('the match stopped early: %s' % aborted)
            stopped.append('%s: %s' % (title, aborted))
        picture = os.path.join(folder, name + '.svg')
        write_svg(picture, recorder, falls)
        print('picture: %s; replay: %s' % (picture, os.path.join(folder, 'replay.html')))
    if self_play_on > 0:
        # 3 goals in three matches of 300 s, in proportion for a shorter run.
        wanted = 3.0 * self_play_on / 900.0
        verdict.check('kestro3d against itself: goals in all', str(self_goals), '>= %.1f in %.0f s of play on' % (
            wanted, self_play_on), self_goals >= wanted)
    print('== the figures per match')
    for lines in tables:
        print('\n'.join(lines))
    print('run folder: ' + out)
    for line in stopped:
        print('stopped early: ' + line)
    if args.no_verdict:
        return 1 if stopped else 0
    for line in verdict.lines():
        print(line)
    return 1 if stopped or verdict.missed() else 0


if __name__ == '__main__':
    sys.exit(main())
