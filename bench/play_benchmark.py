#!/usr/bin/env python3
"""Play benchmark on the real server: kestro3d against a passive team, then against itself.

Starts rcssserver3d on free loopback ports, eleven kestro3d players on the left and eleven robots
that only stand still on the right, puts the game into play on (again after each goal and after
the passive side's set plays, which nobody takes), follows the match through the monitor port and
prints falls, self-collision fouls, walking speed, get-up times and goals. A second match of
kestro3d against kestro3d prints the same figures. The path of the ball and of every player, with
the falls marked, is drawn into an SVG per match.

    bench/play_benchmark.py [--seconds 300] [--self-seconds 90] [--out build/play-benchmark]

Full matches hold /tmp/kestro-realserver.lock so that they never overlap.
"""

import argparse
import fcntl
import math
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIMSPARK = os.path.join(os.path.dirname(ROOT), 'shared', 'simspark')
LOCK_FILE = '/tmp/kestro-realserver.lock'

# Robot type of each uniform number (the scene command of the agent).
OUR_TYPES = {1: 0, 3: 0, 2: 1, 6: 1, 7: 1, 8: 1, 9: 1, 10: 1, 11: 1, 4: 4, 5: 4}
# The passive team keeps to the team mix rules (at most 7 of a type, at least 3 types).
PASSIVE_TYPES = {1: 0, 2: 1, 3: 1, 4: 2, 5: 2, 6: 3, 7: 3, 8: 4, 9: 4, 10: 0, 11: 1}
# Beam positions of the passive team in its own half (m, m, degrees).
PASSIVE_BEAM = {1: (-14.5, 0.0), 2: (-12.0, -2.0), 3: (-12.0, 2.0), 4: (-10.0, -5.0), 5: (-10.0, 5.0),
                6: (-8.0, 0.0), 7: (-6.0, -3.0), 8: (-6.0, 3.0), 9: (-3.0, 0.0), 10: (-4.0, -7.0),
                11: (-4.0, 7.0)}

PLAY_ON = 'PlayOn'
FALL_HEIGHT = 0.30  # m, torso height below which a robot counts as down
FALL_TILT = 45.0  # degrees of torso tilt above which a robot counts as down
FALL_TIME = 0.5  # s a robot must stay down for a fall
UP_TIME = 0.5  # s a robot must stay up to count as upright again
CHASE_MIN_DISTANCE = 1.0  # m from the ball; closer, the chaser is placing itself, not walking
SPEED_WINDOW = 0.5  # s over which a walking speed is measured
SELF_COLLISION_GAP = 1.0  # s without contact that separates two self-collision fouls


# ---------------------------------------------------------------- S-expressions and poses

TOKEN = re.compile(r'\(|\)|[^\s()]+')


def parse_sexp(text):
    stack = [[]]
    for token in TOKEN.findall(text):
        if token == '(':
            stack.append([])
        elif token == ')':
            if len(stack) > 1:
                done = stack.pop()
                stack[-1].append(done)
        else:
            stack[-1].append(token)
    return stack[0]


def multiply(a, b):
    """Product of two 4x4 poses stored column by column, as the monitor sends them."""
    r = [0.0] * 16
    for c in range(4):
        b0, b1, b2, b3 = b[4 * c], b[4 * c + 1], b[4 * c + 2], b[4 * c + 3]
        for row in range(4):
            r[4 * c + row] = a[row] * b0 + a[4 + row] * b1 + a[8 + row] * b2 + a[12 + row] * b3
    return r


IDENTITY = [1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0]


