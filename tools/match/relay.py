"""A frame-counting relay between agents and the server: per player, perceptions forwarded and answers sent."""

import re
import socket
import sys
import threading
import time
from collections import Counter

from framing import HEADER, FrameReader, TimedFrameReader, shut
from passive_team import JOINTS
from server import listening_socket

INIT = re.compile(rb"\(init \(unum (\d+)\)\(teamname ([^)\s]+)\)\)")
PLAY_MODE = re.compile(rb"\(pm ([^)\s]+)\)")
SERVER_TIME = re.compile(rb"\(time \(now ([0-9.]+)\)\)")
UNKNOWN = "unknown"  # play mode before the first perception
JOINT_COMMANDS = [f"({joint} ".encode() for joint in JOINTS]
LATE_EXAMPLES = 5  # late answers kept per player for the report
CYCLE = 0.02  # s: the server's cycle
PACE = (0.5 * CYCLE, 1.5 * CYCLE)  # s between two perceptions of a server that keeps its pace
HANDOVER = 0.003  # s after a perception within which a player answers it and the ones held back with it


class LateAnswer:
    """An answer that reached the relay after the next perception had been forwarded."""

    def __init__(self, perception, server_time, forwarded, late, gap, held=0.0, merged=False):
        self.perception = perception  # number of the perception it answers, from 1
        self.server_time = server_time  # s: the simulation time of that perception
        self.forwarded = forwarded  # s since the epoch at which that perception had been forwarded
        self.late = late  # s after the next perception was forwarded
        self.gap = gap  # s between the forwarding of the two perceptions
        self.held = held  # s for which the machine kept the player off a core meanwhile, as witnessed
        # It carries the stamp of the next answer: the two waited unread and the kernel merged them, giving
        # them the stamp of the later, so it may have come sooner.
        self.merged = merged

    @property
    def excused(self):
        """True when the machine held the player at least as long as the answer was late: without that hold
        the player, whose own part then took at most the gap, would have answered in time."""
        return self.held >= self.late


