"""Headless chromium for the page tests: the page's DOM after its scripts ran, screenshots, and their pixels."""

import os
import re
import shutil
import struct
import subprocess
import tempfile
import zlib

SKIP = 77  # the tests' SKIP_RETURN_CODE
WINDOW = (1200, 800)  # px
BUDGET_MS = 3000  # virtual time the page gets to run its scripts and polls before the capture
TIMEOUT = 90.0  # s of wall time for one browser run
FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--hide-scrollbars"]


def find_chromium():
    return shutil.which("chromium") or shutil.which("chromium-browser")


class Capture:
    """What one browser run gave: the DOM text, the screenshot's pixels (or None) and the browser's errors."""

    def __init__(self, dom, image, log):
        self.dom = dom
        self.image = image
        self.log = log

    def body_data(self):
        """The data-* attributes of the body element."""
        body = re.search(r"<body([^>]*)>", self.dom)
        return dict(re.findall(r'data-([\w-]+)="([^"]*)"', body.group(1))) if body else {}

    def script_errors(self):
        errors = [line for line in self.log.splitlines() if "Uncaught" in line]
        if self.body_data().get("errors"):
            errors.append(self.body_data()["errors"])
        return errors


def capture(url, budget_ms=BUDGET_MS):
    """Loads url twice in a fresh profile each: once for the DOM, once for a screenshot of WINDOW."""
    binary = find_chromium()
    with tempfile.TemporaryDirectory(prefix="kestro-browser-") as folder:
        def run(extra, profile):
            command = [binary, *FLAGS, f"--user-data-dir={os.path.join(folder, profile)}",
                       f"--window-size={WINDOW[0]},{WINDOW[1]}", f"--virtual-time-budget={budget_ms}",
                       "--enable-logging=stderr", "--v=0", *extra, url]
            if os.geteuid() == 0:
                command.insert(1, "--no-sandbox")  # chromium refuses to start as root with its sandbox
            return subprocess.run(command, cwd=folder, capture_output=True, text=True, timeout=TIMEOUT,
                                  stdin=subprocess.DEVNULL)

        dom = run(["--dump-dom"], "dom")
        shot_path = os.path.join(folder, "shot.png")
        shot = run([f"--screenshot={shot_path}"], "shot")
        image = read_png(shot_path) if os.path.exists(shot_path) else None
        return Capture(dom.stdout, image, dom.stderr + shot.stderr)


class Image:
    """An RGB image: width, height and rows of (r, g, b)."""

    def __init__(self, width, height, rows):
        self.width = width
        self.height = height
        self.rows = rows

    def pixel(self, x, y):
        return self.rows[y][x]


def read_png(path):
    """Decodes an 8-bit RGB or RGBA PNG without interlacing, as chromium writes them."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is no PNG")
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: PNG of depth {depth}, colour type {colour}, interlace {interlace}")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return Image(width, height, rows)


def near(colour, target, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, target))


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def blobs(image, colour, region, tolerance=40, least=6, join=0.0):
    """Centroids (x, y in px) of the 4-connected areas of at least `least` pixels near colour that begin inside
    region (left, top, right, bottom); areas whose centroids lie within join px count as one (a number drawn
    across a robot cuts its disc in parts)."""
    seen = set()
    found = []
    for y in range(max(0, region[1]), min(image.height, region[3] + 1)):
        for x in range(max(0, region[0]), min(image.width, region[2] + 1)):
            if (x, y) in seen or not near(image.rows[y][x], colour, tolerance):
                continue
            stack, area = [(x, y)], []
            seen.add((x, y))
            while stack:
                px, py = stack.pop()
                area.append((px, py))
                for nx, ny in ((px + 1, py), (px - 1, py), (px, py + 1), (px, py - 1)):
                    if (0 <= nx < image.width and 0 <= ny < image.height and (nx, ny) not in seen
                            and near(image.rows[ny][nx], colour, tolerance)):
                        seen.add((nx, ny))
                        stack.append((nx, ny))
            if len(area) >= least:
                found.append([sum(p[0] for p in area), sum(p[1] for p in area), len(area)])
    merged = []
    for part in found:
        whole = next((m for m in merged if ((m[0] / m[2] - part[0] / part[2]) ** 2
                                            + (m[1] / m[2] - part[1] / part[2]) ** 2) ** 0.5 <= join), None)
        if whole is None:
            merged.append(part)
        else:
            whole[0] += part[0]
            whole[1] += part[1]
            whole[2] += part[2]
    return [(x / n, y / n) for x, y, n in merged]


def bounding_box(image, colour, tolerance=12):
    """(left, top, right, bottom) in px of every pixel near colour."""
    xs, ys = [], []
    for y in range(image.height):
        for x, pixel in enumerate(image.rows[y]):
            if near(pixel, colour, tolerance):
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None
