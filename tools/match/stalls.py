"""Witnesses of the machine's own stalls beside a match: how long it held a player that owed an answer.

A player's answer can be late through no fault of its own: the hypervisor gave its virtual core to another
guest, the kernel ran something else there that could not be preempted, the player sat in the run queue
behind other real-time tasks, or the kernel held the perception back on its way through the loopback. The
witnesses see that, stamped with the clock of time.time(), like the relay's kernel receive stamps:

- a canary on every core, pinned there in the round-robin real-time class one step above the players,
  which asks to be woken every CANARY_PERIOD and notes every wake-up that came STALL_MIN or more after it
  asked. A task above the players is kept off its core only by what also keeps a player off it (steal,
  interrupts, sections that cannot be preempted, real-time throttling), never by a player's own work: at
  the players' own priority a slow player would have delayed the canary of its core and excused itself.
- a sampler in the same class that reads every SAMPLE_PERIOD each player's time on a core and run delay
  (/proc/PID/schedstat: time runnable but waiting for a core), its core and its state, and whether it sleeps
  in its wait for the simulator's message (/proc/PID/syscall). A stopped player, one asleep elsewhere and a
  slow one accrue none of what excuses.

Stalls.held(pid, start, end) is how long they show the player held within a window: asleep in its wait
for the perception (until it first ran), then the larger of its own run delay and the stalls of its cores
while it was not asleep (both may see the same stall), each counted low wherever a sample leaves it open.
In a busy match the canaries saw some hundred stalls a second per core, up to 150 ms, and players answered
up to 400 ms late with 3 ms on a core, asleep in their wait for a perception that had been sent.
Without the privilege for the real-time class no canary runs, since at an ordinary priority a canary is
delayed by the players' own work."""

import os
import select
import struct
import subprocess
import sys
import time
from bisect import bisect_left, bisect_right
from pathlib import Path

PLAYER_PRIORITY = 1  # round-robin real-time priority of the players
WITNESS_PRIORITY = PLAYER_PRIORITY + 1
CANARY_PERIOD = 0.001  # s between the wake-ups a canary asks for
SAMPLE_PERIOD = 0.001  # s between the sampler's readings
STALL_MIN = 0.0005  # s: shorter wake-up delays are the canary's own overhead, not kept
START_WAIT = 30.0  # s for the witnesses to start, on a busy machine
STOP_WAIT = 5.0  # s for the witnesses to write what they saw once told to stop
STALL = struct.Struct("dd")  # when the canary asked to be woken, when it was woken (s since the epoch)
# the previous sample, this sample (s since the epoch), the player's pid, its time on a core and its run delay
# so far (ns), its core, its state (that of /proc/PID/stat: b"R" running, b"S" asleep, b"T" stopped...; b"W" for
# asleep in the wait for a message)
SAMPLE = struct.Struct("ddiqqic")
# The system calls in which kestro3d waits for the simulator's next message (select, pselect6 on x86-64); a
# player asleep elsewhere, or stopped, waits for nothing the machine owes it.
WAITS = (b"23", b"270")
WAITING = b"W"
NO_PRIVILEGE = 3  # exit status of a witness that may not enter the real-time class


def _enter_real_time(cpu=None):
    try:
        if cpu is not None:
            os.sched_setaffinity(0, {cpu})
        os.sched_setscheduler(0, os.SCHED_RR, os.sched_param(WITNESS_PRIORITY))
    except PermissionError:
        return False
    return True


def _ready():
    """Tells the witness that this one now watches."""
    os.write(sys.stdout.fileno(), b".")


def _wait_for(stdin, seconds):
    """Sleeps up to seconds; returns the lines that came on stdin meanwhile, or None once it has closed."""
    readable, _, _ = select.select([stdin], [], [], max(0.0, seconds))
    if not readable:
        return []
    data = os.read(stdin, 4096)
    return data.split() if data else None


def run_canary(cpu, path):
    """The canary of one core: runs until its standard input closes, then writes every stall to path."""
    if not _enter_real_time(cpu):
        return NO_PRIVILEGE
    _ready()
    stalls = []
    stdin = sys.stdin.fileno()
    target = time.time() + CANARY_PERIOD
    while _wait_for(stdin, target - time.time()) is not None:
        woke = time.time()
        if woke >= target:
            if woke - target >= STALL_MIN:
                stalls.append(STALL.pack(target, woke))
            # Asked again from now: the wake-ups lost in a stall are one stall, not many.
            target = woke + CANARY_PERIOD
    Path(path).write_bytes(b"".join(stalls))
    return 0