class SceneNode:
    """One node of the monitor's scene graph: its local pose, its mesh and its children."""

    __slots__ = ('pose', 'children', 'mesh', 'materials')

    def __init__(self, expression):
        self.pose = None
        self.children = []
        self.mesh = None
        self.materials = []
        for item in expression[1:]:
            if not isinstance(item, list) or not item:
                continue
            if item[0] == 'nd':
                self.children.append(SceneNode(item))
            elif item[0] == 'SLT':
                self.pose = [float(v) for v in item[1:17]]
            elif item[0] == 'load' and len(item) > 1:
                self.mesh = item[1]
            elif item[0] in ('resetMaterials', 'sMat'):
                self.materials = item[1:]

    def update(self, expression):
        """An update lists the same tree with only the poses that changed."""
        index = 0
        for item in expression[1:]:
            if not isinstance(item, list) or not item:
                continue
            if item[0] == 'nd':
                if index < len(self.children):
                    self.children[index].update(item)
                index += 1
            elif item[0] == 'SLT':
                self.pose = [float(v) for v in item[1:17]]


# ---------------------------------------------------------------- monitor client

def read_exactly(sock, n):
    data = b''
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise EOFError
        data += chunk
    return data


def read_message(sock):
    """One message of the server's framing: a 4-byte big-endian length, then the text."""
    size = struct.unpack('>I', read_exactly(sock, 4))[0]
    return read_exactly(sock, size)


class Monitor:
    """Reads the monitor stream: game state, ball and the torso pose of every robot."""

    def __init__(self, port):
        self.sock = socket.create_connection(('127.0.0.1', port))
        self.send_lock = threading.Lock()
        self.state = {}
        self.root = None
        self.tracked = []  # (kind, key, path of nodes from the root to the mesh)
        self.listeners = []
        self.alive = True
        self.thread = threading.Thread(target=self.read_loop, daemon=True)
        self.thread.start()

    def send(self, command):
        data = command.encode()
        with self.send_lock:
            self.sock.sendall(struct.pack('>I', len(data)) + data)

    def close(self):
        self.alive = False
        try:
            self.sock.close()
        except OSError:
            pass

    def read_loop(self):
        try:
            while self.alive:
                self.handle(read_message(self.sock).decode(errors='replace'))
        except (EOFError, OSError):
            self.alive = False

    def handle(self, text):
        top = parse_sexp(text)
        if not top or not isinstance(top[0], list):
            return
        for item in top[0]:
            if isinstance(item, list) and len(item) >= 2:
                self.state[item[0]] = item[1:]
        scene_kind = None
        scene = None
        for i, item in enumerate(top):
            if isinstance(item, list) and item and item[0] in ('RSG', 'RDS') and i + 1 < len(top):
                scene_kind, scene = item[0], top[i + 1]
        if scene is None:
            return
        nodes = [item for item in scene if isinstance(item, list) and item and item[0] == 'nd']
        if scene_kind == 'RSG':
            self.root = SceneNode(['nd'] + nodes)
            self.find_tracked()
        elif self.root is not None:
            self.root.update(['nd'] + nodes)
        else:
            return
        frame = Frame(self)
        for listener in self.listeners:
            listener(frame)

    def find_tracked(self):
        self.tracked = []
        stack = [(self.root, [])]
        while stack:
            node, path = stack.pop()
            path = path + [node]
            if node.mesh == 'models/soccerball.obj':
                self.tracked.append(('ball', None, path))
            elif node.mesh is not None and node.mesh.startswith('models/naobody'):
                side = None
                unum = None
                for material in node.materials:
                    if material == 'matLeft':
                        side = 'L'
                    elif material == 'matRight':
                        side = 'R'
                    elif material.startswith('matNum') and material[6:].isdigit():
                        unum = int(material[6:])
                if side and unum:
                    self.tracked.append(('robot', (side, unum), path))
            for child in node.children:
                stack.append((child, path))

    def names(self):
        modes = self.state.get('play_modes', [])
        return modes

    def time(self):
        try:
            return float(self.state.get('time', ['0'])[0])
        except ValueError:
            return 0.0


