"""Tests of the fall analysis of a play-benchmark match (bench/falls.py) on small hand-made replays."""

import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "bench"))

import falls

STEP = 0.08  # s between two replay frames
MODES = ["BeforeKickOff", "PlayOn", "KickIn_Left"]


def replay(samples, mode="PlayOn"):
    """Replay data from (ball (x, y), {(side, unum): (x, y, heading, fallen)}) samples, STEP apart."""
    frames = []
    for k, (ball, robots) in enumerate(samples):
        flat = []
        for (side, unum), (x, y, heading, fallen) in sorted(robots.items()):
            flat += [side, unum, x, y, heading, fallen]
        frames.append([round(k * STEP, 2), MODES.index(mode), 0, 0, ball[0], ball[1], flat])
    return {"modes": MODES, "teams": {"left": "Kestro3D", "right": "Passive"}, "frames": frames}


def down_after(k, start, length=20):
    """Fallen from sample start for length samples."""
    return int(start <= k < start + length)


class Causes(unittest.TestCase):
    def test_walking_into_a_teammate_is_a_duel_for_both(self):
        # Player 2 walks onto player 3, who stands still, and both go down; the ball lies 7 m away.
        samples = [((7, 0), {(0, 2): (-1 + min(k, 25) * 0.02, 0, 0, down_after(k, 26)),
                             (0, 3): (-0.1, 0.3, 180, down_after(k, 40))}) for k in range(60)]
        found, play_on = falls.analyse_data(replay(samples), 0, {})
        self.assertAlmostEqual(play_on, 59 * STEP, places=6)
        self.assertEqual([(f["unum"], f["cause"]) for f in found], [(2, "duel"), (3, "duel")])
        self.assertEqual(found[0]["nearest_who"], (0, 3))
        self.assertEqual(found[0]["type"], 1)

    def test_a_fall_after_the_ball_left_the_feet_is_the_kick(self):
        # Player 6 stands at the ball; it rolls off at 4 m/s and the player falls 0.8 s later.
        samples = []
        for k in range(50):
            ball = (0.2, 0) if k < 10 else (0.2 + 4 * STEP * (k - 10), 0)
            samples.append((ball, {(0, 6): (0, 0, 0, down_after(k, 20))}))
        found, _ = falls.analyse_data(replay(samples), 0, {})
        self.assertEqual([f["cause"] for f in found], ["kick"])
        self.assertAlmostEqual(found[0]["kicked"], 10 * STEP, places=6)

    def test_a_logged_kick_request_makes_it_the_kick_without_a_moving_ball(self):
        samples = [((0.2, 0), {(0, 7): (0, 0, 0, down_after(k, 20))}) for k in range(50)]
        found, _ = falls.analyse_data(replay(samples), 0, {7: [1.0]})
        self.assertEqual([f["cause"] for f in found], ["kick"])
        found, _ = falls.analyse_data(replay(samples), 0, {})
        self.assertEqual([f["cause"] for f in found], ["at ball"])

    def test_turning_on_the_spot_far_from_everything(self):
        samples = [((5, 5), {(0, 4): (0, 0, (k * 6) % 360 - 180, down_after(k, 20))}) for k in range(50)]
        found, _ = falls.analyse_data(replay(samples), 0, {})
        self.assertEqual([f["cause"] for f in found], ["turn"])

    def test_a_second_fall_soon_after_standing_up_is_the_get_up(self):
        robots = lambda k: {(0, 5): (0, 0, 0, down_after(k, 5) or down_after(k, 40))}
        found, _ = falls.analyse_data(replay([((5, 5), robots(k)) for k in range(70)]), 0, {})
        self.assertEqual([f["cause"] for f in found], ["walk", "getup"])


