"""The ball's and every player's torso pose, read from the monitor's scene graph (full state and updates)."""

import math
import re

NODE = re.compile(r"\(nd")
TOKEN = re.compile(r"\(nd|\(|\)")
TEAM = re.compile(r"\bmat(Left|Right)\b")
UNUM = re.compile(r"\bmatNum(\d+)\b")
SIDES = {"Left": "left", "Right": "right"}
FOOT = re.compile(r"models/([lr])foot")


def multiply(a, b):
    """a * b for column-major 4x4 matrices (16 floats each)."""
    return [sum(a[k * 4 + row] * b[col * 4 + k] for k in range(4)) for col in range(4) for row in range(4)]


class TorsoPose:
    """A torso's position (m, field frame: x towards the right goal, z up), the z of its up axis (cos of tilt),
    the z of its forward axis (above 0 when a lying robot faces up, on its back) and the heading of that axis
    (degrees from +x, counter-clockwise)."""

    __slots__ = ("x", "y", "z", "up", "forward", "heading")

    def __init__(self, world):
        self.x, self.y, self.z = world[12], world[13], world[14]
        self.up = world[10]
        self.forward = world[6]
        self.heading = math.degrees(math.atan2(world[5], world[4]))

    @property
    def tilt(self):
        return math.degrees(math.acos(max(-1.0, min(1.0, self.up))))  # degrees from upright


class SceneGraph:
    """Tracks the transform nodes of the ball and of the torsos, found in the last full state."""

    def __init__(self, feet=False):
        self.track_feet = feet  # the feet too (a trace of one robot), not only the torsos
        self.node_count = None
        self.ball_chain = None  # node indices from the scene root down to the ball's transform
        self.torso_chains = {}  # (side, unum) -> node indices down to the torso's transform
        self.foot_chains = {}  # (side, unum, "l" or "r") -> node indices down to the foot mesh's frame
        self._transforms = {}  # node index -> 16 floats of its last local transform

    def read_full(self, scene):
        """Reads the node tree of a full state (the text after "(RSG 0 1)")."""
        parents, owns, starts = [], [], []
        stack = []
        for token in TOKEN.finditer(scene):
            kind = token.group()
            if kind == "(nd":
                node = len(parents)
                parent = next((entry for entry in reversed(stack) if entry is not None), None)
                if parent is not None and owns[parent] is None:
                    owns[parent] = token.start()
                parents.append(parent)
                owns.append(None)
                starts.append(token.end())
                stack.append(node)
            elif kind == "(":
                stack.append(None)
            elif stack:
                node = stack.pop()
                if node is not None and owns[node] is None:
                    owns[node] = token.start()
        own_text = [scene[starts[i]:owns[i] if owns[i] is not None else len(scene)] for i in range(len(parents))]

        def chain(node):
            nodes = []
            while node is not None:
                nodes.append(node)
                node = parents[node]
            return nodes[::-1]

        self.node_count = len(parents)
        self.ball_chain = None
        self.torso_chains = {}
        self.foot_chains = {}
        self._transforms = {}
        robot = None  # the robot whose body parts follow its torso in the tree
        for node, text in enumerate(own_text):
            if "models/soccerball" in text and parents[node] is not None:
                self.ball_chain = chain(parents[node])
            elif "models/naobody" in text:
                # The body mesh hangs below a fixed rotation that hangs below the torso's transform.
                rotation = parents[node]
                torso = parents[rotation] if rotation is not None else None
                team, unum = TEAM.search(text), UNUM.search(text)
                robot = None
                if torso is not None and team and unum:
                    robot = (SIDES[team.group(1)], int(unum.group(1)))
                    self.torso_chains[robot] = chain(torso)
            elif self.track_feet and robot is not None and FOOT.search(text) and parents[node] is not None:
                self.foot_chains[robot + (FOOT.search(text).group(1),)] = chain(parents[node])
        for nodes in [self.ball_chain or []] + list(self.torso_chains.values()) + list(self.foot_chains.values()):
            for node in nodes:
                self._transforms[node] = self._parse_transform(own_text[node])

    def read_update(self, scene):
        """Reads an update (the text after "(RDS 0 1)"); False when it does not fit the known tree."""
        if self.node_count is None:
            return False
        count = 0
        for count, match in enumerate(NODE.finditer(scene), start=1):
            node = count - 1
            if node in self._transforms:
                transform = self._parse_transform(scene[match.end():match.end() + 400])
                if transform is not None:
                    self._transforms[node] = transform
        return count == self.node_count

    def ball(self):
        world = self._world(self.ball_chain)
        return None if world is None else (world[12], world[13], world[14])

    def torsos(self):
        poses = {}
        for key, nodes in self.torso_chains.items():
            world = self._world(nodes)
            if world is not None:
                poses[key] = TorsoPose(world)
        return poses

    def feet(self):
        """(side, unum) -> {"l": (x, y, z), "r": (x, y, z)}: the centres of the feet (m, field frame)."""
        feet = {}
        for (side, unum, foot), nodes in self.foot_chains.items():
            world = self._world(nodes)
            if world is not None:
                feet.setdefault((side, unum), {})[foot] = (world[12], world[13], world[14])
        return feet

    def _world(self, nodes):
        if not nodes:
            return None
        world = None
        for node in nodes:
            local = self._transforms.get(node)
            if local is None:
                continue
            world = local if world is None else multiply(world, local)
        return world

    @staticmethod
    def _parse_transform(text):
        """The 16 numbers of the "(SLT ...)" that opens a node's own text, or None."""
        head = text.lstrip()
        if head.startswith("TRF"):
            head = head[3:].lstrip()
        if not head.startswith("(SLT "):
            return None
        values = head[5:head.find(")")].split()
        if len(values) != 16:
            return None
        try:
            return [float(v) for v in values]
        except ValueError:
            return None
