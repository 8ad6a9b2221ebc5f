"""Tests of the real-match harness without a server: the recorded monitor stream, counting, falls, finding."""

import gzip
import io
import math
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path
from unittest import mock

# The harness itself lives with the user tools.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "match"))

import passive_team
import play
import server
import stalls
from falls import FallTracker
from framing import FrameReader, StampedFrames, frame
from kestro_team import working_folder
from monitor import MonitorClient, MatchState
from relay import FrameRelay, PlayerLink
from scene_graph import SceneGraph, TorsoPose
from set_plays import PASSIVE_RIGHT_RESTARTS, HalfTimeKickOff, PlayOnRestarter

RECORDING = server.REPO_ROOT / "tests" / "data" / "monitor" / "kickoff-2v2.txt.gz"


def recorded_messages():
    return gzip.decompress(RECORDING.read_bytes()).decode().splitlines()


def scene_of(message, marker):
    return message[message.index(marker) + len(marker):]


def wait_for(condition, timeout=5.0):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("timed out")
        time.sleep(0.01)


class FakePeer:
    """A listening loopback socket whose one accepted connection the test drives frame by frame."""

    def __init__(self):
        self._listener = socket.create_server(("127.0.0.1", 0))
        self.port = self._listener.getsockname()[1]
        self.connection = None

    def accept(self):
        self._listener.settimeout(5.0)
        self.connection, _ = self._listener.accept()
        self.reader = FrameReader(self.connection)
        return self

    def send(self, text):
        self.connection.sendall(frame(text))

    def close(self):
        if self.connection:
            self.reader.close()
            self.connection.close()
        self._listener.close()


class SceneGraphTest(unittest.TestCase):
    def setUp(self):
        self.messages = recorded_messages()
        self.graph = SceneGraph()
        self.graph.read_full(scene_of(self.messages[0], "(RSG 0 1)"))

    def test_full_state_gives_every_torso_at_its_place_and_the_ball_at_the_centre(self):
        torsos = self.graph.torsos()
        self.assertEqual(sorted(torsos), [("left", 1), ("left", 2), ("right", 1), ("right", 2)])
        for key, (x, y) in {("right", 1): (14.0, 0.0), ("right", 2): (11.0, 4.0)}.items():
            self.assertAlmostEqual(torsos[key].x, x, delta=0.1)
            self.assertAlmostEqual(torsos[key].y, y, delta=0.1)
        for pose in torsos.values():
            self.assertGreater(pose.z, 0.3)
            self.assertLess(pose.tilt, 10.0)
        ball = self.graph.ball()
        self.assertAlmostEqual(ball[0], 0.0, delta=0.01)
        self.assertAlmostEqual(ball[2], 0.042, delta=0.005)

    def test_feet_when_asked_lie_under_their_torso_left_and_right_of_its_heading(self):
        self.assertEqual(self.graph.feet(), {})
        graph = SceneGraph(feet=True)
        graph.read_full(scene_of(self.messages[0], "(RSG 0 1)"))
        torsos, feet = graph.torsos(), graph.feet()
        self.assertEqual(sorted(feet), sorted(torsos))
        for key, pose in torsos.items():
            heading = math.radians(pose.heading)
            for foot, side in (("l", 1.0), ("r", -1.0)):
                x, y, z = feet[key][foot]
                left = -math.sin(heading) * (x - pose.x) + math.cos(heading) * (y - pose.y)
                self.assertLess(math.dist((x, y), (pose.x, pose.y)), 0.15, key)
                self.assertGreater(side * left, 0.02, (key, foot))
                self.assertLess(z, 0.1, (key, foot))

    def test_every_update_fits_the_tree_and_moves_the_kestro_players(self):
        before = self.graph.torsos()[("left", 2)]
        for message in self.messages[1:]:
            self.assertTrue(self.graph.read_update(scene_of(message, "(RDS 0 1)")))
        after = self.graph.torsos()[("left", 2)]
        self.assertNotEqual((before.x, before.y, before.z), (after.x, after.y, after.z))

    def test_an_update_of_another_tree_is_refused(self):
        update = scene_of(self.messages[1], "(RDS 0 1)")
        cut = update.rindex("(nd")
        self.assertFalse(self.graph.read_update(update[:cut] + update[cut + 3:]))


class MonitorPeerTest(unittest.TestCase):
    """A monitor client linked to a fake server's monitor port."""

    def setUp(self):
        self.peer = FakePeer()
        self.client = MonitorClient(self.peer.port)
        self.peer.accept()

    def tearDown(self):
        self.client.close()
        self.peer.close()

    def feed(self, *messages):
        """Sends the messages and waits until the client has read them all; the state it has then."""
        count = self.client.messages + len(messages)
        for message in messages:
            self.peer.send(message)
        wait_for(lambda: self.client.messages >= count)
        return self.client.state


class MonitorClientTest(MonitorPeerTest):
    def test_recorded_stream_gives_play_modes_players_and_time(self):
        state = self.feed(*recorded_messages())
        self.assertEqual([mode for _, mode, _ in state.mode_changes], ["BeforeKickOff", "KickOff_Left"])
        self.assertEqual(len(state.torsos), 4)
        self.assertGreater(state.game_time, 0.0)

    def test_commands_reach_the_monitor_port(self):
        self.client.kick_off("Left")
        self.client.set_play_mode("PlayOn")
        self.client.request_full_state()
        self.assertEqual([self.peer.reader.read() for _ in range(3)],
                         [b"(kickOff Left)", b"(playMode PlayOn)", b"(reqfullstate)"])

    def test_a_foul_repeated_every_cycle_counts_once(self):
        cycles = [f"((time {10 + 0.04 * i:.2f})(foul {i + 1} 4 1 7))" for i in range(26)]
        later = "((time 20)(foul 27 4 1 7)(foul 28 7 1 7)(foul 29 4 2 7))"
        state = self.feed(*cycles, later)
        self.assertEqual([(f.game_time, f.kind, f.side, f.unum) for f in state.fouls],
                         [(10.0, "incapable", "left", 7), (20.0, "incapable", "left", 7),
                          (20.0, "self-collision", "left", 7), (20.0, "incapable", "right", 7)])

    def test_play_modes_we_set_are_told_apart_from_the_servers(self):
        self.feed("((time 5)(play_mode 3))")
        self.client.set_play_mode("free_kick_right")
        state = self.feed("((time 5.04)(play_mode 16))", "((time 9)(play_mode 3))", "((time 12)(play_mode 16))",
                          "((time 13)(play_mode 16))")
        self.assertEqual(state.mode_changes[1:], [(5.04, "free_kick_right", True), (9.0, "PlayOn", False),
                                                  (12.0, "free_kick_right", False)])

    def test_a_score_change_gives_the_first_goal_time(self):
        state = self.feed("((time 1)(score_left 0)(score_right 0))", "((time 31.5)(score_left 1))",
                          "((time 50)(score_right 1))")
        self.assertEqual((state.score, state.first_goal_time), ({"left": 1, "right": 1}, 31.5))