class PlayerLink:
    """One agent's connection, checked against the dialogue that kestro3d holds with the server.

    The agent sends its scene command and its first init before it receives anything; from then on it
    answers every perception with exactly one message, which must reach the relay before the next
    perception has been forwarded. That is judged in the cycles in which the server kept its pace, the
    next perception following within PACE of a cycle: a server (or a relay) that stalled sends late and
    then hands over two perceptions at once, which no agent could answer in time. And the relay cannot
    see when a perception reaches the player: on a busy machine the kernel has held loopback packets back
    until the next one was sent, and the player then answered both within a millisecond. Late answers
    that arrive, together with the answer to the perception that followed them, within HANDOVER after
    that perception was forwarded count as held back, not as late. Answers are matched to perceptions in
    order, as the server takes them, so after a missing answer every later one is a perception behind
    and late. The answers to the first INIT_ANSWERS perceptions repeat the init; every later one drives
    every joint."""

    UNASKED = 2  # the scene command and the first init
    INIT_ANSWERS = 7

    def __init__(self):
        self.unum = None
        self.team = None
        self.frames_from_agent = 0
        self.perceptions = 0
        self.answers = 0
        self.unasked = 0  # answers for which no perception was waiting
        self.answers_without_joints = 0
        self.dialogue_faults = []  # what differed from the connection dialogue, one line each
        self.play_mode = UNKNOWN
        self.perceptions_by_mode = Counter()
        self.answers_by_mode = Counter()
        self.lock = threading.Lock()
        self._forwarded = []  # s since the epoch at which each perception had been forwarded
        self._arrived = []  # s since the epoch at which the answer to each perception arrived
        self._server_times = []  # s of simulation time of each perception
        self._init = None  # the init command of the dialogue

    def unanswered(self):
        """Perceptions forwarded that have no answer yet."""
        with self.lock:
            return max(0, self.perceptions - self.answers)

    def unanswered_by_mode(self):
        """Perceptions minus answers per play mode (answers counted in the mode of the latest perception)."""
        with self.lock:
            return {mode: count - self.answers_by_mode[mode]
                    for mode, count in self.perceptions_by_mode.items()
                    if count > self.answers_by_mode[mode]}

    def on_agent_frame(self, payload, stamp):
        """Takes a message of the agent that reached the relay at stamp (s since the epoch)."""
        with self.lock:
            self.frames_from_agent += 1
            frame = self.frames_from_agent
            if frame == 1:
                if not payload.startswith(b"(scene "):
                    self.dialogue_faults.append(f"the first message was not the scene command: {payload[:60]!r}")
                return
            if frame == 2:
                init = INIT.fullmatch(payload)
                if init:
                    self.unum = int(init.group(1))
                    self.team = init.group(2).decode(errors="replace")
                else:
                    self.dialogue_faults.append(f"the second message was not the init command: {payload[:60]!r}")
                self._init = payload
                return
            self.answers += 1
            self.answers_by_mode[self.play_mode] += 1
            perception = self.answers
            if perception > self.perceptions:
                self.unasked += 1
                return
            self._arrived.append(stamp)
            if perception <= self.INIT_ANSWERS:
                if payload != self._init:
                    self.dialogue_faults.append(f"the answer to perception {perception} was not the init: "
                                                f"{payload[:60]!r}")
            elif not all(joint in payload for joint in JOINT_COMMANDS):
                self.answers_without_joints += 1

    def late_answers(self, held=None, sent_by=None):
        """(every LateAnswer so far, cycles not timed since the server was off its pace, late answers held
        back); taken once the counts have settled, since an answer can be read before the time its next
        perception was forwarded is known, and the other way round. held(start, end) gives the s for which
        the machine kept the player off a core within that window (s since the epoch), if known;
        sent_by(start, end) the time by which the player surely had answered a perception forwarded at
        start, or None: it times an answer whose stamp merged with the next one's."""
        with self.lock:
            forwarded = [when for when in self._forwarded if when is not None]
            arrived = self._arrived
            late, off_pace, held_back = [], 0, 0
            for index in range(min(len(arrived), len(forwarded) - 1)):
                gap = forwarded[index + 1] - forwarded[index]
                merged = index + 1 < len(arrived) and arrived[index + 1] == arrived[index]
                came = arrived[index]
                # Only once the answer before had come: the player's run may otherwise have been for that one.
                if merged and sent_by is not None and (index == 0 or arrived[index - 1] <= forwarded[index]):
                    came = min(came, sent_by(forwarded[index], came) or came)
                if not PACE[0] <= gap <= PACE[1]:
                    off_pace += 1
                elif came > forwarded[index + 1]:
                    if self._held_back(index, forwarded):
                        held_back += 1
                    else:
                        late.append(LateAnswer(index + 1, self._server_times[index], forwarded[index],
                                               came - forwarded[index + 1], gap,
                                               held(forwarded[index], came) if held else 0.0, merged))
            return late, off_pace, held_back

    def _held_back(self, index, forwarded):
        """True when the late answer to perception index (from 0), the answers after it up to the latest
        perception forwarded before it arrived, and the answer to that one all came within HANDOVER after
        that perception was forwarded."""
        arrived = self._arrived
        latest = max(j for j in range(index + 1, len(forwarded)) if forwarded[j] <= arrived[index])
        return latest < len(arrived) and arrived[latest] <= forwarded[latest] + HANDOVER

    @property
    def late(self):
        return len(self.late_answers()[0])

    @property
    def late_examples(self):
        return self.late_answers()[0][:LATE_EXAMPLES]

    @property
    def off_pace(self):
        """Cycles whose answer was not timed, since the server was off its pace."""
        return self.late_answers()[1]

    @property
    def held_back(self):
        """Late answers to perceptions that reached the player only with a later one."""
        return self.late_answers()[2]

    @property
    def longest_latency(self):
        """s from the forwarding of a perception to the arrival of its answer, at most."""
        with self.lock:
            return max((arrived - forwarded for arrived, forwarded in zip(self._arrived, self._forwarded)
                        if forwarded is not None), default=0.0)

    def on_perception(self, payload):
        """Takes a perception just before it is forwarded to the agent."""
        with self.lock:
            self.perceptions += 1
            self._forwarded.append(None)
            server_time = SERVER_TIME.search(payload)
            self._server_times.append(float(server_time.group(1)) if server_time else -1.0)
            mode = PLAY_MODE.search(payload)
            if mode:
                self.play_mode = mode.group(1).decode(errors="replace")
            self.perceptions_by_mode[self.play_mode] += 1

    def on_forwarded(self):
        """Notes that the last perception has reached the agent's socket."""
        now = time.time()
        with self.lock:
            self._forwarded[-1] = now