def run_sampler(path):
    """Reads the run delay and core of every pid that comes on standard input, every SAMPLE_PERIOD, and once
    that input closes writes every change to path."""
    _enter_real_time()
    _ready()
    players = {}  # pid -> (schedstat, stat and syscall descriptors, last (time on a core, run delay, core, state))
    records = []
    stdin = sys.stdin.fileno()
    previous = time.time()
    target = previous + SAMPLE_PERIOD
    while (pids := _wait_for(stdin, target - time.time())) is not None:
        for pid in map(int, pids):
            try:
                players[pid] = (os.open(f"/proc/{pid}/schedstat", os.O_RDONLY),
                                os.open(f"/proc/{pid}/stat", os.O_RDONLY),
                                os.open(f"/proc/{pid}/syscall", os.O_RDONLY), None)
            except OSError:
                pass  # ended already
        now = time.time()
        if now < target:
            continue
        for pid, (schedstat, stat, syscall, last) in list(players.items()):
            try:
                ran, delay = map(int, os.pread(schedstat, 128, 0).split()[:2])
                # The core is field 39; the command name before it may hold blanks, so count after its ")".
                fields = os.pread(stat, 1024, 0).rsplit(b")", 1)[1].split()
                state, cpu = fields[0][:1], int(fields[36])
                if state == b"S" and os.pread(syscall, 64, 0).split(maxsplit=1)[0] in WAITS:
                    state = WAITING
            except (OSError, IndexError, ValueError):
                for descriptor in (schedstat, stat, syscall):
                    os.close(descriptor)
                del players[pid]
                continue
            if (ran, delay, cpu, state) != last:
                records.append(SAMPLE.pack(previous, now, pid, ran, delay, cpu, state))
                players[pid] = (schedstat, stat, syscall, (ran, delay, cpu, state))
        previous = now
        target = now + SAMPLE_PERIOD
    Path(path).write_bytes(b"".join(records))
    return 0


class Stalls:
    """What the witnesses saw: every canary's stalls and every player's run delay, asked through held()."""

    def __init__(self, stalls, samples):
        """stalls: cpu -> [(asked, woken)]; samples: [(previous sample, sample, pid, time on a core in s, run
        delay in s, cpu, state)], each in time order (s since the epoch)."""
        self.stalls = stalls
        self._samples = {}  # pid -> [(previous, at, time on a core, run delay, cpu, state)]
        for previous, at, pid, *values in samples:
            self._samples.setdefault(pid, []).append((previous, at, *values))
        self._sample_times = {pid: [sample[1] for sample in samples] for pid, samples in self._samples.items()}

    @property
    def largest(self):
        """(s, cpu, when in s since the epoch) of the longest stall a canary saw, or None."""
        return max(((end - start, cpu, start) for cpu, stalls in self.stalls.items() for start, end in stalls),
                   default=None)

    def count(self):
        return sum(len(stalls) for stalls in self.stalls.values())

    def held(self, pid, start, end):
        """s within [start, end] (s since the epoch) that a witness shows the player held: asleep in its wait
        for a message that had been sent, and then kept off a core, as its own wait or a stall of its core
        while it was not asleep (the larger: both may see the same stall)."""
        asleep = self._asleep(pid, start, end)
        stalled = self._stalled(self._cores(pid, start, end), start, end, asleep)
        return sum(until - since for since, until in asleep) + max(self._waited(pid, start, end), stalled)

    def ran(self, pid, start, end):
        """s the player spent on a core from the last sample before the window to the first after it, at most."""
        samples = self._samples.get(pid, [])
        times = self._sample_times.get(pid, [])
        first = max(0, bisect_right(times, start) - 1)
        last = min(len(samples) - 1, bisect_left(times, end))
        return samples[last][2] - samples[first][2] if samples else 0.0

    def asleep(self, pid, start, end):
        """s within the window for which the player surely slept in its wait for a message."""
        return sum(until - since for since, until in self._asleep(pid, start, end))

    def _asleep(self, pid, start, end):
        """The spans within the window from a sample that found the player asleep in its wait for a message to
        the last one that still did, without its having run in between; only until it first ran in the window,
        since from then on it may have had its perception and waited for the next one."""
        samples = self._samples.get(pid, [])
        first = max(0, bisect_right(self._sample_times.get(pid, []), start) - 1)
        spans = []
        for (_, at, ran, _, _, state), (previous, _, later_ran, _, _, _) in zip(samples[first:],
                                                                                  samples[first + 1:]):
            if at >= end:
                break
            if state == WAITING and min(previous, end) > max(at, start):
                spans.append((max(at, start), min(previous, end)))
            if later_ran > ran and previous >= start:
                break
        return spans

    def sent_by(self, pid, start, end):
        """The first sample within the window that found the player back in its wait for a message after it
        had surely run within the window, or None: kestro3d answers a perception before it waits for the
        next, so by then it had sent its answer."""
        samples = self._samples.get(pid, [])
        first = max(0, bisect_right(self._sample_times.get(pid, []), start) - 1)
        ran = False
        for (_, _, earlier_ran, _, _, _), (previous, at, later_ran, _, _, state) in zip(samples[first:],
                                                                                      samples[first + 1:]):
            if at > end:
                return None
            ran = ran or (later_ran > earlier_ran and previous >= start)
            if ran and state == WAITING:
                return at
        return None

    def waited(self, pid, start, end):
        return self._waited(pid, start, end)

    def stalled(self, pid, start, end):
        return self._stalled(self._cores(pid, start, end), start, end, [])

    def _waited(self, pid, start, end):
        """Run delay accrued within the window: each rise is a wait that ended between two samples, counted
        where it ending overlaps the window least, so that a sample's uncertainty never adds to it."""
        samples = self._samples.get(pid, [])
        times = self._sample_times.get(pid, [])
        waited = 0.0
        for index in range(max(1, bisect_right(times, start)), len(samples)):
            previous, at, _, delay, _, _ = samples[index]
            if previous >= end:
                break
            rise = delay - samples[index - 1][3]
            waited += min(max(0.0, min(ended, end) - max(ended - rise, start)) for ended in (previous, at))
        return waited

    def _cores(self, pid, start, end):
        """The cores the player may have been on within the window: the one of the last sample before it, and
        every one it moved to before the window ended."""
        samples = self._samples.get(pid, [])
        first = max(0, bisect_right(self._sample_times.get(pid, []), start) - 1)
        cores = set()
        for previous, _, _, _, cpu, _ in samples[first:]:
            if previous >= end:
                break
            cores.add(cpu)
        return cores

    def _stalled(self, cores, start, end, asleep):
        """The longest stall of one of those cores within the window (s), leaving out the spans asleep."""
        longest = 0.0
        for cpu in cores:
            for stall_start, stall_end in self.stalls.get(cpu, []):
                since, until = max(stall_start, start), min(stall_end, end)
                if since < until:
                    slept = sum(max(0.0, min(until, b) - max(since, a)) for a, b in asleep)
                    longest = max(longest, until - since - slept)
        return longest


