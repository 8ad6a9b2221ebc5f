"""Turns monitor samples into the frames and events of the replay page, live or from a recorded stream."""

import gzip
import sys
import threading
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "match"))

from falls import DOWN_HEIGHT, DOWN_TILT  # noqa: E402
from monitor import PLAY_MODES, MonitorStream  # noqa: E402

SIDES = ("left", "right")
KEEP_EVERY = 2  # monitor messages per kept frame: the server sends one every 0.04 s of game time
UPDATE = "(RDS 0 1)"  # begins the scene part of an update
DIGITS = 2  # decimals of metres and degrees in a frame: a centimetre is finer than the page draws


def read_stream(path):
    """The messages of a recorded monitor stream: one per line, gzip when the name ends in .gz."""
    opener = gzip.open if str(path).endswith(".gz") else open
    with opener(path, "rt", encoding="ascii", errors="replace") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if line:
                yield line


class StreamFile:
    """Writes every monitor message on a line of its own, gzip-compressed, safe to call from the monitor thread.

    A scene update holds every body part's pose, about 64 kB a message, 1.6 MB a second of game time, so
    updates keep only their game state (time, play mode, score, fouls); full states stay whole, and the
    replay page keeps the positions."""

    def __init__(self, path):
        self.path = Path(path)
        self._file = gzip.open(self.path, "wt", encoding="ascii", errors="replace", compresslevel=3)
        self._lock = threading.Lock()

    def __call__(self, message):
        with self._lock:
            if self._file is not None:
                update = message.find(UPDATE)
                kept = message[:update] if update >= 0 else message
                self._file.write(kept.replace("\n", " ") + "\n")

    def close(self):
        with self._lock:
            if self._file is not None:
                self._file.close()
                self._file = None


class ReplayRecorder:
    """A monitor observer that keeps a frame every KEEP_EVERY messages and at every change of mode, score or
    players, and marks goals and fouls.

    A frame is [game time s, play mode index, left score, right score, ball x, ball y, robots], robots a flat
    list of (side 0 left 1 right, unum, x, y, heading in degrees, fallen 0 or 1) in the field frame (m)."""

    def __init__(self):
        self.frames = []
        self.events = []  # {"frame", "t", "kind" goal or foul, "side", "text"}
        self.teams = {}
        self.lock = threading.Lock()
        self._samples = 0
        self._last_key = None
        self._score = {"left": 0, "right": 0}
        self._fouls_seen = 0

    def on_sample(self, state):
        self._samples += 1
        key = (state.play_mode, state.score["left"], state.score["right"], len(state.torsos))
        with self.lock:
            self.teams = dict(state.team_names)
            self._mark_events(state)
            if key == self._last_key and self._samples % KEEP_EVERY:
                return
            self._last_key = key
            self.frames.append(self._frame(state))

    def _mark_events(self, state):
        for side in SIDES:
            if state.score[side] > self._score[side]:
                name = state.team_names.get(side, side)
                self._event(state.game_time, "goal", side,
                            f"goal by {name}: {state.score['left']}:{state.score['right']}")
            self._score[side] = state.score[side]
        for foul in state.fouls[self._fouls_seen:]:
            name = state.team_names.get(foul.side, foul.side)
            self._event(foul.game_time, "foul", foul.side, f"{foul.kind} foul by {name} {foul.unum}")
        self._fouls_seen = len(state.fouls)

    def _event(self, game_time, kind, side, text):
        self.events.append({"frame": len(self.frames), "t": round(game_time, DIGITS), "kind": kind,
                            "side": side, "text": text})

    @staticmethod
    def _frame(state):
        mode = PLAY_MODES.index(state.play_mode) if state.play_mode in PLAY_MODES else -1
        ball = state.ball or (0.0, 0.0, 0.0)
        robots = []
        for (side, unum), pose in sorted(state.torsos.items()):
            fallen = pose.z < DOWN_HEIGHT or pose.tilt > DOWN_TILT
            robots += [SIDES.index(side), unum, round(pose.x, DIGITS), round(pose.y, DIGITS),
                       round(pose.heading, 0), int(fallen)]
        return [round(state.game_time, DIGITS), mode, state.score["left"], state.score["right"],
                round(ball[0], DIGITS), round(ball[1], DIGITS), robots]

    def data(self, first_frame=0, first_event=0):
        """What the page reads: the play mode names, the team names, and the frames and events from the given
        indices on (a live page asks only for what it has not seen)."""
        with self.lock:
            return {"modes": PLAY_MODES, "teams": dict(self.teams), "first": first_frame,
                    "frames": self.frames[first_frame:], "events": self.events[first_event:]}


def record_stream(path):
    """A ReplayRecorder that has read a recorded monitor stream."""
    recorder = ReplayRecorder()
    stream = MonitorStream([recorder])
    for message in read_stream(path):
        stream.take(message)
    return recorder
