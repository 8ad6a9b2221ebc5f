"""Plays the real match with one fault injected, then judges it as the tests do: every fault must fail.

    inject_fault.py pause|skip|exit PATH_TO_KESTRO3D RECORD_FILE

pause: player 5 is stopped (SIGSTOP) for 0.5 s of wall time once, at 30 s of game time, and until 25 perceptions
have been forwarded to it; skip: one answer
in a hundred of player 3 never reaches the server; exit: player 7 is ended (SIGTERM) at 30 s of game time.
Get-ups switched off need a build of the agent without them, played by realmatch_test.py itself."""

import os
import signal
import sys
import threading
import time

import match_record
import play_test
import protocol_test
import realmatch_test

import match_runner  # noqa: E402 (found through realserver)
from relay import FrameRelay  # noqa: E402

FAULT_TIME = 30.0  # s of game time
PAUSE = 0.5  # s of wall time
PAUSE_PERCEPTIONS = 25  # forwarded to the paused player at the least, as many as the server sends in 0.5 s
SKIPPED_EVERY = 100  # answers
UNUMS = {"pause": 5, "skip": 3, "exit": 7}
LOCK_TIMEOUT = 1500.0  # s, as the test's own


class SkippingRelay(FrameRelay):
    """Drops every SKIPPED_EVERY-th message of one player after its connection dialogue, uncounted, as if the
    agent had not sent it."""

    def __init__(self, server_port):
        super().__init__(server_port, drop=(UNUMS["skip"], SKIPPED_EVERY))


class FaultyMatch(match_runner.Match):
    """The match of the test, with a signal sent to one player at FAULT_TIME."""

    fault = None

    def start(self):
        super().start()
        if self.fault in ("pause", "exit"):
            threading.Thread(target=self._signal_at_fault_time, daemon=True).start()

    def _signal_at_fault_time(self):
        while self.monitor.state.game_time < FAULT_TIME:
            time.sleep(0.02)
        process = self.teams["left"].processes[UNUMS[self.fault]]
        if self.fault == "exit":
            process.send_signal(signal.SIGTERM)
            return
        os.kill(process.pid, signal.SIGSTOP)
        stopped, before = time.monotonic(), self._perceptions()
        # A server that stalls meanwhile would send nothing to answer late, and the pause would test nothing.
        while time.monotonic() - stopped < PAUSE or self._perceptions() - before < PAUSE_PERCEPTIONS:
            time.sleep(0.01)
        os.kill(process.pid, signal.SIGCONT)
        self.log(f"paused player {UNUMS['pause']} for {time.monotonic() - stopped:.2f} s at "
                 f"{self.monitor.state.game_time:.1f} s, {self._perceptions() - before} perceptions forwarded "
                 "meanwhile")

    def _perceptions(self):
        """Perceptions forwarded to the paused player so far."""
        (count,) = [count for count in self.relay.counts()
                    if count.team == self.setups["left"].name and count.unum == UNUMS["pause"]]
        return count.perceptions


def main(fault, binary, record_path):
    FaultyMatch.fault = fault
    if fault == "skip":
        FaultyMatch.relay_class = SkippingRelay
    realmatch_test.Match = FaultyMatch
    status = realmatch_test.main(binary, record_path, LOCK_TIMEOUT)
    if status != 0:
        return status
    protocol, play = protocol_test.main(record_path), play_test.main(record_path)
    player = match_record.read(record_path)["players"].get(str(UNUMS[fault]), {})
    print(f"inject_fault {fault}: player {UNUMS[fault]} answered {player.get('late', 0)} perceptions late, "
          f"{player.get('late', 0) - player.get('excused', 0)} of them unexcused, and left "
          f"{player.get('unanswered', 0)} unanswered")
    print(f"inject_fault {fault}: protocol test {'failed' if protocol else 'passed'}, "
          f"play test {'failed' if play else 'passed'}")
    return 0 if protocol or play else 1


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in UNUMS:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
