"""A frame-counting relay between agents and the server: per player, perceptions forwarded and answers sent."""

import re
import socket
import threading
from collections import Counter

from framing import HEADER, FrameReader, shut

INIT = re.compile(rb"\(init \(unum (\d+)\)\(teamname ([^)\s]+)\)\)")
PLAY_MODE = re.compile(rb"\(pm ([^)\s]+)\)")
UNKNOWN = "unknown"  # play mode before the first perception


class PlayerLink:
    """One agent's connection: what it received and what it answered."""

    # The scene command comes before any perception; every later frame answers one.
    FRAMES_BEFORE_ANSWERS = 1

    def __init__(self):
        self.unum = None
        self.team = None
        self.frames_from_agent = 0
        self.perceptions = 0
        self.answers_without_joints = 0
        self.play_mode = UNKNOWN
        self.perceptions_by_mode = Counter()
        self.answers_by_mode = Counter()
        self.lock = threading.Lock()

    @property
    def answers(self):
        return max(0, self.frames_from_agent - self.FRAMES_BEFORE_ANSWERS)

    def unanswered(self, allowed):
        """Perceptions without an answer, beyond the allowed first ones."""
        with self.lock:
            return max(0, self.perceptions - self.answers - allowed)

    def unanswered_by_mode(self):
        """Perceptions minus answers per play mode (answers counted in the mode of the latest perception)."""
        with self.lock:
            return {mode: count - self.answers_by_mode[mode]
                    for mode, count in self.perceptions_by_mode.items()
                    if count > self.answers_by_mode[mode]}

    def on_agent_frame(self, payload):
        with self.lock:
            self.frames_from_agent += 1
            if self.unum is None:
                init = INIT.search(payload)
                if init:
                    self.unum = int(init.group(1))
                    self.team = init.group(2).decode(errors="replace")
            if self.frames_from_agent > self.FRAMES_BEFORE_ANSWERS:
                self.answers_by_mode[self.play_mode] += 1
                if b"(he1 " not in payload and b"(init " not in payload:
                    self.answers_without_joints += 1

    def on_perception(self, payload):
        with self.lock:
            self.perceptions += 1
            mode = PLAY_MODE.search(payload)
            if mode:
                self.play_mode = mode.group(1).decode(errors="replace")
            if self.perceptions == 1:
                # The first init goes out before any perception; it answers this one.
                self.answers_by_mode[self.play_mode] += self.answers_by_mode.pop(UNKNOWN, 0)
            self.perceptions_by_mode[self.play_mode] += 1


class FrameRelay:
    """Listens on a loopback port; every agent that connects is linked to the server's agent port."""

    def __init__(self, server_port, port):
        self.server_port = server_port
        self.port = port
        self.links = []
        self._frozen = threading.Event()
        self._stopped = threading.Event()
        self._sockets = []
        self._lock = threading.Lock()
        self._listener = socket.create_server(("127.0.0.1", port))
        self._listener.settimeout(0.2)
        self._threads = [threading.Thread(target=self._accept, name="relay-accept", daemon=True)]
        self._threads[0].start()

    def freeze(self):
        """Stops forwarding perceptions, so that the counts settle before the agents are stopped."""
        self._frozen.set()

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
        reader = FrameReader(agent)
        while (payload := reader.read()) is not None:
            link.on_agent_frame(payload)
            if not self._send(upstream, payload):
                break
        self._close_pair(agent, upstream)

    def _to_agent(self, link, agent, upstream):
        reader = FrameReader(upstream)
        while (payload := reader.read()) is not None:
            if self._frozen.is_set():
                continue
            link.on_perception(payload)
            if not self._send(agent, payload):
                break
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
