"""Tests of the play benchmark's match figures on small hand-made records."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "bench"))

import play_figures

FRAME_TIME = 0.04  # s between two monitor samples


class Frame:
    def __init__(self, time, ball, robots):
        self.time = time
        self.ball = ball
        self.robots = robots


def record(samples, start=0.0):
    """Frames of play on from (ball, robots) samples, FRAME_TIME apart."""
    return [(start + k * FRAME_TIME, Frame(start + k * FRAME_TIME, ball, robots))
            for k, (ball, robots) in enumerate(samples)]


class Foul:
    def __init__(self, kind):
        self.kind = kind


class StillAndFrozen(unittest.TestCase):
    def test_a_robot_standing_off_the_field_is_frozen_the_whole_time(self):
        # Player 2 stands beside the touch line for 4 s, player 3 stands on the field, player 4 walks off it.
        samples = [((0, 0, 0.04), {("L", 2): (-3, 10.5, 0.35), ("L", 3): (0, 5, 0.35),
                                   ("L", 4): (-5 + 0.02 * k, 10.5, 0.35)}) for k in range(100)]
        frames = record(samples)
        self.assertAlmostEqual(play_figures.frozen_off_field(frames, "L"), 99 * FRAME_TIME, places=6)
        (still, unum, _), over = play_figures.longest_still(frames, "L")
        self.assertEqual(unum, 2)
        self.assertEqual(over, [])

    def test_only_a_robot_that_holds_its_whole_pose_off_the_field_is_frozen(self):
        # 4 s beside the touch line, torso (x, y, z, up, forward, heading) per sample k.
        cases = [
            ("standing", lambda k: (-3, 10.5, 0.35, 1.0, 0.0, 90.0), 99 * FRAME_TIME),
            ("lying", lambda k: (-3, 10.5, 0.08, 0.0, 1.0, 90.0), 99 * FRAME_TIME),
            ("turning on the spot", lambda k: (-3, 10.5, 0.35, 1.0, 0.0, 90.0 + 1.5 * k), 0.0),
            ("turning past 180 degrees", lambda k: (-3, 10.5, 0.35, 1.0, 0.0, (170.0 + 1.5 * k + 180) % 360 - 180), 0.0),
            ("getting up", lambda k: (-3, 10.5, 0.08 + 0.003 * k, 0.0, 1.0, 90.0), 0.0),
        ]
        for name, torso, frozen in cases:
            with self.subTest(name):
                frames = record([((0, 0, 0.04), {("L", 2): torso(k)}) for k in range(100)])
                self.assertAlmostEqual(play_figures.frozen_off_field(frames, "L"), frozen, places=6)

    def test_a_short_stop_off_the_field_is_not_frozen(self):
        samples = [((0, 0, 0.04), {("L", 2): (-3, 10.5, 0.35)}) for _ in range(40)]
        self.assertEqual(play_figures.frozen_off_field(record(samples), "L"), 0.0)

    def test_players_that_hold_a_place_may_stand(self):
        samples = [((0, 0, 0.04), {("L", 1): (-14, 0, 0.35), ("L", 5): (2, 2, 0.35)}) for _ in range(600)]
        (still, unum, _), over = play_figures.longest_still(record(samples), "L")
        self.assertEqual(unum, 5)
        self.assertEqual(over, [5])


class Kicks(unittest.TestCase):
    def ball_run(self, speed, robot):
        """The ball lies at a robot for 1 s, then rolls off at speed (m/s) for 1 s."""
        samples = []
        for k in range(50):
            x = 0.0 if k < 25 else speed * (k - 25) * FRAME_TIME
            samples.append(((x, 0, 0.04), {robot: (-0.15, 0, 0.35)}))
        return samples

    def test_a_fast_ball_beside_a_robot_is_its_kick(self):
        frames = record(self.ball_run(5.0, ("R", 7)), start=10.0)
        self.assertEqual([(by, open_play) for _, by, open_play in play_figures.kicks(frames)], [("R", True)])

    def test_a_pushed_ball_is_no_kick(self):
        self.assertEqual(play_figures.kicks(record(self.ball_run(2.0, ("L", 7)))), [])

    def test_a_kick_right_after_play_resumes_is_the_set_plays(self):
        frames = record(self.ball_run(5.0, ("L", 7))[20:])
        self.assertEqual([open_play for _, _, open_play in play_figures.kicks(frames)], [False])

    def test_a_ball_placed_by_the_server_is_no_kick(self):
        samples = [((0 if k < 10 else 9, 0, 0.04), {("L", 7): (-0.15, 0, 0.35)}) for k in range(30)]
        self.assertEqual(play_figures.kicks(record(samples, start=5.0)), [])


class SetPlays(unittest.TestCase):
    def test_times_and_outcomes_of_the_own_set_plays(self):
        changes = [(0.0, "KickOff_Left", True), (2.5, "PlayOn", False), (50.0, "KickIn_Left", False),
                   (59.0, "PlayOn", False), (61.0, "KickIn_Right", False), (64.0, "PlayOn", False),
                   (90.0, "goal_kick_left", False), (105.0, "PlayOn", False), (120.0, "corner_kick_left", False)]
        self.assertEqual(play_figures.set_plays(changes, "left"),
                         [("KickIn_Left", 50.0, 9.0, True), ("goal_kick_left", 90.0, 15.0, False),
                          ("corner_kick_left", 120.0, None, False)])
        # A kick-in that half time cut short 0.1 s after it began is left out; a goal kick left for 11 s is not.
        self.assertEqual(play_figures.set_plays([(289.0, "goal_kick_left", False), (299.9, "KickIn_Left", False),
                                                 (300.0, "BeforeKickOff", False), (300.1, "KickOff_Right", False),
                                                 (301.5, "PlayOn", False)], "left"),
                         [("goal_kick_left", 289.0, None, False)])
        # The kick-off that the server gave counts; the other side's kick-in is theirs.
        self.assertEqual(play_figures.set_plays([(0.0, "KickOff_Right", False), (1.5, "PlayOn", False)], "right"),
                         [("KickOff_Right", 0.0, 1.5, False)])

    def test_after_the_kick_off_the_next_touch_is_another_players(self):
        # The taker passes at 2 s; the ball rolls 4 m in 2 s to player 10, which stands at its end.
        samples = []
        for k in range(100):
            x = min(0.0, -0.05 * (k - 10)) if k > 10 else 0.0
            samples.append(((0, x, 0.04), {("L", 6): (0.0, 0.25, 0.35), ("L", 10): (0.0, -4.2, 0.35)}))
        frames = record(samples, start=2.0)
        changes = [(0.0, "KickOff_Left", False), (2.0, "PlayOn", False)]
        follow_ups = play_figures.kick_off_follow_ups(frames, changes, "left")
        self.assertEqual(len(follow_ups), 1)
        self.assertAlmostEqual(follow_ups[0][1], (10 + 78) * FRAME_TIME, places=3)

    def test_an_opponent_in_the_way_plays_nothing_on(self):
        # The pass runs 4 m in 2 s into an opponent; a team-mate stands far off it.
        samples = []
        for k in range(100):
            x = min(0.0, -0.05 * (k - 10)) if k > 10 else 0.0
            samples.append(((0, x, 0.04), {("L", 6): (0.0, 0.25, 0.35), ("R", 4): (0.0, -4.2, 0.35),
                                           ("L", 10): (-5.0, 3.0, 0.35)}))
        changes = [(0.0, "KickOff_Left", False), (2.0, "PlayOn", False)]
        follow_ups = play_figures.kick_off_follow_ups(record(samples, start=2.0), changes, "left")
        self.assertEqual(follow_ups, [(2.0, None)])

    def test_a_free_kick_to_the_other_side_right_after_the_touch_is_a_second_touch(self):
        changes = [(0.0, "KickOff_Left", False), (0.04, "PlayOn", False), (3.7, "free_kick_right", False),
                   (18.7, "PlayOn", False), (302.4, "free_kick_left", False), (305.17, "PlayOn", False),
                   (305.33, "free_kick_right", False), (309.69, "PlayOn", False), (320.0, "KickIn_Left", True),
                   (321.0, "PlayOn", False), (321.1, "free_kick_right", False), (330.0, "corner_kick_left", False),
                   (332.0, "PlayOn", False), (335.0, "free_kick_left", False)]
        # The kick-off's pass lay 3.7 s before the foul, a free kick set by us is no set play of the server's,
        # and a free kick to the own side is none against it.
        self.assertEqual(play_figures.second_touches(changes, "left"), [("free_kick_left", 302.4)])
        self.assertEqual(play_figures.second_touches(changes, "right"), [])

    def test_a_set_play_slow_untaken_or_straight_out_is_missed(self):
        plays = [("KickOff_Left", 0.0, 2.9, False), ("KickOff_Left", 80.0, 3.2, False),
                 ("KickIn_Left", 50.0, 3.9, False), ("KickIn_Left", 60.0, 3.0, True),
                 ("corner_kick_left", 70.0, 4.5, False), ("goal_kick_left", 90.0, None, False)]
        self.assertEqual(play_figures.set_plays_missed(plays), plays[1:2] + plays[3:])

    def test_the_table_of_a_match_sets_the_sides_apart_and_lists_every_own_set_play(self):
        ours = {"open_kicks": 7, "frozen": 0.0, "charging": 1, "longest_still": (12.5, 6, 40.0),
                "set_plays": [("KickOff_Left", 0.0, 2.9, False), ("KickIn_Left", 50.0, 9.0, True)],
                "second_touches": [("KickIn_Left", 50.0)]}
        lines = play_figures.match_table("self 1", 301.2, [("Kestro3D", "left", 2, ours),
                                                             ("Passive", "right", 0, None)])
        self.assertEqual(lines[0], "self 1: 301 s of play on, Kestro3D 2 : 0 Passive")
        rows = {line[:30].strip(): line[30:].split() for line in lines[2:8]}
        self.assertEqual(rows["open-play kicks"], ["7", "-"])
        self.assertEqual(rows["longest still"], ["12.5", "s", "(player", "6)", "-"])
        self.assertEqual(rows["own set plays slow or out"], ["1", "of", "2", "-"])
        self.assertEqual(rows["second-touch fouls"], ["1", "-"])
        self.assertEqual(lines[8:], ["    Kestro3D KickOff_Left at 0.0 s: 2.9 s",
                                     "    Kestro3D KickIn_Left at 50.0 s: 9.0 s (slow), straight out"])

    def test_charging_fouls_are_counted_apart(self):
        self.assertEqual(play_figures.charging_fouls([Foul("charging"), Foul("touching"), Foul("charging")]), 2)


if __name__ == "__main__":
    unittest.main()
