"""The drill tools' own logic: figures from recorded and made-up monitor samples, the configuration edit."""

import gzip
import math
import sys
import tempfile
import unittest
from pathlib import Path

import numpy as np

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "bench" / "drills"))
sys.path.insert(0, str(ROOT / "tools" / "match"))

import ball_bias  # noqa: E402
import drills  # noqa: E402
import figures  # noqa: E402
import kick_trace  # noqa: E402
import optimise  # noqa: E402
import replay_requests  # noqa: E402
import run_drills  # noqa: E402
from drill_scene import Recorder, Sample, get_key, set_key  # noqa: E402
from monitor import MonitorStream  # noqa: E402

RECORDED_GETUP = ROOT / "tests" / "data" / "monitor" / "getup-back-type0.txt.gz"


class Torso:
    """A torso pose as scene_graph.TorsoPose gives it."""

    def __init__(self, x, y, z=0.35, tilt=10.0, forward=-0.17, heading=0.0):
        self.x, self.y, self.z = x, y, z
        self.tilt = tilt
        self.up = math.cos(math.radians(tilt))
        self.forward = forward
        self.heading = heading


def track(points, step=0.04):
    """Samples every step seconds from (x, y, z, tilt, forward, heading) tuples."""
    return [Sample(i * step, None, Torso(*p)) for i, p in enumerate(points)]


def recorded_samples():
    recorder = Recorder()
    stream = MonitorStream([recorder])
    with gzip.open(RECORDED_GETUP, "rt") as lines:
        for line in lines:
            stream.take(line.rstrip("\n"))
    return recorder.samples


class RecordedGetUp(unittest.TestCase):
    def test_back_get_up_of_two_attempts_is_timed_from_lying_still_to_standing_still(self):
        samples = recorded_samples()
        self.assertGreater(len(samples), 150)
        result = drills.DRILLS["getup_back"].figures(samples)
        self.assertEqual(result["side"], "back")
        # It fell flat from its first rise on the belly, so the get-up took a second attempt.
        self.assertEqual(result["attempts"], 2)
        self.assertFalse(result["first_attempt"])
        self.assertGreater(result["time"], 4.0)
        self.assertLess(result["time"], 4.8)
        self.assertTrue(result["standing_at_end"])
        self.assertEqual(len(figures.falls(samples)), 2)

    def test_the_trial_is_done_a_second_after_the_robot_stands_still(self):
        samples = recorded_samples()
        drill = drills.DRILLS["getup_back"]
        stood = drill.figures(samples)["stood_at"]
        self.assertTrue(drill.done(samples))
        self.assertFalse(drill.done([s for s in samples if s.time < stood + 0.9]))


class Falls(unittest.TestCase):
    def test_a_torso_down_for_less_than_half_a_second_is_no_fall(self):
        up = (0.0, 0.0, 0.35, 10.0, -0.17, 0.0)
        down = (0.0, 0.0, 0.1, 100.0, 0.98, 0.0)
        samples = track([up] * 10 + [down] * 10 + [up] * 10 + [down] * 15 + [up] * 5)
        self.assertEqual(figures.falls(samples), [[1.2, 1.8]])