class Frame:
    """One monitor message: time, play mode, score, ball position and torso poses."""

    def __init__(self, monitor):
        self.time = monitor.time()
        modes = monitor.names()
        try:
            mode = int(monitor.state.get('play_mode', ['0'])[0])
        except ValueError:
            mode = -1
        self.mode = modes[mode] if 0 <= mode < len(modes) else 'unknown'
        self.score = (int(monitor.state.get('score_left', ['0'])[0]), int(monitor.state.get('score_right', ['0'])[0]))
        self.ball = None
        self.robots = {}
        for kind, key, path in monitor.tracked:
            pose = IDENTITY
            for node in path:
                if node.pose is not None:
                    pose = multiply(pose, node.pose)
            if kind == 'ball':
                self.ball = (pose[12], pose[13], pose[14])
            else:
                # The torso mesh's second column is the robot's up axis, its third the forward axis.
                self.robots[key] = (pose[12], pose[13], pose[14], pose[6], pose[10])


# ---------------------------------------------------------------- processes

def free_port_pair():
    """Two free ports next to each other for the agent and the monitor side of one server."""
    while True:
        with socket.socket() as probe:
            probe.bind(('127.0.0.1', 0))
            port = probe.getsockname()[1]
        if port >= 65000:
            continue
        try:
            for p in (port, port + 1):
                with socket.socket() as s:
                    s.bind(('127.0.0.1', p))
            return port, port + 1
        except OSError:
            continue


class Server:
    def __init__(self, folder):
        self.folder = folder
        self.agent_port, self.monitor_port = free_port_pair()
        self.env = dict(os.environ, SIMSPARK_HOME=os.path.join(folder, 'server-home'),
                        SIMSPARK_PIDFILE=os.path.join(folder, 'server.pid'),
                        SIMSPARK_LOG=os.path.join(folder, 'server.log'))

    def start(self):
        result = subprocess.run([os.path.join(SIMSPARK, 'start'), '--agent-port', str(self.agent_port),
                                 '--server-port', str(self.monitor_port)], env=self.env,
                                capture_output=True, text=True)
        if result.returncode != 0:
            raise RuntimeError('server did not start: ' + result.stdout + result.stderr)

    def stop(self):
        subprocess.run([os.path.join(SIMSPARK, 'stop'), '--pidfile', self.env['SIMSPARK_PIDFILE']],
                       env=self.env, capture_output=True)

    def log(self):
        try:
            with open(self.env['SIMSPARK_LOG'], errors='replace') as f:
                return f.read()
        except OSError:
            return ''


def agent_folder(folder, port):
    """A working folder with the shipped configuration pointed at this server."""
    os.makedirs(os.path.join(folder, 'Configs'), exist_ok=True)
    os.makedirs(os.path.join(folder, 'Logs'), exist_ok=True)
    with open(os.path.join(ROOT, 'Configs', 'configure.xml')) as f:
        config = f.read()
    config = re.sub(r'<port>\s*\d+\s*</port>', '<port>%d</port>' % port, config, count=1)
    config = re.sub(r'<MainLog>[^<]*</MainLog>', '<MainLog>0</MainLog>', config)
    with open(os.path.join(folder, 'Configs', 'configure.xml'), 'w') as f:
        f.write(config)
    return folder


def start_team(binary, folder, team):
    processes = []
    for unum in range(1, 12):
        out = open(os.path.join(folder, '%s-%d.out' % (team, unum)), 'w')
        processes.append(subprocess.Popen([binary, '--host=127.0.0.1', '-t=' + team, '-u=%d' % unum], cwd=folder,
                                          stdout=out, stderr=subprocess.STDOUT))
        # The server registers one agent at a time.
        time.sleep(0.3)
    return processes


def stop_processes(processes):
    for p in processes:
        if p.poll() is None:
            p.terminate()
    for p in processes:
        try:
            p.wait(3)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()


