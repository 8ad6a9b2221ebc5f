"""The replay page and the live watch page in headless chromium: no script errors, every robot and the ball drawn
where the monitor stream puts them, the slider moving them. Skips (77) where chromium is missing."""

import re
import socket
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "match"))
sys.path.insert(0, str(ROOT / "tools" / "replay"))
sys.path.insert(0, str(Path(__file__).resolve().parent))

import browser  # noqa: E402
from framing import frame  # noqa: E402
from page import TEMPLATE, page_html, write_page  # noqa: E402
from recorder import read_stream, record_stream  # noqa: E402
from watch import LiveMatch, serve  # noqa: E402

RECORDING = ROOT / "tests" / "data" / "monitor" / "kickoff-2v2.txt.gz"
FIELD = (30.0, 20.0)  # m
ROBOT_RADIUS = 0.3  # m, as the page draws robots
MARGIN = 0.9  # m of the page's margin around the field searched for robots
PLACE_TOLERANCE = 5.0  # px: the robots' and the ball's centre against the place of the stream


def page_colours():
    """The page's own colours, so that the test follows a change of palette."""
    text = TEMPLATE.read_text()
    field = re.search(r'field: "(#\w{6})"', text).group(1)
    ball = re.search(r'ball: "(#\w{6})"', text).group(1)
    teams = re.search(r'teams: \["(#\w{6})", "(#\w{6})"\]', text).groups()
    return browser.hex_colour(field), browser.hex_colour(ball), [browser.hex_colour(t) for t in teams]


FIELD_COLOUR, BALL_COLOUR, TEAM_COLOURS = page_colours()


class Drawn:
    """The robots and the ball found in a screenshot, in field coordinates (m) through the drawn field's edges."""

    def __init__(self, image):
        left, top, right, bottom = browser.bounding_box(image, FIELD_COLOUR)
        self.to_px = lambda x, y: (left + (x / FIELD[0] + 0.5) * (right - left),
                                   top + (0.5 - y / FIELD[1]) * (bottom - top))
        # The canvas's margin around the field, not the page's controls and texts.
        margin = round(MARGIN * (right - left) / FIELD[0])
        region = (left - margin, top - margin, right + margin, bottom + margin)
        # Parts of one robot's disc lie within its drawn radius of each other.
        join = ROBOT_RADIUS * (right - left) / FIELD[0]
        self.teams = [browser.blobs(image, colour, region, join=join) for colour in TEAM_COLOURS]
        self.balls = browser.blobs(image, BALL_COLOUR, region, tolerance=30)


def robots_of(frame_record):
    robots = frame_record[6]
    return [robots[k:k + 6] for k in range(0, len(robots), 6)]


class PageTest(unittest.TestCase):
    def assert_drawn_as(self, drawn, frame_record):
        """Every robot of the frame is one blob of its team's colour at its place, and the ball is one too."""
        for side in (0, 1):
            places = [drawn.to_px(r[2], r[3]) for r in robots_of(frame_record) if r[0] == side]
            self.assertEqual(len(drawn.teams[side]), len(places), f"robots of side {side}")
            for place in places:
                self.assertLess(min(distance(place, blob) for blob in drawn.teams[side]), PLACE_TOLERANCE, place)
        self.assertEqual(len(drawn.balls), 1)
        self.assertLess(distance(drawn.balls[0], drawn.to_px(frame_record[4], frame_record[5])), PLACE_TOLERANCE)

    def load(self, url):
        shot = browser.capture(url)
        self.assertEqual(shot.script_errors(), [])
        self.assertIsNotNone(shot.image, shot.log[-2000:])
        return shot