class StillPeriods(unittest.TestCase):
    def test_millimetre_jitter_is_still_and_a_slow_walk_is_not(self):
        jitter = [(0.0 + 0.003 * (i % 2), 0.0, 0.35, 10.0, -0.17, 0.0) for i in range(20)]
        walk = [(0.01 * i, 0.0, 0.35, 10.0, -0.17, 0.0) for i in range(20)]
        periods = figures.still_periods(track(jitter + walk), upright=True)
        self.assertEqual(len(periods), 1)
        self.assertAlmostEqual(periods[0][0], 0.0)
        self.assertLess(periods[0][1], 0.9)

    def test_a_lying_torso_counts_as_still_whatever_its_heading(self):
        lying = [(0.0, 0.0, 0.1, 100.0, 0.98, 170.0 + 7 * (i % 3)) for i in range(10)]
        self.assertEqual(len(figures.still_periods(track(lying), upright=False)), 1)
        self.assertEqual(figures.still_periods(track(lying), upright=True), [])


    def test_a_robot_sitting_upright_on_the_ground_is_not_standing(self):
        lying = [(0.0, 0.0, 0.1, 100.0, 0.98, 0.0)] * 10
        sitting = [(0.0, 0.0, 0.14, 5.0, 0.05, 0.0)] * 15
        rising = [(0.0, 0.0, 0.14 + 0.02 * i, 10.0, -0.17, 0.0) for i in range(10)]
        standing = [(0.0, 0.0, 0.35, 10.0, -0.17, 0.0)] * 15
        samples = track(lying + sitting + rising + standing)
        self.assertEqual(figures.still_periods(track(sitting), upright=True), [])
        result = figures.get_up(samples)
        self.assertAlmostEqual(result["time"], samples[35].time - samples[0].time)
        self.assertTrue(result["first_attempt"])


    def test_falling_again_after_rising_is_a_second_attempt_even_without_lying_still(self):
        lying = [(0.0, 0.0, 0.09, 95.0, -0.98, 0.0)] * 10
        rising = [(0.0, 0.0, 0.1 + 0.03 * i, 80.0 - 5.0 * i, -0.9, 0.0) for i in range(8)]
        # Up to 0.31 m bent 40 degrees forward, then onto its face and straight up again.
        toppling = [(0.0, 0.0, 0.31 - 0.05 * i, 40.0 + 12.0 * i, -0.95, 0.0) for i in range(5)]
        again = [(0.03 * (i % 2), 0.0, 0.1 + 0.025 * i, 90.0 - 8.0 * i, -0.9, 0.0) for i in range(10)]
        standing = [(0.0, 0.0, 0.35, 10.0, -0.17, 0.0)] * 15
        result = figures.get_up(track(lying + rising + toppling + again + standing))
        self.assertEqual(result["attempts"], 2)
        self.assertFalse(result["first_attempt"])
        self.assertIsNotNone(result["time"])

    def test_a_robot_that_rises_before_it_ever_lies_still_is_timed_from_when_it_came_down(self):
        falling = [(0.0, 0.0, 0.35 - 0.05 * i, 20.0 + 15.0 * i, 0.25 * i, 0.0) for i in range(5)]
        # On its back its arms slide it along at 0.1 m/s: never still.
        sliding = [(0.004 * i, 0.0, 0.06, 89.0, 0.99, 0.0) for i in range(10)]
        rising = [(0.04, 0.0, 0.08 + 0.03 * i, 80.0 - 8.0 * i, 0.5, 0.0) for i in range(9)]
        standing = [(0.04, 0.0, 0.35, 10.0, -0.17, 0.0)] * 15
        toppling = [(0.04, 0.0, 0.3 - 0.05 * i, 30.0 + 15.0 * i, 0.9, 0.0) for i in range(5)]
        lying = [(0.04, 0.0, 0.06, 89.0, 0.99, 0.0)] * 10
        landed = 3  # the first sample down and below the fallen height
        cases = [("straight up", falling + sliding + rising + standing, 1),
                 ("up, back onto its back, still, up", falling + sliding + rising + toppling + lying + rising
                  + standing, 2)]
        for name, points, attempts in cases:
            with self.subTest(name):
                samples = track(points)
                result = figures.get_up(samples)
                stood = len(points) - 15
                self.assertEqual(result["side"], "back")
                self.assertEqual(result["attempts"], attempts)
                self.assertEqual(result["first_attempt"], attempts == 1)
                self.assertAlmostEqual(result["time"], samples[stood].time - samples[landed].time)


