#!/usr/bin/env python3
"""Motion scenes on the real server, one robot on a server of its own: walk straight, turn, get up.

Each trial starts rcssserver3d on free ports, one kestro3d player of the asked robot type (by its uniform
number: 3 type 0, 2 type 1, 4 type 4) with the asked walking and get-up engines, and a monitor client that
places the robot and the ball. Prints one line of figures per trial and their summary.

    bench/motion_scene.py walk --type 1 --walk 2 --trials 3
    bench/motion_scene.py getup --type 0 --getup 1 --trials 5 [--set Type0/OmniWalk/StepTime=0.2 ...]
"""

import argparse
import math
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / 'tools' / 'match'))

from falls import FallTracker  # noqa: E402
from monitor import MonitorClient  # noqa: E402
from server import SimsparkServer, find_server, free_ports  # noqa: E402

UNUM_OF_TYPE = {0: 3, 1: 2, 4: 4}
START_X = -8.0  # m, field frame
MEASURE_FROM = -7.0  # m: the walk is timed from here, once the robot has got going
MEASURE_TO = -1.0  # m
BALL_X = 1.0  # m
POLL = 0.02  # s


def configuration(walk, getup, settings):
    text = (ROOT / 'Configs' / 'configure.xml').read_text()
    text = re.sub(r'<WalkingEngine>\d+</WalkingEngine>', f'<WalkingEngine>{walk}</WalkingEngine>', text, count=1)
    text = re.sub(r'<GetupEngine>\d+</GetupEngine>', f'<GetupEngine>{getup}</GetupEngine>', text, count=1)
    for path, value in settings:
        steps = path.split('/')
        # The last step's element inside the block of the first ones.
        pattern = ''.join(rf'(<{s}>.*?)' for s in steps[:-1]) + rf'(<{steps[-1]}>)[^<]*(</{steps[-1]}>)'
        text, count = re.subn(pattern, lambda m: ''.join(m.groups()[:-2]) + m.group(len(steps)) + value +
                              m.group(len(steps) + 1), text, count=1, flags=re.DOTALL)
        if count != 1:
            raise SystemExit(f'no key {path} in Configs/configure.xml')
    return text


class Scene:
    def __init__(self, robot_type, walk, getup, settings, binary):
        self.unum = UNUM_OF_TYPE[robot_type]
        self.folder = tempfile.TemporaryDirectory(prefix='kestro-scene-')
        agent_port, monitor_port = free_ports(2)
        install = find_server()
        self.server = SimsparkServer(install, Path(self.folder.name) / 'server', agent_port, monitor_port)
        self.server.start()
        work = Path(self.folder.name) / 'agent'
        (work / 'Configs').mkdir(parents=True)
        text = configuration(walk, getup, settings)
        text = re.sub(r'(<server>.*?<port>)\s*\d+\s*(</port>)', rf'\g<1>{agent_port}\g<2>', text, count=1,
                      flags=re.DOTALL)
        (work / 'Configs' / 'configure.xml').write_text(text)
        self.falls = FallTracker()
        self.monitor = MonitorClient(monitor_port, [self.falls])
        self.output = open(work / 'agent.out', 'wb')
        self.agent = subprocess.Popen([binary, '--host=127.0.0.1', '-t=Scene', f'-u={self.unum}'], cwd=work,
                                      stdin=subprocess.DEVNULL, stdout=self.output, stderr=subprocess.STDOUT)
        self.work = work

    def torso(self):
        with self.monitor.lock:
            return self.monitor.state.torsos.get(('left', self.unum)), self.monitor.state.game_time

    def wait_for_robot(self, limit=20.0):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            pose, _ = self.torso()
            if pose is not None:
                return
            time.sleep(0.1)
        raise RuntimeError('the robot did not appear')

    def game_sleep(self, seconds):
        """Game time in play on; wall time before the kick-off, when the game clock stands."""
        _, start = self.torso()
        wall = time.monotonic()
        while True:
            _, now = self.torso()
            if now - start >= seconds or time.monotonic() - wall >= 3 * seconds or self.agent.poll() is not None:
                return
            time.sleep(POLL)

    def place(self, x, y, yaw):
        self.monitor.send(f'(agent (unum {self.unum})(team Left)(move {x} {y} 0.4 {yaw}))')

    def close(self):
        if self.agent.poll() is None:
            self.agent.terminate()
            try:
                self.agent.wait(timeout=2.0)
            except subprocess.TimeoutExpired:
                self.agent.kill()
                self.agent.wait()
        self.output.close()
        self.monitor.close()
        self.server.stop()
        self.folder.cleanup()


def upright(pose):
    return pose is not None and pose.z >= 0.30 and pose.tilt <= 45.0


