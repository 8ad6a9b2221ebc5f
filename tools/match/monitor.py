"""A monitor client on the server's monitor port: sends trainer commands and follows the match from the stream."""

import re
import socket
import threading

from framing import FrameReader, frame, shut
from scene_graph import SceneGraph

PREDICATE = re.compile(r"\((\w+)((?: [^()]*)?)\)")

# The server's play modes by number, as its initial "play_modes" predicate lists them.
PLAY_MODES = ["BeforeKickOff", "KickOff_Left", "KickOff_Right", "PlayOn", "KickIn_Left", "KickIn_Right",
              "corner_kick_left", "corner_kick_right", "goal_kick_left", "goal_kick_right", "offside_left",
              "offside_right", "GameOver", "Goal_Left", "Goal_Right", "free_kick_left", "free_kick_right",
              "direct_free_kick_left", "direct_free_kick_right", "pass_left", "pass_right"]

FOUL_TYPES = ["crowding", "touching", "illegal defence", "illegal attack", "incapable", "kick-off", "charging",
              "self-collision"]
SIDES = {1: "left", 2: "right"}
FOUL_REPEAT = 0.1  # s of game time between two reports of one foul (the server reports every cycle)
COMMAND_DELAY = 1.0  # s of game time within which the stream shows a play mode that we set


class Foul:
    """One foul as the server's rule item reports it."""

    def __init__(self, game_time, kind, side, unum):
        self.game_time = game_time  # s
        self.last_time = game_time  # s: the server's last report of it
        self.kind = kind
        self.side = side
        self.unum = unum


class MatchState:
    """What the monitor stream has told so far."""

    def __init__(self):
        self.game_time = 0.0  # s
        self.play_mode = None
        self.score = {"left": 0, "right": 0}
        self.team_names = {}
        self.first_goal_time = None  # s of game time
        self.fouls = []
        self.mode_changes = []  # (game time in s, play mode name, set by our own command)
        self.ball = None  # (x, y, z) in m, field frame
        self.torsos = {}  # (side, unum) -> TorsoPose
        self.feet = {}  # (side, unum) -> {"l": (x, y, z), "r": (x, y, z)}, where the stream tracks feet


class MonitorStream:
    """Follows a match from the monitor messages given to take(); observers get on_sample(state) after each.

    It holds no connection, so a recorded stream reads the same way as a live one."""

    def __init__(self, observers=(), feet=False):
        self.state = MatchState()
        self.lock = threading.Lock()
        self.messages = 0
        self._observers = list(observers)
        self._play_modes = list(PLAY_MODES)
        self._scene = SceneGraph(feet)
        self._commanded = []  # (play mode, game time in s) of our own commands, not yet seen in the stream
        self._awaiting_full_state = False
        self._held_fouls = {}  # (side, unum, kind) -> the last Foul of that kind

    def take(self, message):
        """Reads one message; True when the scene no longer fits and a full state should be asked for."""
        full = message.find("(RSG 0 1)")
        update = message.find("(RDS 0 1)") if full < 0 else -1
        scene_at = full if full >= 0 else update
        with self.lock:
            self.messages += 1
            self._take_predicates(message[:scene_at] if scene_at >= 0 else message)
            if full >= 0:
                self._scene.read_full(message[full + 9:])
                self._awaiting_full_state = False
            elif update >= 0 and not self._scene.read_update(message[update + 9:]):
                self._scene.node_count = None
            ask_full_state = self._scene.node_count is None and not self._awaiting_full_state
            self._awaiting_full_state |= ask_full_state
            if scene_at >= 0:
                self.state.ball = self._scene.ball()
                self.state.torsos = self._scene.torsos()
                if self._scene.track_feet:
                    self.state.feet = self._scene.feet()
            for observer in self._observers:
                observer.on_sample(self.state)
        return ask_full_state

    def _take_predicates(self, text):
        state = self.state
        for name, values in PREDICATE.findall(text):
            args = values.split()
            if name == "time" and args:
                state.game_time = float(args[0])
            elif name == "play_modes":
                self._play_modes = args
            elif name == "play_mode" and args:
                number = int(args[0])
                mode = self._play_modes[number] if 0 <= number < len(self._play_modes) else f"mode {number}"
                if mode == state.play_mode:
                    continue  # every full state repeats the play mode
                # A command takes effect within a cycle or two; older ones were overtaken by the server.
                self._commanded = [(m, t) for m, t in self._commanded if state.game_time - t <= COMMAND_DELAY]
                commanded = any(m == mode for m, _ in self._commanded)
                if commanded:
                    self._commanded = [(m, t) for m, t in self._commanded if m != mode]
                state.play_mode = mode
                state.mode_changes.append((state.game_time, mode, commanded))
            elif name in ("score_left", "score_right") and args:
                side = name[6:]
                score = int(args[0])
                if score > state.score[side] and state.first_goal_time is None:
                    state.first_goal_time = state.game_time
                state.score[side] = score
            elif name in ("team_left", "team_right") and args:
                state.team_names[name[5:]] = args[0]
            elif name == "foul" and len(args) == 4:
                self._take_foul(int(args[1]), SIDES.get(int(args[2]), "none"), int(args[3]))

    def _take_foul(self, kind_number, side, unum):
        """Records a foul; the server repeats it every cycle while it holds the player, which counts once."""
        state = self.state
        kind = FOUL_TYPES[kind_number] if 0 <= kind_number < len(FOUL_TYPES) else f"foul type {kind_number}"
        held = self._held_fouls.get((side, unum, kind))
        if held is not None and state.game_time - held.last_time <= FOUL_REPEAT:
            held.last_time = state.game_time
            return
        foul = Foul(state.game_time, kind, side, unum)
        self._held_fouls[(side, unum, kind)] = foul
        state.fouls.append(foul)


class MonitorClient(MonitorStream):
    """Reads the monitor stream of a server on its own thread and sends trainer commands.

    record, when given, gets the text of every message before it is read; feet tracks every robot's feet."""

    def __init__(self, monitor_port, observers=(), host="127.0.0.1", record=None, feet=False):
        super().__init__(observers, feet)
        self._record = record
        self._socket = socket.create_connection((host, monitor_port))
        self.connected = True  # until the server closes the stream
        self._send_lock = threading.Lock()
        self._thread = threading.Thread(target=self._read, name="monitor", daemon=True)
        self._thread.start()

    def send(self, command):
        with self._send_lock:
            self._socket.sendall(frame(command))

    def kick_off(self, side="Left"):
        self.send(f"(kickOff {side})")

    def set_play_mode(self, mode):
        with self.lock:
            self._commanded.append((mode, self.state.game_time))
        self.send(f"(playMode {mode})")

    def request_full_state(self):
        self.send("(reqfullstate)")

    def close(self):
        shut(self._socket)
        self._socket.close()
        self._thread.join(timeout=2.0)

    def _read(self):
        reader = FrameReader(self._socket)
        while (payload := reader.read()) is not None:
            message = payload.decode("ascii", errors="replace")
            if self._record is not None:
                self._record(message)
            if self.take(message):
                self.request_full_state()
        reader.close()
        self.connected = False