class DrillFigures(unittest.TestCase):
    def test_walk_speed_is_the_time_to_cover_eight_metres_after_the_settling(self):
        start = drills.WalkStraight.start
        stand = [(start[0], start[1], 0.35, 10.0, -0.17, 0.0)] * 25  # 1 s
        walk = [(start[0] + 0.5 * 0.04 * i, start[1], 0.35, 10.0, -0.17, 0.0) for i in range(500)]
        # Where the server created the robot, before the monitor placed it: 8 m and more from the start.
        created = [(start[0] + 9.0, start[1], 0.38, 0.0, 0.0, 0.0)] * 2
        result = drills.WalkStraight().figures(track(created + stand + walk))
        self.assertAlmostEqual(result["speed"], 0.5, delta=0.01)
        self.assertTrue(result["reached"])
        self.assertEqual(result["falls"], 0)

    def test_course_targets_count_only_in_their_order_and_facing_their_heading(self):
        targets = [(1.0, 0.0, 0.0), (1.0, 1.0, 90.0)]
        wrong_heading = (1.0, 1.0, 0.35, 10.0, -0.17, 0.0)
        first = (1.0, 0.1, 0.35, 10.0, -0.17, 0.0)
        facing = (1.0, 1.0, 0.35, 10.0, -0.17, 85.0)
        samples = track([facing, wrong_heading, first, wrong_heading, facing])
        self.assertEqual(drills.figures_course(samples, 0.0, targets), (2, samples[4].time))
        self.assertEqual(drills.figures_course(samples[:4], 0.0, targets), (1, None))

    def test_course_legs_split_each_leg_into_the_walk_and_its_last_stretch_at_the_target(self):
        targets = [(2.0, 0.0, 0.0), (2.0, 0.0, 90.0)]
        # 1 m/s to 2 m ahead, then turning on the spot at 187.5 deg/s.
        walk = [(0.04 * i + 0.02, 0.0, 0.35, 10.0, -0.17, 0.0) for i in range(50)]
        turn = [(2.0, 0.0, 0.35, 10.0, -0.17, 7.5 * i) for i in range(1, 13)]
        samples = track(walk + turn)
        legs = drills.course_legs(samples, 0.0, targets)
        self.assertAlmostEqual(legs["leg1"], 1.64, places=6)  # within 0.35 m at 1.66 m
        self.assertAlmostEqual(legs["arrive1"], 1.64 - 1.40, places=6)  # within 0.6 m at 1.42 m
        self.assertAlmostEqual(legs["leg2"], 2.36 - 1.64, places=6)  # within 20 deg at 75 deg
        self.assertAlmostEqual(legs["arrive2"], legs["leg2"], places=6)
        # A leg not reached has no figures.
        self.assertNotIn("leg2", drills.course_legs(samples[:52], 0.0, targets))

    def test_arc_speed_is_the_way_walked_and_not_the_sway_from_foot_to_foot(self):
        arc = drills.DRILLS["arc"]
        x0, y0, _ = arc.start
        stand = [(x0, y0, 0.35, 10.0, -0.17, 0.0)] * 25  # 1 s
        # 0.3 m/s on a circle of radius 1 m, 0.02 m of sway every 0.08 s.
        walk = []
        for i in range(1, 601):  # 24 s
            a = 0.3 * 0.04 * i
            sway = 0.02 if (i // 2) % 2 else -0.02
            walk.append((x0 + math.sin(a) + sway * math.cos(a), y0 + 1.0 - math.cos(a) + sway * math.sin(a),
                         0.35, 10.0, -0.17, math.degrees(a) % 360.0))
        result = arc.figures(track(stand + walk))
        self.assertAlmostEqual(result["speed"], 0.3, delta=0.02)
        self.assertAlmostEqual(result["turn_rate"], math.degrees(0.3), delta=1.0)
        self.assertEqual(result["falls"], 0)

    def test_hold_counts_the_way_walked_about_and_the_time_standing_still(self):
        hold = drills.DRILLS["hold"]
        x0, y0, _ = hold.start
        stand = [(x0, y0, 0.35, 10.0, -0.17, 0.0)] * 25  # 1 s of the settle
        # 10 s still on the first point, then 5 m walked about in 20 s, ending on the last point.
        still = [(x0, y0, 0.35, 10.0, -0.17, 0.0)] * 250
        x1, y1, _ = hold.points[-1]
        way = [(0.25 * 0.04 * i) % 1.0 for i in range(501)]  # m, back and forth at 0.25 m/s
        about = [(x1 + min(w, 1.0 - w), y1, 0.35, 10.0, -0.17, 0.0) for w in way]
        result = hold.figures(track(stand + still + about))
        self.assertAlmostEqual(result["path"], math.dist((x0, y0), (x1, y1)) + 5.0, delta=0.3)
        self.assertAlmostEqual(result["still"], 10.0 / 30.0, delta=0.05)
        self.assertLess(result["off"], 0.02)
        self.assertEqual(result["falls"], 0)

    def test_kick_distance_and_direction_come_from_where_the_ball_rests(self):
        kick = drills.DRILLS["kick"]
        ball = kick.ball
        samples = [Sample(0.04 * i, (ball[0], ball[1], 0.04), Torso(*kick.start[:2])) for i in range(40)]
        samples += [Sample(2.0, (ball[0] + 6.0, ball[1] + 6.0 * math.tan(math.radians(8.0)), 0.04),
                           Torso(*kick.start[:2]))]
        result = kick.figures(samples)
        self.assertAlmostEqual(result["distance"], 6.0 / math.cos(math.radians(8.0)), places=3)
        self.assertAlmostEqual(result["direction_error"], 8.0, places=3)
        self.assertTrue(result["kicked"])
        # The walk to the ball and the kick, timed from the drill's start to the ball's first move.
        self.assertAlmostEqual(result["touch_time"], 2.0 - drills.SETTLE, places=6)
        self.assertAlmostEqual(result["nudge"], 0.0, places=6)

    def test_strike_is_timed_from_its_request_to_the_first_move_and_measures_where_the_ball_lay(self):
        strike = drills.drill("strike_pass@0.2:-0.05")
        self.assertEqual(strike.script.splitlines()[1], "strike 2 3")
        # The torso stands 0.01 m off its start, turned 90 degrees: the ball lies at its right.
        torso = Torso(strike.start[0] + 0.01, strike.start[1], heading=90.0)
        ball = (torso.x + 0.05, torso.y + 0.2)
        still = [Sample(0.04 * i, (ball[0], ball[1], 0.04), torso) for i in range(40)]
        rolling = [Sample(1.6 + 0.04 * i, (ball[0], ball[1] + 0.1 * (i + 1), 0.04), torso) for i in range(30)]
        result = strike.figures(still + rolling)
        self.assertAlmostEqual(result["contact_time"], 1.6 - drills.SETTLE, places=6)
        self.assertAlmostEqual(result["ball_forward"], 0.2, places=6)
        self.assertAlmostEqual(result["ball_left"], -0.05, places=6)
        self.assertAlmostEqual(result["distance"], 3.0, places=6)
        self.assertIsNone(drills.drill("strike_lob"))
        self.assertIsNone(drills.drill("strike_pass@0.2"))

    def test_the_kicks_place_is_the_ball_from_the_right_foot_before_the_move_that_took_it_where_it_rests(self):
        kick = drills.DRILLS["kick"]
        x, y = kick.ball
        torso = Torso(x - 0.2, y - 0.05)

        def feet(right_x):
            return {"l": (right_x, y + 0.1, 0.02), "r": (right_x, y - 0.05, 0.02)}

        def at(t, ball_x, right_x, ball_y=y):
            return Sample(t, (ball_x, ball_y, 0.04), torso, feet(right_x))

        # Walking up, the left foot nudges the ball 0.04 m on; lined up, the right foot stands 0.145 m
        # behind it and the pass sends it 3 m on, rolling slower and slower.
        walk = [at(0.04 * i, x, x - 0.3 + 0.005 * i) for i in range(32)]
        nudge = [at(1.28 + 0.04 * i, x + 0.02 * (i + 1), x - 0.14) for i in range(2)]
        stand = [at(1.36 + 0.04 * i, x + 0.04, x - 0.105) for i in range(20)]
        roll = [at(2.24 + 0.04 * i, x + 0.04 + 3.0 * (1 - 0.8 ** (i + 1)), x - 0.105, y + 0.001 * i)
                for i in range(40)]
        result = kick.figures(walk + nudge + stand + roll)
        self.assertAlmostEqual(result["ball_ahead"], 0.145, places=6)
        self.assertAlmostEqual(result["ball_left"], 0.05, places=6)
        self.assertAlmostEqual(result["touch_time"], 1.28 - drills.SETTLE, places=6)
        self.assertAlmostEqual(result["nudge"], 0.04, places=6)
        self.assertEqual(drills.summary("kick", [result, kick.figures(walk + roll)])["nudged_rate"], 0.5)
        # Never moved, or no feet seen as it lay still: no place.
        self.assertNotIn("ball_ahead", kick.figures(walk))
        bare = [Sample(s.time, s.ball, s.torso) for s in walk + nudge + stand + roll]
        self.assertNotIn("ball_ahead", kick.figures(bare))

    def test_kicks_are_told_per_place_ahead_of_the_foot_with_the_share_sent_on(self):
        rows = [{"ball_ahead": a, "distance": d, "falls": f, "kicked": d >= drills.KICKED}
                for a, d, f in [(0.131, 4.0, 0), (0.139, 1.0, 0), (0.1399, 5.0, 1), (0.155, 0.3, 0),
                                (0.15, 3.0, 0)]]
        rows += [{"distance": 4.0, "falls": 0}, {"ball_ahead": 0.14, "error": "the agent ended"}]
        table = run_drills.place_table(rows)
        self.assertEqual([(round(near, 3), count) for near, count, *_ in table], [(0.13, 3), (0.15, 2)])
        _, _, median, share, falls = table[0]
        self.assertEqual((median, falls), (4.0, 1))
        self.assertAlmostEqual(share, 2 / 3)
        self.assertEqual(table[1][2:], (1.65, 0.5, 0))
        self.assertEqual(drills.summary("kick", rows[:5])["far_rate"], 0.6)

    def test_summary_gives_rates_and_medians_over_the_trials(self):
        rows = [{"side": "back", "time": t, "attempts": 1, "first_attempt": ok}
                for t, ok in [(1.0, True), (2.0, True), (5.0, False), (None, False)]]
        result = drills.summary("getup_back", rows)
        self.assertEqual(result["trials"], 4)
        self.assertEqual(result["first_attempt_rate"], 0.5)
        self.assertEqual(result["time_median"], 2.0)
        self.assertEqual(result["time_max"], 5.0)


class ReplayedRequests(unittest.TestCase):
    def test_requests_before_a_fall_start_after_the_last_other_motion_and_runs_become_one_line(self):
        # (game time, (forward, left, turn), stop, last action): a kick (2) at 10.00, then stand and walk.
        lines = [(10.0, (0.01, 0.0, 0.0), False, 2), (10.02, (0.01, 0.0, 0.0), False, 0),
                 (10.04, (0.03, -0.01, 6.0), False, 0), (10.06, (0.03, -0.01, 6.0), False, 1),
                 (10.08, (0.03, -0.01, -6.0), True, 1), (10.2, (0.05, 0.0, 0.0), False, 5),
                 (10.22, (0.05, 0.0, 0.0), False, 1), (13.0, (0.05, 0.0, 0.0), False, 1)]
        kept = replay_requests.before_fall(lines, 12.0, 6.0)
        self.assertEqual([x[0] for x in kept], [10.2, 10.22], "after the gap in game time, before the fall")
        kept = replay_requests.before_fall(lines[:5], 12.0, 6.0)
        self.assertEqual(replay_requests.script_of(kept), ["stand 0.04", "ask 0.03 -0.01 6 0.04", "stand 0.02"])

    def test_the_replay_drill_plays_every_block_or_one_and_refuses_a_block_it_lacks(self):
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / "requests.txt"
            path.write_text("# one\nask 0.03 0 6 0.5\n# two\nask 0.05 0.01 -6 0.25\nstand 0.25\n")
            blocks = drills.request_blocks(path)
            self.assertEqual(blocks, [["ask 0.03 0 6 0.5"], ["ask 0.05 0.01 -6 0.25", "stand 0.25"]])
            both = drills.Replay("replay", blocks)
            self.assertEqual(both.script.splitlines(), [f"stand {drills.SETTLE}", "ask 0.03 0 6 0.5",
                                                        f"stand {drills.REPLAY_PAUSE}", "ask 0.05 0.01 -6 0.25",
                                                        "stand 0.25", f"stand {drills.REPLAY_PAUSE}"])
            self.assertAlmostEqual(both.seconds, drills.SETTLE + 0.5 + 0.5 + 2 * drills.REPLAY_PAUSE)
        self.assertIsNone(drills.drill("replay@0"))
        self.assertIsNone(drills.drill("replay@x"))
        self.assertIsNone(drills.drill("replays"))


class KickTrace(unittest.TestCase):
    def test_foot_speeds_come_from_each_step_and_the_fastest_is_kept_up_to_the_first_move(self):
        # The left foot swings through at 1, 3 and then 2 m/s (0.04, 0.12, 0.08 m a step of 0.04 s) and meets
        # the ball in the third step; after it the foot runs on faster, which is none of the stroke's.
        torso = Torso(0.0, 0.0, tilt=0.0, forward=0.0)
        right = (0.0, -0.05, 0.02)
        lefts = [0.0, 0.04, 0.16, 0.24, 0.44]
        balls = [0.3, 0.3, 0.3, 0.35, 0.5]
        rows = [(1.0 + 0.04 * i, (b, 0.0, 0.04), torso, {"l": (x, 0.05, 0.02), "r": right})
                for i, (x, b) in enumerate(zip(lefts, balls))]
        lines = kick_trace.trace_rows(rows, since=1.0, place=(0.3, 0.0), after=1.0)
        steps = [line.split() for line in lines[1:6]]
        self.assertEqual([float(cells[8]) for cells in steps], [0.0, 1.0, 3.0, 2.0, 5.0])
        self.assertEqual(steps[3][-1], "touched")
        self.assertEqual(lines[6:], ["  lfoot: 2.00 m/s at the first move (1.12 s), fastest 3.00 m/s at 1.08 s"])

    def test_the_ball_is_seen_in_the_torsos_heading_at_the_start_not_as_the_torso_yaws(self):
        # Nothing moves but the torso's heading, 0 then 10 degrees: the ball stays 0.3 m ahead of the torso
        # and 0.25 m ahead of the left foot, 0.05 m to its right.
        right = (0.0, -0.05, 0.02)
        rows = [(1.0 + 0.04 * i, (0.3, 0.0, 0.04), Torso(0.0, 0.0, tilt=0.0, forward=0.0, heading=h),
                 {"l": (0.05, 0.05, 0.02), "r": right}) for i, h in enumerate([0.0, 10.0])]
        lines = kick_trace.trace_rows(rows, since=1.0, place=(0.3, 0.0), after=1.0)
        for line in lines[1:3]:
            self.assertEqual([float(v) for v in line.split()[1:5]], [0.3, 0.0, 0.25, -0.05])


class ConfigurationEdit(unittest.TestCase):
    XML = ("<Kestro><Module><BehaviorControl>0</BehaviorControl></Module><RobotType>"
           "<Type0><WalkingEngine><OtherPlayer><Tc>0.14</Tc></OtherPlayer></WalkingEngine></Type0>"
           "<Type1><WalkingEngine><OtherPlayer><Tc>0.14</Tc></OtherPlayer></WalkingEngine></Type1>"
           "</RobotType></Kestro>")

    def test_only_the_named_key_changes(self):
        xml = set_key(self.XML, "Kestro/RobotType/Type1/WalkingEngine/OtherPlayer/Tc", 0.16)
        self.assertIn("<Type0><WalkingEngine><OtherPlayer><Tc>0.14</Tc>", xml)
        self.assertIn("<Type1><WalkingEngine><OtherPlayer><Tc>0.16</Tc>", xml)

    def test_a_missing_key_or_one_that_holds_elements_is_an_error(self):
        for path in ["Kestro/RobotType/Type5/WalkingEngine/OtherPlayer/Tc", "Kestro/Module/Tc",
                     "Kestro/RobotType/Type1/WalkingEngine", "Kestro/Frames/Frame[3]", "Kestro/Frames/Frame[0]",
                     "Kestro/Frames/Frame[2]#3", "Kestro/Frames/Frame#x", "Kestro/Frames/Frame#-1"]:
            with self.subTest(path=path), self.assertRaises(KeyError):
                set_key(self.FRAMES, path, 0.16)

    FRAMES = "<Kestro><Frames><Frame>0.2 -90 10</Frame><Frame>0.3 -10 20</Frame></Frames></Kestro>"

    def test_one_number_of_one_of_several_elements_of_a_name_changes(self):
        self.assertEqual(get_key(self.FRAMES, "Kestro/Frames/Frame[2]#0"), "0.3")
        self.assertEqual(get_key(self.FRAMES, "Kestro/Frames/Frame"), "0.2 -90 10")
        xml = set_key(self.FRAMES, "Kestro/Frames/Frame[2]#1+2", 45)
        self.assertIn("<Frame>0.2 -90 10</Frame><Frame>0.3 45 45</Frame>", xml)
        xml = set_key(self.FRAMES, "Kestro/Frames/Frame[1]#0", 0.25)
        self.assertIn("<Frame>0.25 -90 10</Frame><Frame>0.3 -10 20</Frame>", xml)


class Optimiser(unittest.TestCase):
    def test_a_parameter_maps_the_unit_range_onto_its_own_and_refuses_a_bad_one(self):
        p = optimise.Parameter("WalkingEngine/OtherPlayer/Tc=0.1:0.3")
        self.assertAlmostEqual(p.value(0.5), 0.2)
        self.assertAlmostEqual(p.value(1.7), 0.3)
        self.assertAlmostEqual(p.unit(0.15), 0.25)
        self.assertEqual(p.key(4), "Kestro/RobotType/Type4/WalkingEngine/OtherPlayer/Tc")
        self.assertAlmostEqual(p.unit_spread(0.1), 0.1)
        own = optimise.Parameter("Tc=0.1:0.3:0.05")
        self.assertAlmostEqual((own.low, own.high), (0.1, 0.3))
        self.assertAlmostEqual(own.unit_spread(0.1), 0.25)
        for bad in ["Tc", "Tc=0.3:0.1", "Tc=a:b", "Tc=0.1:inf", "Tc=0.1", "Tc=0.1:0.3:0", "Tc=0.1:0.3:0.5",
                    "Tc=0.1:0.3:-0.1", "Tc=0.1:0.3:0.1:0.1"]:
            with self.subTest(bad=bad), self.assertRaises(SystemExit):
                optimise.Parameter(bad)

    def test_each_value_starts_with_its_own_spread(self):
        with tempfile.TemporaryDirectory() as folder:
            search = optimise.Search(Path(folder) / "s.pickle", [0.5, 0.5], 200, seed=3, spreads=[0.02, 0.2])
            candidates = np.array(search.candidates())
        spread = candidates.std(axis=0)
        self.assertAlmostEqual(spread[0], 0.02, delta=0.005)
        self.assertAlmostEqual(spread[1], 0.2, delta=0.03)
        self.assertAlmostEqual(float(candidates[:, 0].mean()), 0.5, delta=0.01)

    def test_falls_and_second_attempts_cost_more_than_speed_gains(self):
        fast_fall = optimise.drill_cost("walk", {"speed": 0.9, "falls": 1})
        slow = optimise.drill_cost("walk", {"speed": 0.5, "falls": 0})
        self.assertLess(slow, fast_fall)
        once = optimise.drill_cost("getup_back", {"time": 2.0, "attempts": 1})
        twice = optimise.drill_cost("getup_back", {"time": 2.0, "attempts": 2})
        never = optimise.drill_cost("getup_back", {"time": None, "attempts": 1})
        self.assertLess(once, twice)
        self.assertLess(once, never)
        # A get-up that needs a second attempt in one trial of ten loses to one that is a second slower.
        quick = [optimise.drill_cost("getup_back", {"time": 1.6, "attempts": 1})] * 9 + \
            [optimise.drill_cost("getup_back", {"time": 4.0, "attempts": 2})]
        slow = optimise.drill_cost("getup_back", {"time": 2.6, "attempts": 1})
        self.assertLess(slow, sum(quick) / len(quick))
        self.assertEqual(optimise.drill_cost("kick", {"error": "no server"}), optimise.FAILED_TRIAL_COST)

    def test_turning_beyond_enough_buys_no_walking_speed(self):
        def cost(walk, turn):
            return optimise.drill_cost("walk", {"speed": walk, "falls": 0}) + \
                optimise.drill_cost("turn", {"turn_rate": turn, "falls": 0})
        self.assertLess(cost(0.65, 100.0), cost(0.60, 130.0))
        # Below the margin a slower turn still costs.
        self.assertLess(cost(0.65, 100.0), cost(0.66, 80.0))

    def test_a_saved_search_goes_on_where_it_stopped(self):
        def generation(search):
            candidates = search.candidates()
            search.cma.tell([(x, float(sum(x))) for x in candidates])
            search.generation += 1
            return [list(x) for x in candidates]

        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / "type1.pickle"
            running = optimise.Search(path, [0.3, 0.6], 4, seed=7)
            first = generation(running)
            running.best = (0.5, first[0])
            running.save()
            resumed = optimise.Search(path, [0.9, 0.9], 4, seed=99)
            self.assertEqual((resumed.generation, resumed.best[0], resumed.seed), (1, 0.5, 7))
            self.assertEqual(generation(resumed), generation(running))
            # The same seed and start give the same first generation.
            again = optimise.Search(Path(folder) / "fresh.pickle", [0.3, 0.6], 4, seed=7)
            self.assertEqual(generation(again), first)


if __name__ == "__main__":
    unittest.main()


class BallBias(unittest.TestCase):
    def test_each_vision_frame_pairs_the_ball_as_seen_with_the_ball_held_and_the_own_foot(self):
        log = "\n".join([
            "Object:8 x:0.5 y:0.1 z:-0.2",  # from the camera
            "Object:8 x:0.3 y:0.02 z:-0.36",  # from the torso
            "Time: 12.34",
            "Ball local: (0.25, 0.02, -0.37)",
            "WorldModel::UpdatePlayers-->Self pos = (1, 2, 0.4) RightFoot(Local) = (0.02, -0.05, -0.4) "
            "RightFoot(Globle) = (1, 2, 0)",
            "Time: 12.36",  # no vision: no frame, and the next update's lines are its own
            "Ball local: (0.25, 0.02, -0.37)",
            "Object:8 x:0.5 y:0.1 z:-0.2",
            "Object:8 x:0.31 y:0.02 z:-0.36",
            "Time: 12.40",
            "Ball local: (0.26, 0.02, -0.37)",
        ])
        frames = ball_bias.agent_frames(log)
        self.assertEqual(frames, [[12.34, (0.3, 0.02, -0.36), (0.25, 0.02, -0.37), (0.02, -0.05, -0.4)],
                                  [12.40, (0.31, 0.02, -0.36), (0.26, 0.02, -0.37), None]])