def walk_trial(scene, limit):
    """Straight walk to a ball 9 m ahead: (speed in m/s over MEASURE_FROM..MEASURE_TO or None, falls)."""
    scene.place(START_X, 0.0, 0.0)
    scene.monitor.send(f'(ball (pos {BALL_X} 0 0.042)(vel 0 0 0))')
    scene.game_sleep(2.0)
    scene.monitor.set_play_mode('PlayOn')
    _, start = scene.torso()
    passed = None
    while True:
        pose, now = scene.torso()
        if now - start > limit or scene.agent.poll() is not None:
            break
        if passed is None and pose.x >= MEASURE_FROM:
            passed = now
        if pose.x >= MEASURE_TO:
            break
        time.sleep(POLL)
    falls = len(scene.falls.players.get(('left', scene.unum)).falls) if scene.falls.players else 0
    pose, now = scene.torso()
    speed = (MEASURE_TO - MEASURE_FROM) / (now - passed) if passed is not None and pose.x >= MEASURE_TO else None
    return speed, falls, pose.x


def getup_trial(scene, from_front, limit):
    """Knocks the robot over with the ball, then times lying still to standing still: (s or None, down)."""
    scene.place(-3.0, 0.0, 0.0)
    scene.monitor.send('(ball (pos 5 5 0.042)(vel 0 0 0))')
    scene.monitor.set_play_mode('PlayOn')
    scene.game_sleep(2.0)
    pose, _ = scene.torso()
    dx = 0.25 if from_front else -0.25
    scene.monitor.send(f'(ball (pos {pose.x + dx} {pose.y} 0.35)(vel {-12 if from_front else 12} 0 0))')
    # Down and still: then the clock runs until it stands upright for 0.5 s.
    deadline = time.monotonic() + 10.0
    lying = None
    while time.monotonic() < deadline:
        pose, now = scene.torso()
        if not upright(pose):
            lying = (now, pose.forward > 0)
            break
        time.sleep(POLL)
    if lying is None:
        return None, 'not down'
    start, on_back = lying
    scene.monitor.send('(ball (pos 5 5 0.042)(vel 0 0 0))')
    up_since = None
    while True:
        pose, now = scene.torso()
        if now - start > limit or scene.agent.poll() is not None:
            return None, 'back' if on_back else 'belly'
        if upright(pose):
            up_since = up_since if up_since is not None else now
            if now - up_since >= 0.5:
                return up_since - start, 'back' if on_back else 'belly'
        else:
            up_since = None
        time.sleep(POLL)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('drill', choices=['walk', 'getup'])
    parser.add_argument('--type', type=int, default=0, choices=sorted(UNUM_OF_TYPE))
    parser.add_argument('--walk', type=int, default=1)
    parser.add_argument('--getup', type=int, default=1)
    parser.add_argument('--trials', type=int, default=3)
    parser.add_argument('--set', action='append', default=[], help='Path/To/Key=value under <Kestro>')
    parser.add_argument('--binary', default=str(ROOT / 'build' / 'release' / 'src' / 'kestro3d'))
    args = parser.parse_args()
    settings = [tuple(s.split('=', 1)) for s in args.set]
    results = []
    for trial in range(args.trials):
        scene = Scene(args.type, args.walk, args.getup, settings, args.binary)
        try:
            scene.wait_for_robot()
            scene.game_sleep(3.0)
            if args.drill == 'walk':
                speed, falls, x = walk_trial(scene, 30.0)
                print(f'type {args.type} walk {args.walk} trial {trial}: speed '
                      f'{"-" if speed is None else f"{speed:.2f}"} m/s, falls {falls}, reached x {x:.2f}', flush=True)
                results.append((speed, falls))
            else:
                for from_front in (True, False):
                    seconds, lying = getup_trial(scene, from_front, 10.0)
                    print(f'type {args.type} getup {args.getup} trial {trial}: {lying}: '
                          f'{"-" if seconds is None else f"{seconds:.2f}"} s', flush=True)
                    results.append((seconds, lying))
        finally:
            scene.close()
    if args.drill == 'walk':
        speeds = [s for s, _ in results if s is not None]
        print(f'SUMMARY type {args.type} walk {args.walk}: trials {len(results)}, finished {len(speeds)}, '
              f'median speed {statistics.median(speeds) if speeds else 0:.2f} m/s, '
              f'falls {sum(f for _, f in results)}')
    else:
        for side in ('back', 'belly'):
            times = [s for s, lying in results if lying == side]
            ok = [s for s in times if s is not None]
            print(f'SUMMARY type {args.type} getup {args.getup} {side}: {len(ok)}/{len(times)} up, '
                  f'median {statistics.median(ok) if ok else 0:.2f} s, longest {max(ok) if ok else 0:.2f} s')


if __name__ == '__main__':
    main()
