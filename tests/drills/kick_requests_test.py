"""The kick-request trace on made-up log lines and monitor samples: which asks make one request, which kick
engine lines belong to it, and what became of the ball."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "bench"))

import kick_requests  # noqa: E402


def asked(t, ball=(0.242, 0.061)):
    return (f"  30:620:385. Kick asked at game time {t:.3f}, ball ({ball[0]}, {ball[1]}) "
            "right foot (0.057, -0.057, -0.309)")


class Requests(unittest.TestCase):
    def test_asks_less_than_the_gap_apart_are_one_request_from_its_first_ask(self):
        lines = [asked(21.26), asked(21.28), "  30:651:409. time: 21.280", asked(22.8), asked(24.5, (0.2, -0.01))]
        found = kick_requests.requests(lines)
        self.assertEqual([t for t, _, _ in found], [21.26, 24.5], "22.8 is within 1.6 s of the ask before it")
        self.assertEqual(found[0][1], [0.242, 0.061])
        self.assertEqual(found[1][1], [0.2, -0.01])
        self.assertEqual(found[0][2], [0.057, -0.057])

    def test_each_request_takes_the_choice_logged_in_its_first_asks_cycle(self):
        lines = ["  1:0:1. time: 10.000", "  1:0:2. pass on toward (5.0, 0.0)", asked(10.0),
                 "  1:0:3. time: 10.020", "  1:0:4. I Can Localize", asked(10.02),
                 "  1:0:5. time: 14.000", "  1:0:6. I Can't Localize", asked(14.0),
                 "  1:0:7. time: 20.000", "  1:0:8. kick under pressure toward (9.0, 1.0) after 30 cycles",
                 "  1:0:9. time: 30.000", asked(30.0)]
        self.assertEqual(kick_requests.request_choices(lines), ["pass on", "shot", "-"],
                         "10.02 belongs to the request of 10.0; at 30.0 nothing was chosen in its cycle")

    def test_each_kick_start_takes_the_engine_line_that_follows_it(self):
        lines = ["  3:365:630. Kick starts at game time 21.260",
                 "  3:985:665. BallLocalPostoRightFoot: (-0.1, 0.2)",
                 "  5:133:062. Kick ends: the ball is out of reach",
                 "  9:1:1. Kick starts at game time 23.360"]
        self.assertEqual(kick_requests.kick_events(lines),
                         [[21.26, "Kick ends: the ball is out of reach"], [23.36, "ran to its end"]])


class TraceRequest(unittest.TestCase):
    def test_the_ball_from_the_torso_and_the_foot_and_how_far_it_went(self):
        # Player L7 stands at (0, 0) facing +y, its right foot 0.05 m to its right; the ball 0.2 m ahead is
        # kicked 0.5 s after the request and rolls 3 m along +y.
        samples = []
        for step in range(150):
            t = 10.0 + 0.02 * step
            rolled = max(0.0, t - 10.5) * 2.0
            robots = {"L7": [0.0, 0.0, 90.0, [-0.05, 0.0], [0.05, 0.0]], "R4": [0.0, 1.0, -90.0, [], []]}
            samples.append([t, [0.0, 0.2 + min(rolled, 3.0)], robots])
        row = kick_requests.trace_request(samples, "L7", 10.0, [0.25, 0.0], [[10.0, "ran to its end"]])
        self.assertAlmostEqual(row["true"][0], 0.2, places=6)
        self.assertAlmostEqual(row["true"][1], 0.0, places=6)
        self.assertAlmostEqual(row["from_foot"][1], 0.05, places=6, msg="the ball lies left of the right foot")
        self.assertEqual(row["start"], 0.0)
        self.assertGreater(row["travel"], 2.0)
        self.assertAlmostEqual(row["moved_at"], 0.54, places=2)
        self.assertAlmostEqual(row["other"], 0.8, places=6)

    def test_a_request_without_a_sample_of_its_player_is_left_out(self):
        samples = [[10.0, [0.0, 0.2], {"R4": [0.0, 1.0, 0.0, [], []]}]]
        self.assertIsNone(kick_requests.trace_request(samples, "L7", 10.0, [0.2, 0.0], []))


class PressureSpells(unittest.TestCase):
    def test_a_spell_at_the_ball_with_an_opponent_near_times_its_first_request(self):
        # L7 stands 0.2 m from the ball for 2 s from 10 s on with R4 0.5 m off, leaves, and comes back alone at
        # 14 s; at 17 s it passes by for 0.1 s with R4 near.
        samples = []
        for step in range(400):
            t = 10.0 + 0.02 * step
            near = t < 12.0 or 14.0 <= t < 16.0 or 17.0 <= t < 17.1
            robots = {"L7": [-0.2 if near else -2.0, 0.0, 0.0, [], []],
                      "R4": [0.5 if t < 12.0 or t >= 17.0 else 5.0, 0.0, 180.0, [], []],
                      "L6": [0.1, 0.1, 0.0, [], []]}
            samples.append([t, [0.0, 0.0], robots])
        spells = kick_requests.pressure_spells(samples, "L7", [9.0, 11.2, 11.5, 15.0])
        self.assertEqual(len(spells), 1, "alone at 14 s and passing by at 17 s are left out; L6 is a team-mate")
        begin, end, opponent, wait = spells[0]
        self.assertAlmostEqual(begin, 10.0)
        self.assertAlmostEqual(end, 11.98)
        self.assertAlmostEqual(opponent, 0.5)
        self.assertAlmostEqual(wait, 1.2, msg="the first request within the spell")

    def test_a_spell_without_a_request_has_no_wait(self):
        samples = [[10.0 + 0.02 * k, [0.0, 0.0], {"R2": [-0.2, 0.0, 0.0, [], []], "L4": [0.3, 0.0, 0.0, [], []]}]
                   for k in range(50)]
        self.assertEqual(kick_requests.pressure_spells(samples, "R2", []), [[10.0, 10.98, 0.3, None]])


if __name__ == "__main__":
    unittest.main()
