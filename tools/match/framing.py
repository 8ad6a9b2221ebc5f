"""Length-prefixed frames of the simulator's TCP protocols (4-byte big-endian length, then the text)."""

import socket
import struct
import time

HEADER = struct.Struct(">I")


def shut(sock):
    """Ends a connection both ways, so that a thread blocked reading it wakes up."""
    try:
        sock.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass


def frame(text):
    """One frame holding text (str or bytes)."""
    payload = text.encode() if isinstance(text, str) else text
    return HEADER.pack(len(payload)) + payload


class FrameReader:
    """Reads whole frames from a socket; None once the peer has closed it."""

    def __init__(self, sock):
        self._stream = sock.makefile("rb")

    def read(self):
        try:
            header = self._stream.read(HEADER.size)
            if header is None or len(header) < HEADER.size:
                return None
            (length,) = HEADER.unpack(header)
            payload = self._stream.read(length)
        except (OSError, ValueError):
            return None
        if payload is None or len(payload) < length:
            return None
        return payload

    def close(self):
        """Lets the socket's own close free it: the stream holds it open until then."""
        self._stream.close()


class StampedFrames:
    """Reads the frames of a socket without blocking, each with the time at which the kernel received its last
    bytes (s since the epoch, the clock of time.time()), so that a reader that runs late still times what it
    reads. It reads each header and each payload exactly, as the kernel stamps the bytes it hands over by the
    last of the packets they came in."""

    SO_TIMESTAMPNS = 35  # Linux; the socket module does not name it
    STAMP = struct.Struct("qq")  # struct timespec: s and ns

    def __init__(self, sock):
        self._socket = sock
        sock.setblocking(False)
        sock.setsockopt(socket.SOL_SOCKET, self.SO_TIMESTAMPNS, 1)
        self._data = bytearray()
        self._length = None  # of the payload being read, once its header is in
        self.closed = False

    def read(self):
        """[(payload, arrival time in s)] of the frames complete so far; closed is set once the peer has ended
        the connection."""
        frames = []
        while not self.closed:
            wanted = (HEADER.size if self._length is None else self._length) - len(self._data)
            try:
                chunk, ancillary, _, _ = self._socket.recvmsg(wanted, socket.CMSG_SPACE(self.STAMP.size))
            except (BlockingIOError, InterruptedError):
                return frames
            except (OSError, ValueError):
                chunk, ancillary = b"", []
            if not chunk:
                self.closed = True
                return frames
            self._data += chunk
            if len(chunk) < wanted:
                continue
            if self._length is None:
                (self._length,) = HEADER.unpack(self._data)
                self._data.clear()
                if self._length:
                    continue
            frames.append((bytes(self._data), self._stamp(ancillary)))
            self._data.clear()
            self._length = None
        return frames

    def _stamp(self, ancillary):
        for level, kind, value in ancillary:
            if level == socket.SOL_SOCKET and kind == self.SO_TIMESTAMPNS and len(value) >= self.STAMP.size:
                seconds, nanoseconds = self.STAMP.unpack(value[:self.STAMP.size])
                return seconds + nanoseconds * 1e-9
        return time.time()
