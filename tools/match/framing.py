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


class TimedFrameReader:
    """Reads whole frames, each with the time at which the kernel received its last bytes (s since the epoch,
    the clock of time.time()), so that a reader that runs late still times what it reads correctly."""

    SO_TIMESTAMPNS = 35  # Linux; the socket module does not name it
    STAMP = struct.Struct("qq")  # struct timespec: s and ns

    def __init__(self, sock):
        self._socket = sock
        sock.setsockopt(socket.SOL_SOCKET, self.SO_TIMESTAMPNS, 1)

    def read(self):
        """(payload, arrival time in s) of the next frame; None once the peer has closed the connection."""
        header = self._read_exact(HEADER.size)
        if header is None:
            return None
        (length,) = HEADER.unpack(header[0])
        if length == 0:
            return b"", header[1]
        return self._read_exact(length)

    def _read_exact(self, size):
        data = b""
        stamp = None
        while len(data) < size:
            try:
                chunk, ancillary, _, _ = self._socket.recvmsg(size - len(data), socket.CMSG_SPACE(self.STAMP.size))
            except (OSError, ValueError):
                return None
            if not chunk:
                return None
            data += chunk
            stamp = time.time()
            for level, kind, value in ancillary:
                if level == socket.SOL_SOCKET and kind == self.SO_TIMESTAMPNS and len(value) >= self.STAMP.size:
                    seconds, nanoseconds = self.STAMP.unpack(value[:self.STAMP.size])
                    stamp = seconds + nanoseconds * 1e-9
        return data, stamp