class PlayOnRestarterTest(MonitorPeerTest):
    def setUp(self):
        super().setUp()
        self.restarter = PlayOnRestarter(self.client, PASSIVE_RIGHT_RESTARTS)

    def sent(self):
        """What the restarter sent to the monitor port, read up to a marker; the client's own requests for a
        full state left out."""
        self.client.send("(getAck)")
        frames = []
        while (payload := self.peer.reader.read()) != b"(getAck)":
            if payload != b"(reqfullstate)":
                frames.append(payload)
        return frames

    def test_set_plays_of_the_passive_side_go_back_to_play_on_after_their_game_time(self):
        cases = [  # play mode number, game time it has lasted, play on expected
            (5, 1.9, False), (5, 2.1, True),  # KickIn_Right
            (2, 0.9, False), (2, 1.1, True),  # KickOff_Right
            (16, 2.1, True), (9, 2.1, True),  # free_kick_right, goal_kick_right
            (4, 30.0, False), (15, 30.0, False), (3, 30.0, False),  # our kick-in, our free kick, play on
        ]
        for number, lasted, restarted in cases:
            with self.subTest(mode=number, lasted=lasted):
                self.feed(f"((time 100)(play_mode {number}))")
                self.assertFalse(self.restarter.poll())
                self.feed(f"((time {100 + lasted}))")
                self.assertEqual(self.restarter.poll(), restarted)
                self.assertEqual(self.sent(), [b"(playMode PlayOn)"] if restarted else [])
                self.feed("((time 200)(play_mode 0))")
                self.restarter.poll()

    def test_a_set_play_that_our_own_command_set_is_held(self):
        self.feed("((time 10)(play_mode 3))")
        self.client.set_play_mode("free_kick_right")
        self.feed("((time 10.04)(play_mode 16))", "((time 20))")
        self.assertFalse(self.restarter.poll())
        self.assertEqual(self.sent(), [b"(playMode free_kick_right)"])

    def test_a_goal_goes_back_to_play_on_after_its_wall_time_with_the_ball_at_the_centre(self):
        with mock.patch("set_plays.time.monotonic", return_value=50.0):
            self.feed("((time 30)(play_mode 13))")
            self.assertFalse(self.restarter.poll())
        with mock.patch("set_plays.time.monotonic", return_value=54.9):
            self.assertFalse(self.restarter.poll())
        with mock.patch("set_plays.time.monotonic", return_value=55.1):
            self.assertTrue(self.restarter.poll())
        self.assertEqual(self.sent(), [b"(ball (pos 0 0 0.042)(vel 0 0 0))", b"(playMode PlayOn)"])

    def test_play_on_that_the_server_does_not_take_is_sent_again_only_after_another_wait(self):
        self.feed("((time 10)(play_mode 5))", "((time 12.1))")
        self.assertTrue(self.restarter.poll())
        self.feed("((time 13))")
        self.assertFalse(self.restarter.poll())
        self.feed("((time 14.2))")
        self.assertTrue(self.restarter.poll())
        self.assertEqual(self.sent(), [b"(playMode PlayOn)"] * 2)


class HalfTimeKickOffTest(MonitorPeerTest):
    def setUp(self):
        super().setUp()
        self.perceptions = {("Kestro3D", 1): 15000, ("Kestro3B", 1): 14990}
        self.kick_off = HalfTimeKickOff(self.client, lambda: dict(self.perceptions))
        self.wall = 100.0
        self.clock = mock.patch("set_plays.time.monotonic", side_effect=lambda: self.wall)
        self.clock.start()

    def tearDown(self):
        self.clock.stop()
        super().tearDown()

    def sent(self):
        self.client.send("(getAck)")
        return [payload for payload in iter(self.peer.reader.read, b"(getAck)") if payload != b"(reqfullstate)"]

    def test_the_side_that_did_not_kick_off_kicks_off_the_second_half_once_the_players_are_at_their_places(self):
        for first, second in (("Left", b"(kickOff Right)"), ("Right", b"(kickOff Left)")):
            with self.subTest(first=first):
                self.kick_off = HalfTimeKickOff(self.client, lambda: dict(self.perceptions))
                self.kick_off.kicked_off(first)
                self.kick_off.kicked_off("Left")  # a later kick-off, after a goal, is not the first half's
                self.feed("((time 0)(play_mode 0))", "((time 0)(play_mode 1))", "((time 299.98)(play_mode 3))")
                self.assertFalse(self.kick_off.poll())
                self.feed("((time 300.00)(play_mode 0))")
                self.assertFalse(self.kick_off.poll())  # half time seen: the players take their places
                self.wall += 2.0
                self.perceptions = {player: count + 49 for player, count in self.perceptions.items()}
                self.assertFalse(self.kick_off.poll())
                self.perceptions = {player: count + 1 for player, count in self.perceptions.items()}
                self.assertTrue(self.kick_off.poll())
                self.assertFalse(self.kick_off.poll())
                self.assertEqual(self.sent(), [second])
                self.assertEqual(self.kick_off.second_side, second[9:-1].decode())

    def test_a_player_still_short_of_perceptions_or_too_little_wall_time_holds_the_kick_off(self):
        self.kick_off.kicked_off("Left")
        self.feed("((time 300.02)(play_mode 0))")
        self.assertFalse(self.kick_off.poll())
        self.perceptions = {("Kestro3D", 1): 15100, ("Kestro3B", 1): 15020}
        self.wall += 0.5
        self.assertFalse(self.kick_off.poll())  # both have had enough, the wall time is short
        self.wall += 5.0
        self.assertFalse(self.kick_off.poll())  # one has had 30 perceptions only
        self.perceptions[("Kestro3B", 1)] = 15040
        self.assertTrue(self.kick_off.poll())
        self.assertEqual(self.sent(), [b"(kickOff Right)"])

    def test_before_the_first_kick_off_or_before_half_time_nothing_is_given(self):
        self.feed("((time 300.02)(play_mode 0))")
        self.wall += 10.0
        self.assertFalse(self.kick_off.poll())  # nobody kicked off the first half
        self.kick_off.kicked_off("Left")
        self.feed("((time 120)(play_mode 0))")
        self.wall += 10.0
        self.perceptions = {player: count + 500 for player, count in self.perceptions.items()}
        self.assertFalse(self.kick_off.poll())  # a trainer's BeforeKickOff in the first half
        self.assertEqual(self.sent(), [])


