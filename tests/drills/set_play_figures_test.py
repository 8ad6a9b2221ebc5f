"""The set-play drill's figures on made-up monitor samples: when a set play was taken, where the ball went."""

import math
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "bench"))

import set_play_figures as figures  # noqa: E402

STEP = 0.04  # s between two samples
SPOT = (2.0, 9.958)  # m, a kick-in on the left touch line


def trial(mode, touch_at, ball_after, modes_after=(), seconds=8.0, start=10.0):
    """Samples of one set play from start: the mode until touch_at s after it (None: never), then play on;
    the ball lies at SPOT until the touch and at ball_after(s since the touch) later; our player 6 stands
    at the ball, player 7 4 m off; modes_after: (s since the touch, mode) that follow."""
    samples = [(start - 1.0, "PlayOn", (0.0, 0.0, 0.04), {})]
    t = start
    while t < start + seconds:
        since = None if touch_at is None or t < start + touch_at else t - start - touch_at
        mode = mode_at = mode if since is None else "PlayOn"
        for at, later in modes_after:
            if since is not None and since >= at:
                mode_at = later
        ball = SPOT if since is None else ball_after(since)
        robots = {("left", 6): (SPOT[0] - 0.2, SPOT[1] - 0.3, 0.35), ("left", 7): (SPOT[0] + 3.0, 6.0, 0.35)}
        samples.append((round(t, 3), mode_at if since is not None else mode, (*ball, 0.04), robots))
        t += STEP
    return samples


def rolling(vx, vy):
    return lambda s: (SPOT[0] + vx * s, SPOT[1] + vy * s)


class TrialFigures(unittest.TestCase):
    def test_a_kick_in_taken_on_into_the_field(self):
        result = figures.trial_figures(trial("KickIn_Left", 2.5, rolling(0.5, -1.0)), "KickIn_Left", SPOT, 10.0)
        self.assertAlmostEqual(result.taken, 2.5, delta=STEP)
        self.assertFalse(result.out)
        self.assertEqual(result.taker, 6)
        self.assertAlmostEqual(result.distance, 3.0 * (0.5 ** 2 + 1.0) ** 0.5, delta=0.1)
        self.assertEqual(result.receivers, 1)

    def test_what_ends_a_set_play(self):
        cases = [
            ("straight out over the touch line", "KickIn_Left", 1.2, [(1.0, "KickIn_Right")], True, False),
            ("out long after the touch", "KickIn_Left", 1.2, [(6.0, "KickIn_Right")], False, False),
            ("the taker's second touch", "free_kick_left", 1.2, [(0.5, "free_kick_right")], False, True),
        ]
        for name, mode, touch, after, out, foul in cases:
            with self.subTest(name):
                result = figures.trial_figures(trial(mode, touch, rolling(0.0, 0.5), after), mode, SPOT, 10.0)
                self.assertIsNotNone(result.taken)
                self.assertEqual(result.out, out)
                self.assertEqual(result.foul, foul)

    def test_untaken_set_plays(self):
        never = figures.trial_figures(trial("corner_kick_left", None, rolling(0, 0)), "corner_kick_left", SPOT, 10.0)
        self.assertIsNone(never.taken)
        # The server drops the ball after 15 s: that play on is no taking.
        dropped = trial("corner_kick_left", 15.0, rolling(0, 0), seconds=17.0)
        self.assertIsNone(figures.trial_figures(dropped, "corner_kick_left", SPOT, 10.0).taken)

    def test_a_goal_kick_is_taken_when_the_ball_leaves_its_spot(self):
        # The server's play on waits for the ball to leave the penalty area; the touch is the ball moving.
        samples = trial("goal_kick_left", None, rolling(0, 0))
        samples = [(t, m, (SPOT[0] + max(0.0, t - 12.0), SPOT[1], 0.04) if t >= 10.0 else b, r)
                   for t, m, b, r in samples]
        result = figures.trial_figures(samples, "goal_kick_left", SPOT, 10.0)
        self.assertAlmostEqual(result.taken, 2.0 + figures.MOVED, delta=2 * STEP)

    def test_an_earlier_play_on_is_not_the_touch(self):
        self.assertIsNone(figures.touch_time(trial("KickIn_Left", None, rolling(0, 0)), "KickIn_Left", SPOT, 10.0))


