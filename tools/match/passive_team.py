"""A passive opponent: robots that stand where they were beamed and answer every perception with zero joint speeds."""

import socket
import threading

from framing import FrameReader, frame, shut

# The robot types that kestro3d picks for the same uniform numbers, so that the team meets the server's type mix.
ROBOT_TYPE = {1: 0, 2: 1, 3: 0, 4: 4, 5: 4, 6: 1, 7: 1, 8: 1, 9: 1, 10: 1, 11: 1}

JOINTS = ["he1", "he2", "lae1", "lae2", "lae3", "lae4", "rae1", "rae2", "rae3", "rae4",
          "lle1", "lle2", "lle3", "lle4", "lle5", "lle6", "rle1", "rle2", "rle3", "rle4", "rle5", "rle6"]
TOE_JOINTS = ["lle7", "rle7"]
# The server creates the robot in the cycle of the scene command and takes the init only after that.
INITS = 2  # first perceptions answered with the init command
# A few beams while the robot is still upright: beaming a robot that lies on the ground again and again
# can make the server's physics abort.
BEAMS = 3  # perceptions after those answered with a beam

# Beam places in the own half (m, own-side frame: own goal at -x), by uniform number.
FORMATION = {1: (-14.0, 0.0), 2: (-11.0, -4.0), 3: (-11.0, 4.0), 4: (-8.0, -7.0), 5: (-8.0, 0.0), 6: (-8.0, 7.0),
             7: (-5.0, -5.0), 8: (-5.0, 5.0), 9: (-3.0, -2.0), 10: (-3.0, 2.0), 11: (-2.0, 6.0)}


def zero_speeds(robot_type):
    joints = JOINTS + (TOE_JOINTS if robot_type == 4 else [])
    return "".join(f"({joint} 0)" for joint in joints)


class PassiveRobot:
    """One robot of the passive team on its own thread."""

    def __init__(self, server_port, team, unum):
        self.unum = unum
        self.perceptions = 0
        self._type = ROBOT_TYPE[unum]
        self._socket = socket.create_connection(("127.0.0.1", server_port))
        self._socket.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self._socket.sendall(frame(f"(scene rsg/agent/nao/nao_hetero.rsg {self._type})"))
        self._init = frame(f"(init (unum {unum})(teamname {team}))" + zero_speeds(self._type))
        self._thread = threading.Thread(target=self._answer, name=f"passive-{unum}", daemon=True)
        self._thread.start()

    def _answer(self):
        x, y = FORMATION[self.unum]
        answer = frame(zero_speeds(self._type))
        beam = frame(f"(beam {x} {y} 0)" + zero_speeds(self._type))
        reader = FrameReader(self._socket)
        while reader.read() is not None:
            self.perceptions += 1
            if self.perceptions <= INITS:
                reply = self._init
            elif self.perceptions <= INITS + BEAMS:
                reply = beam
            else:
                reply = answer
            try:
                self._socket.sendall(reply)
            except OSError:
                return

    def close(self):
        shut(self._socket)
        self._socket.close()
        self._thread.join(timeout=2.0)


class PassiveTeam:
    """N passive robots, uniform numbers 1..N, connected one after another."""

    def __init__(self, server_port, team, count):
        self.team = team
        self.robots = []
        self._server_port = server_port
        self._count = count

    def start_next(self):
        """Connects the next robot; False when all are connected."""
        if len(self.robots) >= self._count:
            return False
        self.robots.append(PassiveRobot(self._server_port, self.team, len(self.robots) + 1))
        return True

    def stop(self):
        """Disconnects every robot; returns no exit statuses, as it runs no processes."""
        for robot in self.robots:
            robot.close()
        self.robots = []
        return {}
