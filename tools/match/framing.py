"""Length-prefixed frames of the simulator's TCP protocols (4-byte big-endian length, then the text)."""

import socket
import struct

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