class FallTrackerTest(unittest.TestCase):
    UPRIGHT, LYING = [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0.40, 1], [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.1, 1]
    TILTED = [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5, 0, 0, 0, 0.35, 1]  # 60 degrees from upright, torso high

    def run_poses(self, poses):
        tracker = FallTracker()
        state = MatchState()
        for step, pose in enumerate(poses):
            state.game_time = 0.04 * step
            state.torsos = {("left", 3): TorsoPose(pose)}
            tracker.on_sample(state)
        return tracker.of_side("left")[3]

    def test_falls_and_get_ups(self):
        cases = [  # poses at 0.04 s steps, then falls and get-ups
            ([self.UPRIGHT] * 50, 0, 0),
            ([self.UPRIGHT] * 5 + [self.LYING] * 10 + [self.UPRIGHT] * 5, 0, 0),  # down for less than 0.5 s
            ([self.UPRIGHT] * 5 + [self.LYING] * 30 + [self.UPRIGHT] * 5, 1, 1),
            ([self.TILTED] * 30 + [self.UPRIGHT] * 5 + [self.LYING] * 30, 2, 1),
        ]
        for poses, falls, getups in cases:
            player = self.run_poses(poses)
            self.assertEqual((len(player.falls), player.getups), (falls, getups))

    def test_a_fall_is_timed_from_its_start(self):
        player = self.run_poses([self.UPRIGHT] * 5 + [self.LYING] * 50 + [self.UPRIGHT])
        start, duration = player.longest_down(now=10.0)
        self.assertAlmostEqual(start, 0.2)
        self.assertAlmostEqual(duration, 2.0)