class FrameRelay:
    """Listens on a loopback port; every agent that connects is linked to the server's agent port."""

    # The relay's threads share the interpreter with the monitor's, which reads a scene graph 50 times a
    # second; a perception should not wait the 5 ms of the default switch interval for its turn.
    SWITCH_INTERVAL = 0.001  # s

    def __init__(self, server_port):
        sys.setswitchinterval(self.SWITCH_INTERVAL)
        self.server_port = server_port
        self.links = []
        self._frozen = threading.Event()
        self._stopped = threading.Event()
        self._sockets = []
        self._lock = threading.Lock()
        self._listener = listening_socket()
        self.port = self._listener.getsockname()[1]
        self._listener.settimeout(0.2)
        self._threads = [threading.Thread(target=self._accept, name="relay-accept", daemon=True)]
        self._threads[0].start()

    def freeze(self):
        """Stops forwarding perceptions, so that the counts settle before the agents are stopped."""
        self._frozen.set()

    def answered(self):
        """True when every player has answered every perception forwarded to it."""
        with self._lock:
            links = list(self.links)
        return all(link.unanswered() == 0 for link in links)

    def links_of(self, team):
        with self._lock:
            return [link for link in self.links if link.team == team]

    def close(self):
        self._stopped.set()
        self._frozen.set()
        with self._lock:
            for sock in self._sockets:
                shut(sock)
                sock.close()
        self._listener.close()
        for thread in self._threads:
            thread.join(timeout=2.0)

    def _accept(self):
        while not self._stopped.is_set():
            try:
                agent, _ = self._listener.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            try:
                upstream = socket.create_connection(("127.0.0.1", self.server_port))
            except OSError:
                agent.close()
                continue
            for sock in (agent, upstream):
                sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            link = PlayerLink()
            with self._lock:
                if self._stopped.is_set():
                    agent.close()
                    upstream.close()
                    return
                self.links.append(link)
                self._sockets += [agent, upstream]
                for target, name in ((self._to_server, "relay-up"), (self._to_agent, "relay-down")):
                    thread = threading.Thread(target=target, args=(link, agent, upstream), name=name, daemon=True)
                    self._threads.append(thread)
                    thread.start()

    def _to_server(self, link, agent, upstream):
        reader = TimedFrameReader(agent)
        while (frame := reader.read()) is not None:
            if not self._forward_answer(link, upstream, *frame):
                break
        self._close_pair(agent, upstream)

    def _forward_answer(self, link, upstream, payload, stamp):
        """Counts a message of the agent and sends it on; False once the server's side is closed."""
        link.on_agent_frame(payload, stamp)
        return self._send(upstream, payload)

    def _to_agent(self, link, agent, upstream):
        reader = FrameReader(upstream)
        while (payload := reader.read()) is not None:
            if self._frozen.is_set():
                continue
            link.on_perception(payload)
            if not self._send(agent, payload):
                break
            link.on_forwarded()
        self._close_pair(agent, upstream)

    @staticmethod
    def _send(sock, payload):
        try:
            sock.sendall(HEADER.pack(len(payload)) + payload)
        except OSError:
            return False
        return True

    @staticmethod
    def _close_pair(agent, upstream):
        for sock in (agent, upstream):
            shut(sock)