class KickOffFigures(unittest.TestCase):
    def samples(self, runs_into, after_touch=()):
        """A kick-off at 10 s, touched at 12 s by our 6 at the centre, the ball rolling 2 m/s along +x into
        the robot runs_into ((side, unum)) that stands 2.4 m on; after_touch: (s since the touch, mode) that
        follow play on."""
        samples = []
        t = 10.0
        while t < 18.0:
            rolled = max(0.0, min(2.4, 2.0 * (t - 12.0)))
            robots = {("left", 6): (-0.2, 0.0, 0.35), runs_into: (2.5, 0.05, 0.35), ("left", 7): (-4.0, 3.0, 0.35)}
            mode = "KickOff_Left" if t < 12.0 else "PlayOn"
            for at, later in after_touch:
                mode = later if t >= 12.0 + at else mode
            samples.append((round(t, 3), mode, (rolled, 0.0, 0.04), robots))
            t += STEP
        return samples

    def kick_off(self, runs_into):
        return figures.kick_off_figures(self.samples(runs_into), 10.0)

    def test_the_next_touch_is_a_team_mates(self):
        first, following = self.kick_off(("left", 10))
        self.assertAlmostEqual(first, 2.0, delta=STEP)
        self.assertAlmostEqual(following, 1.05, delta=0.1)

    def test_an_opponent_in_the_way_plays_nothing_on(self):
        first, following = self.kick_off(("right", 4))
        self.assertAlmostEqual(first, 2.0, delta=STEP)
        self.assertIsNone(following)

    def test_a_free_kick_to_the_other_side_soon_after_the_touch_is_a_foul(self):
        cases = [((), False), (((0.2, "free_kick_right"),), True), (((0.2, "free_kick_left"),), False),
                 (((4.5, "free_kick_right"),), False), (((1.0, "KickIn_Right"),), False)]
        for after_touch, fouled in cases:
            with self.subTest(after_touch=after_touch):
                self.assertEqual(figures.kick_off_fouled(self.samples(("left", 10), after_touch), 10.0), fouled)


class SplitTimes(unittest.TestCase):
    """A free kick at (0, 0) taken at 10 s and kicked along +y at 16 s by our 6, which comes from (-1.5, 0):
    it walks in along -x to 0.6 m, round the ball a quarter of a circle to behind it (-y), steps in and
    passes."""

    FREE = (0.0, 0.0)

    def taker_at(self, t):
        if t < 12.0:  # 1.5 m to 0.6 m
            return (-1.5 + 0.45 * (t - 10.0), 0.0)
        if t < 14.0:  # round the ball from its -x side to its -y side
            angle = math.pi + (math.pi / 2.0) * (t - 12.0) / 2.0
            return (0.6 * math.cos(angle), 0.6 * math.sin(angle))
        if t < 15.0:  # in to 0.2 m behind it
            return (0.0, -0.6 + 0.4 * (t - 14.0))
        return (0.0, -0.2)

    def samples(self, kicked=True):
        samples = []
        t = 10.0
        while t < 20.0:
            ball = (0.0, 1.5 * (t - 16.0), 0.04) if kicked and t >= 16.0 else (0.0, 0.0, 0.04)
            samples.append((round(t, 3), "PlayOn" if t >= 16.0 else "free_kick_left", ball,
                            {("left", 6): (*self.taker_at(t), 0.35), ("left", 7): (-4.0, 3.0, 0.35)}))
            t += STEP
        return samples

    def test_each_phase_ends_where_the_taker_reaches_its_place(self):
        split = figures.split_times(self.samples(), self.FREE, 10.0, 16.0, 6)
        # Within 0.75 m after 1.67 s; behind the ball within 25 degrees after 2 s * 65/90 round it; within
        # 0.3 m 0.75 s into the step in.
        expected = {"walk": 1.67, "round": 2.0 * 65.0 / 90.0 + 0.33, "step_in": 0.75 + 2.0 * 25.0 / 90.0,
                    "pass": 1.25}
        for phase, seconds in expected.items():
            with self.subTest(phase):
                self.assertAlmostEqual(split[phase], seconds, delta=2 * STEP)
        self.assertAlmostEqual(sum(split.values()), 6.0, delta=STEP)

    def test_without_a_way_taken_nothing_is_told(self):
        self.assertIsNone(figures.split_times(self.samples(kicked=False), self.FREE, 10.0, 16.0, 6))
        self.assertIsNone(figures.split_times(self.samples(), self.FREE, 10.0, 16.0, 9))


if __name__ == "__main__":
    unittest.main()
