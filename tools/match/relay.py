"""A frame-counting relay between agents and the server: per player, perceptions forwarded and answers sent."""

import gc
import os
import pickle
import re
import select
import selectors
import socket
import struct
import subprocess
import sys
import threading
import time
from collections import Counter, deque

from framing import HEADER, StampedFrames, frame, shut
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

    def on_forwarded(self, perception=None):
        """Notes that a perception (its number from 1; the last one without) has reached the agent's socket."""
        now = time.time()
        with self.lock:
            self._forwarded[-1 if perception is None else perception - 1] = now

    def __getstate__(self):
        state = dict(self.__dict__)
        del state["lock"]
        return state

    def __setstate__(self, state):
        self.__dict__.update(state)
        self.lock = threading.Lock()


class LinkCount:
    """What the relay has counted of one link so far."""

    def __init__(self, team, unum, perceptions, answers):
        self.team = team
        self.unum = unum
        self.perceptions = perceptions
        self.answers = answers

    def unanswered(self):
        return max(0, self.perceptions - self.answers)


class FrameRelay:
    """Listens on a loopback port; every agent that connects is linked to the server's agent port.

    The relay runs in a process of its own, a single thread that never waits on the harness: sharing the
    interpreter with the monitor's and the passive robots' threads, a relay thread waited for its turn while
    the holder sat on a core that the machine had stalled, and the answers of every player then merged
    unread under the kernel stamp of the latest. It takes the scheduling class of the thread that starts it.
    drop (unum, every) drops every every-th message of that player after its dialogue, uncounted, as if the
    agent had not sent it (the injected fault of the tests)."""

    STOP_WAIT = 2.0  # s for the relay process to end once told
    ANSWER_WAIT = 10.0  # s for it to answer a command, on a busy machine

    def __init__(self, server_port, drop=None):
        listener = listening_socket()
        self.port = listener.getsockname()[1]
        arguments = [str(listener.fileno()), str(server_port), *(map(str, drop) if drop else ())]
        self._process = subprocess.Popen([sys.executable, "-B", __file__, *arguments], stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, pass_fds=(listener.fileno(),))
        listener.close()
        self._lock = threading.Lock()

    def _ask(self, command):
        with self._lock:
            try:
                self._process.stdin.write(command + b"\n")
                self._process.stdin.flush()
                if not select.select([self._process.stdout], [], [], self.ANSWER_WAIT)[0]:
                    raise RuntimeError(f"the relay process did not answer {command.decode()} "
                                       f"within {self.ANSWER_WAIT} s")
                header = self._process.stdout.read(HEADER.size)
                (length,) = HEADER.unpack(header)
                return pickle.loads(self._process.stdout.read(length))
            except (OSError, ValueError, struct.error, EOFError, pickle.UnpicklingError) as error:
                raise RuntimeError(f"the relay process ended (status {self._process.poll()})") from error

    def freeze(self):
        """Stops forwarding perceptions, so that the counts settle before the agents are stopped."""
        self._ask(b"freeze")

    def counts(self):
        """A LinkCount of every link so far."""
        return [LinkCount(*count) for count in self._ask(b"counts")]

    def answered(self):
        """True when every player has answered every perception forwarded to it."""
        return all(count.unanswered() == 0 for count in self.counts())

    def links_of(self, team):
        """The PlayerLink of every agent of the team so far, as it stands now."""
        return [link for link in self._ask(b"links") if link.team == team]

    def close(self):
        if self._process.poll() is None:
            try:
                self._process.stdin.close()
            except OSError:
                pass
            try:
                self._process.wait(timeout=self.STOP_WAIT)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
        self._process.stdout.close()


class _Outbox:
    """What waits to be written to one socket, sent as far as the socket takes it without blocking, so that an
    agent that stops reading holds up none of the others."""

    def __init__(self, sock):
        self.sock = sock
        self._queue = deque()  # (frame, called once it is all written, or None)
        self._sent = 0  # bytes of the first frame written

    def put(self, data, written=None):
        self._queue.append((memoryview(data), written))
        return self.flush()

    @property
    def pending(self):
        return bool(self._queue)

    def flush(self):
        """False once the connection is closed."""
        while self._queue:
            data, written = self._queue[0]
            try:
                self._sent += self.sock.send(data[self._sent:])
            except (BlockingIOError, InterruptedError):
                return True
            except OSError:
                return False
            if self._sent < len(data):
                return True
            self._queue.popleft()
            self._sent = 0
            if written is not None:
                written()
        return True


class _Pair:
    """An agent's connection and the relay's connection to the server on its behalf."""

    def __init__(self, agent, upstream):
        self.link = PlayerLink()
        self.agent, self.upstream = agent, upstream
        self.answers = StampedFrames(agent)
        self.perceptions = StampedFrames(upstream)
        self.to_agent, self.to_server = _Outbox(agent), _Outbox(upstream)
        self.messages = 0  # of the agent so far, the dropped ones too
        self.closed = False