class PassiveRobot:
    """A robot that beams to its place and then only stands still (it never sends a joint command)."""

    def __init__(self, port, unum, team):
        self.sock = socket.create_connection(('127.0.0.1', port))
        self.unum = unum
        self.send('(scene rsg/agent/nao/nao_hetero.rsg %d)' % PASSIVE_TYPES[unum])
        self.read()
        self.send('(init (unum %d)(teamname %s))' % (unum, team))
        self.read()
        x, y = PASSIVE_BEAM[unum]
        self.send('(beam %g %g 0)' % (x, y))
        self.thread = threading.Thread(target=self.drain, daemon=True)
        self.thread.start()

    def send(self, text):
        data = text.encode()
        self.sock.sendall(struct.pack('>I', len(data)) + data)

    def read(self):
        return read_message(self.sock)

    def drain(self):
        try:
            while True:
                self.read()
        except (EOFError, OSError):
            pass

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


# ---------------------------------------------------------------- the match and its figures

class Recorder:
    """Keeps every frame of play on and puts the game back into play on when nobody would."""

    def __init__(self, monitor, restart_modes):
        self.monitor = monitor
        self.restart_modes = restart_modes
        self.frames = []
        self.lock = threading.Lock()
        self.mode = None
        self.mode_since = time.monotonic()
        self.goal_times = []  # (s of play on, score, scoring side 0 left 1 right)
        self.play_on_time = 0.0
        self.last_time = None
        self.last_score = (0, 0)
        monitor.listeners.append(self.on_frame)

    def on_frame(self, frame):
        with self.lock:
            if frame.mode != self.mode:
                self.mode = frame.mode
                self.mode_since = time.monotonic()
            if frame.mode == PLAY_ON and self.last_time is not None and frame.time >= self.last_time:
                self.play_on_time += frame.time - self.last_time
            self.last_time = frame.time
            if frame.score != self.last_score:
                for side in (0, 1):
                    if frame.score[side] > self.last_score[side]:
                        self.goal_times.append((self.play_on_time, frame.score, side))
                self.last_score = frame.score
            if frame.mode == PLAY_ON:
                self.frames.append((self.play_on_time, frame))

    def tick(self):
        with self.lock:
            mode = self.mode
            waited = time.monotonic() - self.mode_since
        for prefix, delay in self.restart_modes:
            if mode is not None and mode.startswith(prefix) and waited > delay:
                self.monitor.send('(playMode PlayOn)')
                with self.lock:
                    self.mode_since = time.monotonic()
                break


def play_match(binary, folder, seconds, passive):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    server = Server(folder)
    processes = []
    passive_robots = []
    monitor = None
    with open(LOCK_FILE, 'w') as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            server.start()
            monitor = Monitor(server.monitor_port)
            work = agent_folder(folder, server.agent_port)
            processes += start_team(binary, work, 'Kestro3D')
            if passive:
                for unum in range(1, 12):
                    passive_robots.append(PassiveRobot(server.agent_port, unum, 'Passive'))
                    time.sleep(0.2)
                # Goals, and set plays of the passive side, which it never takes.
                restart = [('Goal_', 3.0), ('KickOff_Right', 1.0), ('KickIn_Right', 2.0),
                           ('corner_kick_right', 2.0), ('goal_kick_right', 2.0), ('free_kick_right', 2.0),
                           ('direct_free_kick_right', 2.0), ('offside_right', 2.0)]
            else:
                processes += start_team(binary, work, 'Kestro3B')
                restart = [('Goal_', 3.0)]
            time.sleep(4.0)
            recorder = Recorder(monitor, restart)
            monitor.send('(kickOff Left)')
            deadline = time.monotonic() + seconds * 3 + 120
            while recorder.play_on_time < seconds and monitor.alive and time.monotonic() < deadline:
                recorder.tick()
                time.sleep(0.05)
        finally:
            if monitor is not None:
                monitor.close()
            for robot in passive_robots:
                robot.close()
            stop_processes(processes)
            server.stop()
    return recorder, server.log()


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
    return z < FALL_HEIGHT or tilt > FALL_TILT


