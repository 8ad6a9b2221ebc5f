"""One short drill trial on the real server: the robot of a chosen type walks, and the figures come back."""

import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "bench" / "drills"))
sys.path.insert(0, str(ROOT / "tools" / "match"))

import drills  # noqa: E402
from drill_scene import Trial  # noqa: E402
from server import WHERE_TO_GET, find_server  # noqa: E402

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else str(ROOT / "build" / "release" / "src" / "kestro3d")


class WalkTrial(unittest.TestCase):
    def test_a_type_3_robot_walks_from_its_start_pose(self):
        drill = drills.WalkStraight()
        samples = Trial(BINARY, 3, "stand 1\nwalk 1 0 0 4\n", 5.0, setup=drill.setup()).run()
        self.assertGreater(samples[-1].time - samples[0].time, 4.5)
        first = next(s.torso for s in samples if s.torso is not None)
        last = samples[-1].torso
        # Placed through the monitor at the start pose, then walking toward +x.
        self.assertAlmostEqual(first.x, drill.start[0], delta=0.1)
        self.assertGreater(last.x - drill.start[0], 0.5)
        self.assertEqual(drill.fall_count(samples, samples[0].time), 0)


if __name__ == "__main__":
    if find_server() is None:
        print(WHERE_TO_GET)
        sys.exit(77)
    unittest.main()