class PlayerLinkTest(unittest.TestCase):
    PERCEPTION = b"(time (now 1.00))(GS (t 0.00) (pm BeforeKickOff))"
    SCENE = b"(scene rsg/agent/nao/nao_hetero.rsg 1)"
    INIT = b"(init (unum 7)(teamname Kestro3D))"
    JOINTS = "".join(f"({joint} 0.5)" for joint in passive_team.JOINTS).encode()
    CYCLE = 0.02  # s between two perceptions
    SOUND = [SCENE, INIT] + [INIT] * 7 + [JOINTS] * 20  # the messages of 27 cycles: scene, init, one per perception

    def run_dialogue(self, answers, perceptions=27, latency=0.004, gap_after=None):
        """A link through `perceptions` cycles, its events taken in the order of time. answers[k] (bytes, None
        for no answer, or (bytes, latency in s)) is the agent's k-th message; the first two go out before any
        perception, the others answer one perception each, and those beyond the last one follow it.
        gap_after (perception, s) sets the gap between that perception and the next."""
        times = [self.CYCLE * cycle for cycle in range(1, perceptions + 1)]
        if gap_after is not None:
            perception, gap = gap_after
            shift = gap - self.CYCLE
            times = times[:perception] + [when + shift for when in times[perception:]]
        events = [(when, 0, None) for when in times]
        for index, answer in enumerate(answers):
            payload, delay = answer if isinstance(answer, tuple) else (answer, latency)
            if payload is not None:
                asked = 0.0 if index < 2 else times[min(index - 2, perceptions - 1)]
                events.append((asked + delay, 1, payload))
        link = PlayerLink()
        for when, _, payload in sorted(events, key=lambda event: event[:2]):
            with mock.patch("relay.time.time", return_value=1000.0 + when):
                if payload is None:
                    link.on_perception(self.PERCEPTION)
                    link.on_forwarded()
                else:
                    link.on_agent_frame(payload, 1000.0 + when)
        return link

    def figures(self, link):
        return (link.unanswered(), link.unasked, link.late, link.answers_without_joints, len(link.dialogue_faults))

    def test_the_dialogue_of_kestro3d_counts_every_perception_answered_in_time(self):
        link = self.run_dialogue(self.SOUND)
        self.assertEqual((link.unum, link.team), (7, "Kestro3D"))
        self.assertEqual((link.perceptions, link.answers), (27, 27))
        self.assertEqual(self.figures(link), (0, 0, 0, 0, 0))
        self.assertAlmostEqual(link.longest_latency, 0.004)

    def test_every_departure_from_the_dialogue_is_counted(self):
        sound = self.SOUND
        late = (self.JOINTS, self.CYCLE + 0.001)
        cases = [  # answers, (unanswered, unasked, late, without joints, dialogue faults)
            # One perception unanswered: every later answer is one perception behind, so it comes late.
            (sound[:20] + [None] + sound[21:], (1, 0, 8, 0, 0)),
            (sound[:20] + [late] + sound[21:], (0, 0, 1, 0, 0)),  # its answer after the next perception
            (sound[:20] + [(self.JOINTS, self.CYCLE - 0.001)] + sound[21:], (0, 0, 0, 0, 0)),  # just in time
            (sound[:-1], (1, 0, 0, 0, 0)),  # the last perception unanswered
            (sound + [self.JOINTS], (0, 1, 0, 0, 0)),  # a message that no perception asked for
            (sound[:20] + [b"(say hello)(he1 0)"] + sound[21:], (0, 0, 0, 1, 0)),
            (sound[:8] + [self.JOINTS] + sound[9:], (0, 0, 0, 0, 1)),  # only six inits answer perceptions
            (sound[:9] + [self.INIT] + sound[10:], (0, 0, 0, 1, 0)),  # an eighth init answers a perception
            ([self.INIT] + sound[1:], (0, 0, 0, 0, 1)),  # no scene command first
        ]
        for answers, expected in cases:
            with self.subTest(expected=expected):
                self.assertEqual(self.figures(self.run_dialogue(answers)), expected)

    def test_cycles_off_the_servers_pace_are_not_timed(self):
        cases = [  # the gap after perception 20 in s, the answer's latency in s, late answers, cycles not timed
            (0.001, 0.005, 0, 1), (0.001, 0.015, 0, 1),  # two perceptions at once
            (0.040, 0.045, 0, 1),  # the server stalled, and the player with it
            (0.029, 0.028, 0, 0), (0.029, 0.030, 1, 0),  # still at the server's pace
        ]
        for gap, latency, late, off_pace in cases:
            with self.subTest(gap=gap, latency=latency):
                # The answer to the next perception follows this one, as on one connection.
                following = (self.JOINTS, max(0.004, latency - gap + 0.001))
                answers = self.SOUND[:21] + [(self.JOINTS, latency), following] + self.SOUND[23:]
                link = self.run_dialogue(answers, gap_after=(20, gap))
                self.assertEqual((link.late, link.off_pace), (late, off_pace))

    def test_answers_that_come_at_once_with_the_answer_to_a_later_perception_were_held_back(self):
        cycle = self.CYCLE
        cases = [  # latencies of the answers to perceptions 20, 21 and 22 in s, late answers, held back
            ((cycle + 0.0005, 0.001, 0.004), 0, 1),  # 20 reached the player with 21
            ((2 * cycle + 0.0005, cycle + 0.001, 0.0015), 0, 2),  # 20 and 21 with 22
            ((cycle + 0.0005, 0.005, 0.004), 1, 0),  # 21 was answered apart: 20 was late
            ((cycle + 0.005, 0.006, 0.004), 1, 0),  # 5 ms after 21 came
        ]
        for latencies, late, held_back in cases:
            with self.subTest(latencies=latencies):
                answers = self.SOUND[:21] + [(self.JOINTS, latency) for latency in latencies] + self.SOUND[24:]
                link = self.run_dialogue(answers)
                self.assertEqual((link.late, link.held_back), (late, held_back))

    def test_a_late_answer_is_told_with_its_perception_and_the_gap(self):
        answers = self.SOUND[:20] + [(self.JOINTS, self.CYCLE + 0.003)] + self.SOUND[21:]
        (late,) = self.run_dialogue(answers).late_examples
        self.assertEqual((late.perception, late.server_time), (19, 1.0))
        self.assertAlmostEqual(late.late, 0.003)
        self.assertAlmostEqual(late.gap, self.CYCLE)

    def test_a_late_answer_is_excused_only_by_a_hold_as_long_as_its_lateness(self):
        answers = self.SOUND[:20] + [(self.JOINTS, self.CYCLE + 0.003)] + self.SOUND[21:]
        link = self.run_dialogue(answers)
        for held, excused in ((0.0, False), (0.0029, False), (0.0031, True), (0.010, True)):
            with self.subTest(held=held):
                windows = []
                (late,) = link.late_answers(lambda start, end: windows.append((start, end)) or held)[0]
                self.assertEqual(late.excused, excused)
                # The window runs from the forwarding of its perception to the arrival of the answer.
                ((start, end),) = windows
                self.assertAlmostEqual(start, 1000.0 + 19 * self.CYCLE)
                self.assertAlmostEqual(end - start, self.CYCLE + 0.003)

    def test_an_answer_whose_stamp_merged_with_the_next_is_timed_by_when_the_player_had_sent_it(self):
        # The answers to perceptions 20 and 21 waited unread and both carry the stamp of the second.
        answers = self.SOUND[:21] + [(self.JOINTS, self.CYCLE + 0.005), (self.JOINTS, 0.005)] + self.SOUND[23:]
        forwarded = 1000.0 + 20 * self.CYCLE
        cases = [  # when the player was back in its wait (s after perception 20 was forwarded), late answers
            (None, 1), (0.004, 0), (self.CYCLE + 0.002, 1),
        ]
        for back, late in cases:
            with self.subTest(back=back):
                link = self.run_dialogue(answers)
                sent_by = (lambda start, end: None if back is None else start + back)
                found = link.late_answers(None, sent_by)[0]
                self.assertEqual(len(found), late)
                self.assertTrue(all(answer.merged for answer in found))
                if found:
                    self.assertAlmostEqual(found[0].forwarded, forwarded)
        # When the answer before came after this perception, the player's run may have been for that one.
        answers = (self.SOUND[:20] + [(self.JOINTS, self.CYCLE + 0.001), (self.JOINTS, self.CYCLE + 0.005),
                                      (self.JOINTS, 0.005)] + self.SOUND[23:])
        found = self.run_dialogue(answers).late_answers(None, lambda start, end: start + 0.004)[0]
        self.assertEqual([(answer.perception, answer.merged) for answer in found], [(19, False), (20, True)])

    def test_relay_times_both_ways_and_forwards_nothing_once_frozen(self):
        peer = FakePeer()
        relay = FrameRelay(peer.port)
        agent = socket.create_connection(("127.0.0.1", relay.port))
        try:
            peer.accept()
            agent.sendall(frame(self.SCENE) + frame(self.INIT))
            self.assertEqual([peer.reader.read(), peer.reader.read()], [self.SCENE, self.INIT])
            peer.send(self.PERCEPTION)
            self.assertEqual(FrameReader(agent).read(), self.PERCEPTION)
            wait_for(lambda: [(count.team, count.unum) for count in relay.counts()] == [("Kestro3D", 7)])
            self.assertFalse(relay.answered())
            before = time.time()
            agent.sendall(frame(self.INIT))
            self.assertEqual(peer.reader.read(), self.INIT)
            self.assertTrue(relay.answered())
            (link,) = relay.links_of("Kestro3D")
            self.assertLess(link.longest_latency, time.time() - before + 0.05)
            relay.freeze()
            peer.send(self.PERCEPTION)
            peer.send(self.PERCEPTION)
            agent.sendall(frame(self.INIT))
            self.assertEqual(peer.reader.read(), self.INIT)
            (link,) = relay.links_of("Kestro3D")
            self.assertEqual((link.perceptions, link.answers, link.unasked), (1, 2, 1))
            self.assertEqual(relay.links_of("Passive"), [])
        finally:
            agent.close()
            relay.close()
            peer.close()

    def test_a_dropped_message_of_the_faulty_player_never_reaches_the_server_and_is_not_counted(self):
        for unum, dropped in ((3, [8, 12]), (4, [])):
            with self.subTest(unum=unum):
                peer = FakePeer()
                relay = FrameRelay(peer.port, drop=(3, 4))
                agent = socket.create_connection(("127.0.0.1", relay.port))
                try:
                    peer.accept()
                    messages = [self.SCENE, f"(init (unum {unum})(teamname Kestro3D))".encode()]
                    messages += [f"(he1 {number})".encode() for number in range(3, 15)]
                    agent.sendall(b"".join(frame(message) for message in messages))
                    kept = [message for number, message in enumerate(messages, 1) if number not in dropped]
                    self.assertEqual([peer.reader.read() for _ in kept], kept)
                    (link,) = relay.links_of("Kestro3D")
                    self.assertEqual(link.frames_from_agent, len(kept))
                finally:
                    agent.close()
                    relay.close()
                    peer.close()

    def test_an_agent_that_stops_reading_holds_up_no_other(self):
        peers = [FakePeer(), FakePeer()]
        # Both agents reach the same server port in turn; each peer takes one of them.
        server = socket.create_server(("127.0.0.1", 0))
        relay = FrameRelay(server.getsockname()[1])
        agents = []
        try:
            for peer, unum in zip(peers, (2, 3)):
                agents.append(socket.create_connection(("127.0.0.1", relay.port)))
                server.settimeout(5.0)
                peer.connection, _ = server.accept()
                peer.reader = FrameReader(peer.connection)
                agents[-1].sendall(frame(self.SCENE) + frame(f"(init (unum {unum})(teamname Kestro3D))".encode()))
                peer.reader.read(), peer.reader.read()
            stuck, reading = agents
            reading.settimeout(10.0)
            # Far more than the loopback buffers hold, sent from a thread as the relay stops taking it.
            sender = threading.Thread(target=lambda: [peers[0].send(b"x" * 65536) for _ in range(400)], daemon=True)
            sender.start()
            wait_for(lambda: relay.counts()[0].perceptions > 100, timeout=20.0)
            peers[1].send(self.PERCEPTION)
            self.assertEqual(FrameReader(reading).read(), self.PERCEPTION)
            reading.sendall(frame(self.JOINTS))
            self.assertEqual(peers[1].reader.read(), self.JOINTS)
        finally:
            for sock in agents:
                sock.close()
            relay.close()
            for peer in peers:
                peer.close()
            server.close()