def falls_and_getups(series):
    """Falls (down for FALL_TIME) with their place, and per fall the time to upright again and whether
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
            if fallen_at is None and t - down_since >= FALL_TIME:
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
            distance += math.hypot(end[2][0] - start[2][0], end[2][1] - start[2][1])
            duration += end[0] - start[0]
            window = []
    return distance, duration


def self_collision_fouls(log, team_index, start_time):
    last = {}
    fouls = 0
    for match in re.finditer(r'ANALYSECOLLISIONS: Collision GTime ([\d.]+) Team (\d) Pl (\d+)', log):
        t = float(match.group(1))
        if int(match.group(2)) != team_index or t < start_time:
            continue
        unum = int(match.group(3))
        if unum not in last or t - last[unum] > SELF_COLLISION_GAP:
            fouls += 1
        last[unum] = t
    return fouls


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


def report(title, recorder, log, team, types, verbose):
    minutes = recorder.play_on_time / 60.0
    print('== %s: %.0f s of play on, score %d:%d' % (title, recorder.play_on_time, *recorder.last_score))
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
                                             nearest_robot(recorder, (team, unum), t - FALL_TIME)))
    print('falls per player and minute: %.2f (target <= 0.2)' % (total / 11.0 / max(minutes, 1e-9)))
    for kind in sorted(by_type):
        falls, players = by_type[kind]
        print('  type %d: %.2f falls per player and minute (%d falls, %d players)' % (
            kind, falls / players / max(minutes, 1e-9), falls, players))
        for back, name in ((True, 'back'), (False, 'belly')):
            times = [d for d, b in getup_by_type[kind] if b == back]
            if times:
                print('    get-up from the %s: mean %.1f s, max %.1f s, %d times (target <= 3 s)' % (
                    name, sum(times) / len(times), max(times), len(times)))
    first_play_on = recorder.frames[0][1].time if recorder.frames else 0.0
    team_index = 1 if team == 'L' else 2
    print('self-collision fouls: %d (target 0)' % self_collision_fouls(log, team_index, first_play_on))
    distance, duration = chase_speed(recorder, team)
    print('walking speed of the chaser: %.2f m/s over %.0f s (target >= 0.6)' % (
        distance / duration if duration > 0 else 0.0, duration))
    side = 0 if team == 'L' else 1
    ours = [t for t, score, scorer in recorder.goal_times if scorer == side]
    if ours:
        print('goals: %d, first after %.0f s of play on (target <= 45 s, >= 3 in 300 s)' % (
            len(ours), ours[0]))
    else:
        print('goals: 0 (target: first <= 45 s, >= 3 in 300 s)')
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--seconds', type=float, default=300.0, help='play on against the passive team (s)')
    parser.add_argument('--self-seconds', type=float, default=90.0, help='play on against itself (s); 0 skips it')
    parser.add_argument('--out', default=os.path.join(ROOT, 'build', 'play-benchmark'), help='output folder')
    parser.add_argument('--binary', default=os.path.join(ROOT, 'build', 'release', 'src', 'kestro3d'))
    parser.add_argument('--verbose', action='store_true', help='list every fall')
    args = parser.parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.exit('no agent at %s; build it first (cmake --build build/release --target kestro3d)' % args.binary)
    os.makedirs(args.out, exist_ok=True)

    recorder, log = play_match(args.binary, os.path.join(args.out, 'passive'), args.seconds, True)
    falls = report('kestro3d against a passive team', recorder, log, 'L', OUR_TYPES, args.verbose)
    picture = os.path.join(args.out, 'passive.svg')
    write_svg(picture, recorder, {'L': falls})
    print('picture: ' + picture)

    if args.self_seconds > 0:
        recorder, log = play_match(args.binary, os.path.join(args.out, 'self'), args.self_seconds, False)
        left = report('kestro3d against itself, left side', recorder, log, 'L', OUR_TYPES, args.verbose)
        right = report('kestro3d against itself, right side', recorder, log, 'R', OUR_TYPES, args.verbose)
        picture = os.path.join(args.out, 'self.svg')
        write_svg(picture, recorder, {'L': left, 'R': right})
        print('picture: ' + picture)


if __name__ == '__main__':
    main()