class StallWitness:
    """The canaries and the sampler of one match, started before its players; follow() each player as it starts,
    stop() once the answers are in, then read seen."""

    def __init__(self, folder):
        self.folder = Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        self._canaries = {cpu: self._start("canary", str(cpu), str(self.folder / f"canary-{cpu}"))
                          for cpu in sorted(os.sched_getaffinity(0))}
        self._sampler = self._start("sampler", str(self.folder / "samples"))
        # Only what they see counts, so the players start once every witness watches.
        for process in (*self._canaries.values(), self._sampler):
            if select.select([process.stdout], [], [], START_WAIT)[0]:
                process.stdout.read(1)
        self.canaries_ran = False
        self.seen = Stalls({}, [])

    @staticmethod
    def _start(*arguments):
        return subprocess.Popen([sys.executable, "-B", __file__, *arguments], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE)

    def follow(self, pid):
        """Starts reading a player's run delay."""
        try:
            self._sampler.stdin.write(f"{pid}\n".encode())
            self._sampler.stdin.flush()
        except OSError:
            pass  # the sampler ended; what it saw is read all the same

    def stop(self):
        """Ends the witnesses and reads what they saw; safe to call more than once."""
        if self._sampler.stdin.closed:
            return
        processes = (*self._canaries.values(), self._sampler)
        for process in processes:
            try:
                process.stdin.close()
            except OSError:
                pass
        for process in processes:
            try:
                process.wait(timeout=STOP_WAIT)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
            process.stdout.close()
        self.canaries_ran = all(process.returncode == 0 for process in self._canaries.values())
        stalls = {cpu: list(STALL.iter_unpack(self._read(f"canary-{cpu}"))) for cpu in self._canaries} \
            if self.canaries_ran else {}
        samples = [(previous, at, pid, ran * 1e-9, delay * 1e-9, cpu, state)
                   for previous, at, pid, ran, delay, cpu, state in SAMPLE.iter_unpack(self._read("samples"))]
        self.seen = Stalls(stalls, samples)

    def _read(self, name):
        try:
            return (self.folder / name).read_bytes()
        except OSError:
            return b""


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "canary":
        sys.exit(run_canary(int(sys.argv[2]), sys.argv[3]))
    if len(sys.argv) == 3 and sys.argv[1] == "sampler":
        sys.exit(run_sampler(sys.argv[2]))
    sys.exit("usage: stalls.py canary CPU FILE | stalls.py sampler FILE")
