"""What the real-server tests share: finding the server, skipping only where none can be had, the lock wait."""

import os
import sys
import time
from pathlib import Path

# The harness itself lives with the user tools.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "match"))

from server import SHARED_SIMSPARK, WHERE_TO_GET, find_server  # noqa: E402
from stalls import PLAYER_PRIORITY  # noqa: E402

SKIP = 77  # the tests' SKIP_RETURN_CODE


def server_or_status(name):
    """(install, None) with a server; else (None, exit status) after saying why.

    The test skips itself only on a machine with neither a server on the PATH nor ../shared/simspark:
    where that folder is, .ci/run has built the server there, and a skip would let CI pass without a match."""
    install = find_server()
    if install is not None:
        return install, None
    if SHARED_SIMSPARK.is_dir():
        print(f"{name}: FAIL: {SHARED_SIMSPARK} is there but holds no built server: run {SHARED_SIMSPARK}/build")
        return None, 1
    print(f"{name}: skipped: {WHERE_TO_GET}")
    return None, SKIP


def lock_wait(timeout, budget, started):
    """s of wall time to wait for another full match: what the test's timeout leaves beyond its own budget."""
    return max(0.0, timeout - budget - (time.monotonic() - started))


def prioritiser(name, niceness=-10):
    """prioritise(pid, role) for the match: gives the server, the harness and each player (processes that
    lead sessions of their own) the cores before the builds and tests beside them, from the moment each
    starts, since every answer from the first is timed. A player must answer within a cycle of 20 ms, and on
    a machine whose cores were all busy, players at the ordinary priority were descheduled for up to 225 ms,
    and at a raised one still for 20 ms now and then. The players, which use little of a core and only when
    a perception comes, run in the round-robin real-time class; so does the harness, whose relay stamps
    every answer: at the ordinary priority its reader fell 300 ms behind at a load of 70, and the kernel
    gives the answers that wait unread, merged, the stamp of the latest. The server, which uses a core fully,
    runs at a raised priority, and the kernel's share for its session (autogroup) is raised too. Only a
    privileged user may raise a priority; anyone else plays at the ordinary one."""
    told = []

    def prioritise(pid, role):
        try:
            if role == "server":
                os.setpriority(os.PRIO_PROCESS, pid, niceness)
                try:
                    Path(f"/proc/{pid}/autogroup").write_text(str(niceness))
                except FileNotFoundError:
                    pass  # a kernel without autogroups shares the cores by process
            else:
                # For the harness only the calling thread; the threads it starts later take its class.
                os.sched_setscheduler(0 if role == "harness" else pid, os.SCHED_RR,
                                      os.sched_param(PLAYER_PRIORITY))
        except ProcessLookupError:
            pass  # it ended already; the match notices
        except OSError:
            if not told:
                told.append(True)
                print(f"{name}: playing at the ordinary priority: only a privileged user may raise it")

    return prioritise