class RelayLoop:
    """The relay's process: one thread that waits for any of its sockets and its control pipe at once.

    The control pipe takes one command a line and answers each with a pickled frame: "freeze", "counts" (team,
    unum, perceptions, answers of every link), "links" (every PlayerLink); it ends the relay when it closes."""

    def __init__(self, listener, server_port, control_in, control_out, drop=None):
        self.server_port = server_port
        self.pairs = []
        self.frozen = False
        self.running = True
        self._drop = drop
        self._control_in, self._control_out = control_in, control_out
        self._commands = b""
        self._listener = listener
        listener.setblocking(False)
        self._selector = selectors.DefaultSelector()
        self._selector.register(listener, selectors.EVENT_READ, self._accept)
        self._selector.register(control_in, selectors.EVENT_READ, self._control)

    def run(self):
        while self.running:
            for key, events in self._selector.select():
                key.data(key.fileobj, events)
        for pair in self.pairs:
            self._close(pair)
        self._listener.close()

    def _accept(self, listener, _):
        try:
            agent, _ = listener.accept()
        except (BlockingIOError, InterruptedError):
            return
        try:
            upstream = socket.create_connection(("127.0.0.1", self.server_port))
        except OSError:
            agent.close()
            return
        for sock in (agent, upstream):
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        pair = _Pair(agent, upstream)
        self.pairs.append(pair)
        self._selector.register(agent, selectors.EVENT_READ, lambda _, events: self._on_agent(pair, events))
        self._selector.register(upstream, selectors.EVENT_READ, lambda _, events: self._on_server(pair, events))

    def _on_agent(self, pair, events):
        if events & selectors.EVENT_WRITE and not self._flush(pair, pair.to_agent):
            return
        if events & selectors.EVENT_READ:
            for payload, stamp in pair.answers.read():
                pair.messages += 1
                if self._dropped(pair):
                    continue
                pair.link.on_agent_frame(payload, stamp)
                if not self._send(pair, pair.to_server, frame(payload)):
                    return
            if pair.answers.closed:
                self._close(pair)

    def _on_server(self, pair, events):
        if events & selectors.EVENT_WRITE and not self._flush(pair, pair.to_server):
            return
        if events & selectors.EVENT_READ:
            for payload, _ in pair.perceptions.read():
                if self.frozen:
                    continue
                pair.link.on_perception(payload)
                forwarded = (lambda number=pair.link.perceptions: pair.link.on_forwarded(number))
                if not self._send(pair, pair.to_agent, frame(payload), forwarded):
                    return
            if pair.perceptions.closed:
                self._close(pair)

    def _dropped(self, pair):
        if self._drop is None:
            return False
        unum, every = self._drop
        return pair.link.unum == unum and pair.messages > every and pair.messages % every == 0

    def _send(self, pair, outbox, data, written=None):
        if pair.closed:
            return False
        if not outbox.put(data, written):
            self._close(pair)
            return False
        self._watch(pair, outbox)
        return True

    def _flush(self, pair, outbox):
        if not outbox.flush():
            self._close(pair)
            return False
        self._watch(pair, outbox)
        return True

    def _watch(self, pair, outbox):
        """Waits for the socket to take more while its outbox holds anything."""
        events = selectors.EVENT_READ | (selectors.EVENT_WRITE if outbox.pending else 0)
        key = self._selector.get_key(outbox.sock)
        if key.events != events:
            self._selector.modify(outbox.sock, events, key.data)

    def _close(self, pair):
        if pair.closed:
            return
        pair.closed = True
        for sock in (pair.agent, pair.upstream):
            self._selector.unregister(sock)
            shut(sock)
            sock.close()

    def _control(self, control_in, _):
        data = os.read(control_in, 4096)
        if not data:
            self.running = False
            return
        self._commands += data
        *lines, self._commands = self._commands.split(b"\n")
        for command in lines:
            if command == b"freeze":
                self.frozen = True
                reply = True
            elif command == b"counts":
                reply = [(pair.link.team, pair.link.unum, pair.link.perceptions, pair.link.answers)
                         for pair in self.pairs]
            elif command == b"links":
                reply = [pair.link for pair in self.pairs]
            else:
                reply = None
            data = pickle.dumps(reply)
            self._control_out.write(HEADER.pack(len(data)) + data)
            self._control_out.flush()


def serve(listener_fd, server_port, drop=None):
    """The relay process: relays until its standard input closes."""
    # Its records hold no cycles; a full collection would hold every link at once.
    gc.disable()
    loop = RelayLoop(socket.socket(fileno=listener_fd), server_port, sys.stdin.fileno(), sys.stdout.buffer, drop)
    loop.run()
    return 0


if __name__ == "__main__":
    if len(sys.argv) not in (3, 5):
        sys.exit("usage: relay.py LISTENING_FD SERVER_PORT [DROPPED_UNUM DROP_EVERY]")
    # Through the module, so that the links it hands over unpickle as relay.PlayerLink, not __main__'s.
    from relay import serve as serve_relay
    sys.exit(serve_relay(int(sys.argv[1]), int(sys.argv[2]), tuple(map(int, sys.argv[3:])) or None))