class ReplayPageTest(PageTest):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="kestro-replay-test-")
        self.addCleanup(self.folder.cleanup)

    def page(self, data, name="replay.html"):
        return write_page(Path(self.folder.name) / name, data).as_uri()

    def test_recorded_stream_draws_every_robot_and_the_ball_where_the_stream_puts_them(self):
        recorder = record_stream(RECORDING)
        shown = [f for f in recorder.frames if f[0] <= 0.0][-1]  # "#t=0": the last frame before the kick-off
        shot = self.load(self.page(recorder.data()) + "#t=0")
        self.assertEqual(shot.body_data()["robots"], "4")
        self.assert_drawn_as(Drawn(shot.image), shown)

    def test_the_slider_moves_the_robots_and_the_ball(self):
        frames = [[0.0, 3, 0, 0, -2.0, 3.0, [0, 7, -8.0, 4.0, 0, 0, 1, 3, 5.0, -6.0, 180, 0]],
                  [1.0, 3, 0, 0, 4.0, -2.0, [0, 7, 6.0, 1.0, 90, 1, 1, 3, -9.0, 5.0, -90, 0]]]
        url = self.page({"modes": ["BeforeKickOff", "KickOff_Left", "KickOff_Right", "PlayOn"],
                         "teams": {"left": "A", "right": "B"}, "first": 0, "frames": frames, "events": [
                             {"frame": 1, "t": 1.0, "kind": "goal", "side": "left", "text": "goal by A: 1:0"}]})
        for index, shown in enumerate(frames):
            shot = self.load(f"{url}#frame={index}")
            self.assertEqual(shot.body_data()["frame"], str(index))
            self.assert_drawn_as(Drawn(shot.image), shown)
            # The goal is marked at the right end of the timeline, with its text.
            self.assertIn('<div class="mark goal" title="1.0 s: goal by A: 1:0" style="left: 100%;">', shot.dom)

    def test_a_team_name_cannot_end_the_page_script(self):
        recorder = record_stream(RECORDING)
        data = recorder.data()
        data["teams"] = {"left": "</script><script>document.body.dataset.robots='none'</script>", "right": "B"}
        shot = browser.capture(self.page(data) + "#t=0")
        self.assertEqual(shot.script_errors(), [])
        self.assertEqual(shot.body_data()["robots"], "4")


class FakeMonitorServer:
    """A monitor port that sends the recorded stream once it is told to."""

    def __init__(self, messages):
        self._listener = socket.create_server(("127.0.0.1", 0))
        self.port = self._listener.getsockname()[1]
        self.go = threading.Event()
        self._messages = messages
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _serve(self):
        connection, _ = self._listener.accept()
        with connection:
            self.go.wait(30.0)
            for message in self._messages:
                connection.sendall(frame(message))
            while connection.recv(4096):  # until the client closes
                pass

    def close(self):
        self._listener.close()


class WatchPageTest(PageTest):
    def test_the_live_page_shows_the_frames_that_arrive_after_it_loaded(self):
        messages = list(read_stream(RECORDING))
        monitor = FakeMonitorServer(messages)
        self.addCleanup(monitor.close)
        live = LiveMatch("127.0.0.1", monitor.port)
        self.addCleanup(live.close)
        data = live.recorder.data
        calls = []

        def page_served(*args):
            """The page loads without frames; its first poll waits until the whole stream has been read."""
            calls.append(args)
            if len(calls) == 1:
                answer = data(*args)
                monitor.go.set()
                return answer
            wait_until(lambda: live.client.messages >= len(messages))
            return data(*args)

        live.recorder.data = page_served
        server = serve(live, 0)
        self.addCleanup(server.shutdown)
        shot = self.load(f"http://127.0.0.1:{server.server_address[1]}/")
        self.assertEqual(shot.body_data()["robots"], "4")
        self.assertEqual(calls[0], ())  # the page itself came without frames
        self.assert_drawn_as(Drawn(shot.image), live.recorder.frames[-1])


def wait_until(condition, timeout=10.0):
    deadline = time.monotonic() + timeout
    while not condition() and time.monotonic() < deadline:
        time.sleep(0.01)


def distance(a, b):
    return ((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2) ** 0.5


if __name__ == "__main__":
    if browser.find_chromium() is None:
        print("replay page: skipped: no chromium (scripts/setup installs it)")
        sys.exit(browser.SKIP)
    unittest.main()