class Counting(unittest.TestCase):
    def test_short_spells_down_and_falls_outside_play_on_do_not_count(self):
        brief = [((5, 5), {(0, 5): (0, 0, 0, down_after(k, 10, length=5))}) for k in range(40)]
        self.assertEqual(falls.analyse_data(replay(brief), 0, {})[0], [])
        long = [((5, 5), {(0, 5): (0, 0, 0, down_after(k, 10))}) for k in range(40)]
        found, play_on = falls.analyse_data(replay(long, mode="KickIn_Left"), 0, {})
        self.assertEqual((found, play_on), ([], 0.0))

    def test_only_the_asked_side_is_read(self):
        samples = [((5, 5), {(1, 5): (0, 0, 0, down_after(k, 10))}) for k in range(40)]
        self.assertEqual(falls.analyse_data(replay(samples), 0, {})[0], [])
        self.assertEqual(len(falls.analyse_data(replay(samples), 1, {})[0]), 1)


class GetUps(unittest.TestCase):
    LINES = ("In Forward1OffDecision\n"
             "TimedGetup: back at game time 1.30, acceleration 0.5 8.9 2 m/s^2, gyro 40 deg/s\n"
             "TimedGetup: done at game time 2.9\n"
             "TimedGetup: belly at game time 3.0, acceleration 0.1 -9.6 0.4 m/s^2, gyro 3 deg/s\n"
             "TimedGetup: side at game time nan, acceleration x y z m/s^2, gyro 1 deg/s\n"
             "TimedGetup: side at game time 9.0, acceleration 9.5 0.2 0.3 m/s^2, gyro 2 deg/s\n")

    def starts(self):
        with tempfile.TemporaryDirectory() as folder:
            (Path(folder) / "Kestro3D").mkdir()
            (Path(folder) / "Kestro3D" / "Kestro3D-5.out").write_text(self.LINES)
            (Path(folder) / "Kestro3D" / "Kestro3D-6.err").write_text(self.LINES)
            return falls.getup_starts(folder, "Kestro3D")

    def test_every_sequence_begun_is_read_from_the_players_output(self):
        starts = self.starts()
        self.assertEqual(list(starts), [5])
        self.assertEqual([(t, kind) for t, kind, _, _ in starts[5]], [(1.3, "back"), (3.0, "belly"), (9.0, "side")])
        self.assertEqual(starts[5][0][2:], ((0.5, 8.9, 2.0), 40.0))

    def test_a_fall_holds_the_sequences_begun_from_just_before_it_until_it_is_up(self):
        # Down from 1.6 s (sample 20) to 4.8 s (sample 60): the back sequence began 0.3 s before it counted as
        # down, then a second attempt off the belly; the roll off a side at 9.0 s is another fall's.
        robots = lambda k: {(0, 5): (0, 0, 0, down_after(k, 20, length=40) or down_after(k, 110, length=20))}
        data = replay([((5, 5), robots(k)) for k in range(150)])
        found, _ = falls.analyse_data(data, 0, {}, self.starts())
        self.assertEqual(len(found), 2)
        self.assertAlmostEqual(found[0]["getup_time"], 40 * STEP, places=6)
        self.assertEqual([s[1] for s in found[0]["begun"]], ["back", "belly"])
        self.assertEqual([s[1] for s in found[1]["begun"]], ["side"])
        rows = [(kind, first, count, round(mean, 6), round(longest, 6), again)
                for kind, first, count, mean, longest, again in falls.getup_table(found)]
        self.assertEqual(rows, [(4, "back", 1, 3.2, 3.2, 1), (4, "side", 1, 1.6, 1.6, 0)])

    def test_a_robot_still_down_at_the_end_has_no_get_up_time(self):
        data = replay([((5, 5), {(0, 5): (0, 0, 0, int(k >= 20))}) for k in range(60)])
        found, _ = falls.analyse_data(data, 0, {})
        self.assertEqual((found[0]["getup_time"], found[0]["begun"]), (None, []))
        self.assertEqual(falls.getup_table(found), [])


if __name__ == "__main__":
    unittest.main()