class StampedFramesTest(unittest.TestCase):
    def test_frames_in_any_pieces_come_whole_and_a_cut_one_never(self):
        payloads = [b"(time (now 1.00))", b"", b"x" * 70000]
        stream = b"".join(frame(payload) for payload in payloads)
        cases = [  # pieces the stream is written in, whether the peer ends it one byte short
            ([stream], False), ([stream[i:i + 3] for i in range(0, len(stream), 3)], False),
            ([stream[:2], stream[2:30], stream[30:]], False), ([stream[:-1]], True),
        ]
        for pieces, cut in cases:
            with self.subTest(pieces=len(pieces), cut=cut):
                ours, theirs = socket.socketpair()
                reader, got = StampedFrames(ours), []
                before = time.time()
                for piece in pieces:
                    theirs.sendall(piece)
                    got += reader.read()
                theirs.close()
                wait_for(lambda: got.extend(reader.read()) or reader.closed)
                self.assertEqual([payload for payload, _ in got], payloads[:-1] if cut else payloads)
                self.assertTrue(all(before - 0.001 <= stamp <= time.time() for _, stamp in got))
                ours.close()


class StallsTest(unittest.TestCase):
    """How long the witnesses show a player held off a core within a window of its answer."""

    PID = 5
    # previous sample, sample, pid, time on a core and run delay so far (s), core: a wait of 8 ms ended between 1000.009 and
    # 1000.010 on core 3; the player was next seen on core 4 at 1000.060.
    # From 1000.100 it was found asleep in its wait for a message until 1000.130, ran, and slept in that wait
    # again from 1000.135 to 1000.145; stopped from 1000.200 to 1000.500, asleep elsewhere from 1000.600 to
    # 1000.650.
    SAMPLES = [(999.000, 999.001, PID, 0.5, 0.000, 3, b"S"), (1000.009, 1000.010, PID, 0.501, 0.008, 3, b"S"),
               (1000.059, 1000.060, PID, 0.503, 0.008, 4, b"S"), (1000.099, 1000.100, PID, 0.503, 0.008, 4, b"W"),
               (1000.130, 1000.131, PID, 0.505, 0.008, 4, b"R"), (1000.134, 1000.135, PID, 0.505, 0.008, 4, b"W"),
               (1000.145, 1000.146, PID, 0.5055, 0.008, 4, b"R"), (1000.199, 1000.200, PID, 0.506, 0.008, 4, b"T"),
               (1000.500, 1000.501, PID, 0.506, 0.008, 4, b"R"), (1000.599, 1000.600, PID, 0.507, 0.008, 4, b"S"),
               (1000.650, 1000.651, PID, 0.508, 0.008, 4, b"R")]
    STALLS = {3: [(1000.040, 1000.055)], 4: [(1000.000, 1000.058), (1000.120, 1000.140)]}

    def test_held_counts_the_players_own_wait_and_the_stalls_of_its_cores_only(self):
        seen = stalls.Stalls(self.STALLS, self.SAMPLES)
        cases = [  # window (s since the epoch), s held
            ((1000.000, 1000.030), 0.008),  # the whole wait; core 4's stall is not the player's
            ((1000.005, 1000.030), 0.004),  # the wait may have begun 1 ms later: only what surely lies within
            ((1000.011, 1000.030), 0.0),  # the wait was over before the window
            ((1000.035, 1000.050), 0.010),  # core 3 stalled for 10 ms of the window
            ((1000.055, 1000.070), 0.003),  # it moved to core 4, which stalled until 1000.058
            # 30 ms asleep in its wait, then its core stalled 10 ms more; once it had run, it may have waited
            # for the next perception
            ((1000.090, 1000.150), 0.040),
            ((1000.190, 1000.520), 0.0),  # a player stopped for 0.3 s is held by nobody
            ((1000.590, 1000.660), 0.0),  # nor one asleep elsewhere than in its wait for a message
        ]
        for (start, end), held in cases:
            with self.subTest(window=(start, end)):
                self.assertAlmostEqual(seen.held(self.PID, start, end), held)
        # Back in its wait at 1000.135 after it had run: by then it had answered; stopped, it answered nothing.
        self.assertEqual(seen.sent_by(self.PID, 1000.090, 1000.150), 1000.135)
        self.assertIsNone(seen.sent_by(self.PID, 1000.190, 1000.520))
        self.assertEqual(seen.held(self.PID + 1, 1000.0, 1000.1), 0.0)  # a player nobody sampled
        self.assertAlmostEqual(seen.largest[0], 0.058)
        self.assertEqual(seen.largest[1], 4)

    @unittest.skipUnless(os.geteuid() == 0, "the real-time class needs a privileged user")
    def test_the_witness_sees_a_player_kept_from_its_core_and_not_one_stopped(self):
        core = sorted(os.sched_getaffinity(0))[-1]
        # A player that wants its core every 2 ms, and a task of its priority that takes that core for 50 ms.
        player = subprocess.Popen([sys.executable, "-c", "import time\nwhile True: time.sleep(0.002)"])
        hog = subprocess.Popen([sys.executable, "-c", "import sys, time\nsys.stdin.read(1)\n"
                                "end = time.time() + 0.05\nwhile time.time() < end: pass"],
                               stdin=subprocess.PIPE)
        try:
            for process in (player, hog):
                os.sched_setaffinity(process.pid, {core})
                os.sched_setscheduler(process.pid, os.SCHED_RR, os.sched_param(stalls.PLAYER_PRIORITY))
            with tempfile.TemporaryDirectory() as folder:
                witness = stalls.StallWitness(folder)
                witness.follow(player.pid)
                time.sleep(0.2)
                kept = time.time()
                hog.communicate(b"x", timeout=5)
                kept_end = time.time()
                time.sleep(0.05)
                os.kill(player.pid, signal.SIGSTOP)
                stopped = time.time()
                time.sleep(0.3)
                os.kill(player.pid, signal.SIGCONT)
                stopped_end = time.time()
                time.sleep(0.05)
                witness.stop()
            self.assertTrue(witness.canaries_ran)
            self.assertGreaterEqual(witness.seen.held(player.pid, kept, kept_end), 0.045)
            # What the machine itself did to the core meanwhile, never the 0.3 s of the stop.
            self.assertLess(witness.seen.held(player.pid, stopped, stopped_end), 0.25)
        finally:
            player.kill()
            hog.kill()
            player.wait()
            hog.wait()


class ServerFindingTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = Path(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def fake_server(self, prefix):
        binary = self.root / prefix / "bin" / "rcssserver3d"
        binary.parent.mkdir(parents=True)
        binary.write_text("#!/bin/sh\n")
        binary.chmod(0o755)
        return binary

    def find(self, path, prefix, shared):
        env = {"PATH": str(path), "SIMSPARK_PREFIX": str(self.root / prefix)}
        with mock.patch.dict(os.environ, env), mock.patch.object(server, "SHARED_SIMSPARK", self.root / shared):
            return server.find_server()

    def test_the_path_comes_first_then_the_shared_build_then_nothing(self):
        on_path = self.fake_server("usr")
        built = self.fake_server("cache")
        (self.root / "shared").mkdir()
        self.assertEqual(self.find(on_path.parent, "cache", "shared").binary, on_path)
        self.assertEqual(self.find(self.root, "cache", "shared").binary, built)
        self.assertIsNone(self.find(self.root, "cache", "no-shared-folder"))
        self.assertIsNone(self.find(self.root, "empty", "shared"))

    def test_working_folder_points_the_agent_at_the_port(self):
        configure = (working_folder(self.root / "team", 3345) / "Configs" / "configure.xml").read_text()
        shipped = (server.REPO_ROOT / "Configs" / "configure.xml").read_text()
        self.assertIn("<port>3345</port>", configure)
        self.assertEqual(configure.replace("<port>3345</port>", "<port>3100</port>"), shipped)


class ServerStartTest(unittest.TestCase):
    # Binds what it can and runs on without the rest, as rcssserver3d does with a port that another holds.
    FAKE_SERVER = """#!{python}
import socket, sys, time
held = []
for port in (int(sys.argv[2]), int(sys.argv[4])):
    try:
        held.append(socket.create_server(("127.0.0.1", port)))
    except OSError:
        pass
time.sleep(60)
"""

    class RecordedServer(server.SimsparkServer):
        """Keeps every server it makes; the fake is a script, so it is ours while it runs."""

        made = []

        def __init__(self, *args):
            super().__init__(*args)
            self.made.append(self)

        def _is_ours(self):
            return server.process_alive(self.pid)

    @staticmethod
    def script(path, text):
        """An executable Python script at path, made from text."""
        path.parent.mkdir()
        path.write_text(text.format(python=sys.executable))
        path.chmod(0o755)
        return path

    def test_a_port_taken_before_the_server_binds_it_starts_the_server_again_on_other_ports(self):
        with tempfile.TemporaryDirectory() as folder:
            binary = self.script(Path(folder) / "bin" / "rcssserver3d", self.FAKE_SERVER)
            taken = socket.create_server(("127.0.0.1", 0))
            probes = iter([[taken.getsockname()[1], server.free_ports(1)[0]]])
            free_ports = server.free_ports
            made = self.RecordedServer.made
            try:
                with mock.patch.object(server, "SHARED_SIMSPARK", Path(folder) / "no-start-script"), \
                        mock.patch.object(server, "free_ports",
                                          side_effect=lambda count: next(probes, None) or free_ports(count)):
                    running = self.RecordedServer.on_free_ports(server.ServerInstall(binary, "test"),
                                                                Path(folder) / "server")
                self.assertEqual(len(made), 2)
                self.assertIsNone(made[0].pid)  # stopped
                self.assertNotEqual(running.agent_port, taken.getsockname()[1])
                for port in (running.agent_port, running.monitor_port):
                    self.assertTrue(server.listening_by(running.pid, port))
            finally:
                for each in made:
                    each.stop()
                taken.close()

    # Launches a server-like child in a session of its own and records it, as the start script does, then hangs.
    HANGING_START_SCRIPT = """#!{python}
import os, subprocess, time
child = subprocess.Popen(["sleep", "60"], start_new_session=True, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
for path in (os.environ["SIMSPARK_PIDFILE"], os.environ["SIMSPARK_PIDFILE"] + ".launched"):
    with open(path, "w") as pid_file:
        print(child.pid, file=pid_file)
time.sleep(60)
"""

    def test_a_start_script_that_hangs_after_launching_the_server_leaves_no_server_running(self):
        with tempfile.TemporaryDirectory() as folder:
            script = self.script(Path(folder) / "shared" / "start", self.HANGING_START_SCRIPT)
            pid_file = Path(folder) / "server" / "server.pid"
            hanging = self.RecordedServer(server.ServerInstall(script, "test"), Path(folder) / "server", 1, 2)
            with mock.patch.object(server, "SHARED_SIMSPARK", script.parent), \
                    mock.patch.object(self.RecordedServer, "SCRIPT_TIMEOUT", 1.0):
                with self.assertRaisesRegex(RuntimeError, "start script did not end"):
                    hanging.start()
            launched = int(pid_file.with_name("server.pid.launched").read_text())
            alive = server.process_alive(launched)
            if alive:
                os.kill(launched, signal.SIGKILL)
            self.assertFalse(alive)


class ServerGuardTest(unittest.TestCase):
    # The owner guards a pid file, then, on a line, launches a server-like child in a session of its own and
    # writes its pid there, as the start script does.
    OWNER = """
import pathlib, subprocess, sys, time
sys.path.insert(0, sys.argv[1])
import server
pid_file = pathlib.Path(sys.argv[2])
server.guard(pid_file, 10.0)
print(flush=True)
seconds = sys.stdin.readline().strip()
child = subprocess.Popen(["sleep", seconds], start_new_session=True)
pid_file.write_text(f"{child.pid}\\n")
print(child.pid, flush=True)
time.sleep(60)
"""

    def test_a_server_outliving_the_process_that_started_it_is_killed_and_one_that_ends_is_left(self):
        for child_seconds, killed in (("60", True), ("0.2", False)):
            with self.subTest(child_seconds=child_seconds), tempfile.TemporaryDirectory() as folder:
                owner = self._owner(Path(folder) / "server.pid")
                owner.stdin.write(child_seconds + "\n")
                owner.stdin.flush()
                child = int(owner.stdout.readline())
                if not killed:
                    self._wait_for(lambda: not server.process_alive(child))
                self._end(owner)
                if killed:
                    self._wait_for(lambda: not server.process_alive(child))
                self.assertFalse(server.process_alive(child))

    def test_a_server_launched_after_its_owner_was_killed_is_killed_once_its_pid_is_written(self):
        # The start script returns the pid only once the server listens: an owner killed before that must
        # still leave no server behind.
        with tempfile.TemporaryDirectory() as folder:
            pid_file = Path(folder) / "server.pid"
            self._end(self._owner(pid_file))
            child = subprocess.Popen(["sleep", "60"], start_new_session=True)
            try:
                pid_file.write_text(f"{child.pid}\n")
                self._wait_for(lambda: child.poll() is not None)
            finally:
                child.kill()
                child.wait()
            self.assertEqual(child.returncode, -signal.SIGKILL)

    def _owner(self, pid_file):
        owner = subprocess.Popen([sys.executable, "-c", self.OWNER, str(Path(server.__file__).parent),
                                  str(pid_file)], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        owner.stdout.readline()  # it guards
        return owner

    @staticmethod
    def _end(owner):
        owner.kill()
        owner.wait()
        owner.stdin.close()
        owner.stdout.close()

    def _wait_for(self, condition, limit=10.0):
        deadline = time.monotonic() + limit
        while not condition():
            self.assertLess(time.monotonic(), deadline, "waited too long")
            time.sleep(0.02)


class PlayArgumentsTest(unittest.TestCase):
    REFUSED = (["601"], ["600.01"], ["900"], ["0"], ["-5"], ["abc"], [""], ["nan"], ["inf"], ["20", "30"])

    def setUp(self):
        # main installs its own handlers for the run it starts.
        for number in (signal.SIGINT, signal.SIGTERM):
            self.addCleanup(signal.signal, number, signal.getsignal(number))
        self.agent = Path(tempfile.mkdtemp(prefix="kestro-play-test-")) / "kestro3d"
        self.addCleanup(shutil.rmtree, self.agent.parent)
        self.agent.write_text("#!/bin/sh\n")
        self.agent.chmod(0o755)

    def run_main(self, argv, server_found=True, env=None):
        """main with everything that would start a process replaced; returns (status, stderr, mocks)."""
        with mock.patch.object(play, "play_match", return_value=0) as match, \
                mock.patch.object(play, "PlainRun", **{"return_value.play.return_value": 0}) as team, \
                mock.patch.object(play, "find_server", return_value=object() if server_found else None) as find, \
                mock.patch.object(play, "listening", return_value=False), \
                mock.patch.object(play, "port_is_free", return_value=True), \
                mock.patch.dict(os.environ, env or {}), \
                mock.patch.object(Path, "mkdir"), \
                mock.patch("sys.stderr", new_callable=io.StringIO) as err:
            status = play.main(argv)
        return status, err.getvalue(), (match, team)

    def assert_refused(self, argv, words, **options):
        status, err, started = self.run_main(argv, **options)
        self.assertEqual(status, 2)
        self.assertEqual(len(err.splitlines()), 1, err)
        self.assertIn(words, err)
        self.assertTrue(err.startswith("scripts/play: "), err)
        for part in started:
            part.assert_not_called()

    def test_match_seconds_beyond_two_halves_or_not_a_number_are_refused_in_one_line(self):
        for values in self.REFUSED:
            for binary in (str(self.agent), play.CHECK_ONLY):
                with self.subTest(values=values, binary=binary):
                    self.assert_refused([binary, "--match", *values], "at most 600")

    def test_match_seconds_within_two_halves_are_played(self):
        for values, seconds in (([], 300.0), (["600"], 600.0), (["300.5"], 300.5), (["0.5"], 0.5)):
            with self.subTest(values=values):
                status, err, (match, team) = self.run_main([str(self.agent), "--match", *values])
                self.assertEqual((status, err), (0, ""))
                match.assert_called_once()
                self.assertEqual(match.call_args.args[0].seconds, seconds)
                team.assert_not_called()

    def test_team_arguments_the_agent_would_refuse_are_refused_in_one_line(self):
        for args in (["abc"], ["0"], ["12"], ["-1"], ["3", "Blue Team"], ["3", "a;b"], ["3", "x" * 16], ["3", ""],
                     ["3", "Blue", "127.0.0.1", "extra"]):
            with self.subTest(args=args):
                status, err, started = self.run_main([str(self.agent), *args])
                self.assertEqual(status, 2)
                self.assertEqual(len(err.splitlines()), 1, err)
                for part in started:
                    part.assert_not_called()

    def test_team_arguments_and_ports_are_played(self):
        for args, expected in (([], (11, "Kestro3D", "127.0.0.1", 3100, None, False)),
                               (["3", "Blue_2"], (3, "Blue_2", "127.0.0.1", 3100, None, False)),
                               (["11", "K-3", "10.0.0.2"], (11, "K-3", "10.0.0.2", 3100, None, False)),
                               (["2", "--port", "3900", "--monitor-port", "3901", "--kickoff"],
                                (2, "Kestro3D", "127.0.0.1", 3900, 3901, True))):
            with self.subTest(args=args):
                status, err, (match, team) = self.run_main([str(self.agent), *args])
                self.assertEqual((status, err), (0, ""))
                run = team.call_args.args[0]
                self.assertEqual((run.players, run.team, run.host, run.agent_port, run.monitor_port, run.kickoff),
                                 expected)
                match.assert_not_called()

    def test_what_is_missing_or_malformed_is_refused_in_one_line_before_anything_starts(self):
        missing = str(self.agent.parent / "none")
        for argv, words, options in (
                ([missing, "3"], f"no kestro3d program at {missing}", {}),
                ([play.CHECK_ONLY, "3"], f"no kestro3d program at {missing}", {"env": {"KESTRO3D": missing}}),
                ([str(self.agent), "--match", "20"], "no SimSpark server found", {"server_found": False}),
                ([str(self.agent), "3"], "no SimSpark server found", {"server_found": False}),
                ([str(self.agent), "--port", "0"], "--port: a port is a whole number from 1 to 65535, not '0'", {}),
                ([str(self.agent), "--port", "70000"], "from 1 to 65535, not '70000'", {}),
                ([str(self.agent), "--monitor-port", "abc"], "from 1 to 65535, not 'abc'", {}),
                ([str(self.agent), "--port", "3300", "--monitor-port", "3300"], "both 3300", {}),
                ([str(self.agent), "--hots=x"], "unrecognized arguments: --hots=x", {})):
            with self.subTest(argv=argv):
                self.assert_refused(argv, words, **options)
        with mock.patch.object(play, "CONFIGURATION", self.agent.parent / "Configs" / "configure.xml"):
            self.assert_refused([str(self.agent), "3"], "no readable configuration at")

    def test_checking_alone_starts_nothing(self):
        for args in (["--match", "20"], ["3", "Blue"], []):
            with self.subTest(args=args):
                status, _, started = self.run_main([play.CHECK_ONLY, *args])
                self.assertEqual(status, 0)
                for part in started:
                    part.assert_not_called()

    def run_script(self, *args):
        """scripts/play with only what it needs before the build on the PATH: a build would fail without cmake."""
        with tempfile.TemporaryDirectory() as folder:
            for tool, target in (("bash", shutil.which("bash")), ("dirname", shutil.which("dirname")),
                                 ("python3", os.path.realpath(sys.executable))):
                os.symlink(target, Path(folder) / tool)
            env = {key: value for key, value in os.environ.items() if key != "KESTRO3D"}
            env["PATH"] = folder
            return subprocess.run([str(server.REPO_ROOT / "scripts" / "play"), *args], env=env,
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)

    def test_the_script_refuses_before_it_builds(self):
        run = self.run_script("--match", "601")
        self.assertEqual(run.returncode, 2, run.stderr)
        self.assertIn("at most 600", run.stderr)

    def test_the_script_tells_its_usage_without_building(self):
        run = self.run_script("3", "--help")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("--monitor-port", run.stdout)
        self.assertIn("--kickoff", run.stdout)

    def test_without_cmake_the_script_says_so_in_one_line(self):
        run = self.run_script("3")
        self.assertEqual(run.returncode, 2, run.stderr)
        self.assertEqual(run.stderr.strip(), "scripts/play: cmake is missing to build kestro3d (scripts/setup "
                         "installs it)")


class PlainRunTest(unittest.TestCase):
    def setUp(self):
        for number in (signal.SIGINT, signal.SIGTERM):
            self.addCleanup(signal.signal, number, signal.getsignal(number))
        self.folder = Path(tempfile.mkdtemp(prefix="kestro-plain-run-test-"))
        self.addCleanup(shutil.rmtree, self.folder)

    def test_a_player_that_cannot_connect_is_reported_and_the_run_fails_keeping_its_folder(self):
        agent = self.folder / "kestro3d"
        agent.write_text("#!/bin/sh\necho connecting\necho 'no simulator there' >&2\nexit 1\n")
        agent.chmod(0o755)
        out = self.folder / "run"
        (closed,) = server.free_ports(1)
        with mock.patch("sys.stdout", new_callable=io.StringIO) as printed:
            status = play.main([str(agent), "2", "Blue", "127.0.0.2", "--monitor-port", str(closed), "--out", str(out)])
        self.assertEqual(status, 1, printed.getvalue())
        for unum in (1, 2):
            self.assertIn(f"Blue player {unum} ended with status 1: no simulator there", printed.getvalue())
            self.assertIn("no simulator there", (out / "Blue" / f"Blue-{unum}.out").read_text())
        self.assertIn(f"no monitor stream at 127.0.0.2:{closed}", printed.getvalue())
        self.assertTrue((out / "replay.html").is_file())
        self.assertTrue((out / "Blue" / "Configs" / "configure.xml").is_file())


if __name__ == "__main__":
    unittest.main()
