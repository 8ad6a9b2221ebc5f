"""The protocol of the real match, with no tolerance: a sound agent passes every run.

Every perception gets exactly one answer, which reaches the relay before the next perception is forwarded
unless the machine itself held the player off a core for at least as long as the answer was late;
every answer of play drives every joint; the connection dialogue is the one kestro3d holds; no process
ends during the match, and every player ends with status 0 after its stop signal (SIGINT for even, SIGTERM
for odd numbers) within the harness's wait."""

import sys

import match_record
from realserver import SKIP

from match_runner import PLAYERS  # noqa: E402 (found through realserver)


def faults(record):
    """What the match shows against the protocol, one line each."""
    found = []
    if record["aborted"]:
        found.append(f"the match stopped early: {record['aborted']}")
    if not record["server_ran_to_end"]:
        found.append("the server ended during the match")
    players = record["players"]
    missing = sorted(set(range(1, PLAYERS + 1)) - {int(unum) for unum in players if unum.isdigit()})
    if missing:
        found.append(f"players {missing} never registered with the server")
    for unum, player in sorted(players.items(), key=lambda item: int(item[0]) if item[0].isdigit() else 0):
        name = f"player {unum}"
        if player["ended_early"] is not None:
            found.append(f"{name} ended during the match with status {player['ended_early']}, its last lines:\n"
                         f"{player['last_words']}")
        elif player["exit_status"] != 0:
            found.append(f"{name} ended with status {player['exit_status']} after its stop signal "
                         "(-9: it was still running after the wait and was killed)")
        found += [f"{name}: {fault}" for fault in player["dialogue_faults"]]
        if player["unanswered"]:
            found.append(f"{name} left {player['unanswered']} of {player['perceptions']} perceptions unanswered")
        if player["unasked"]:
            found.append(f"{name} sent {player['unasked']} messages for which no perception was waiting")
        if player["without_joints"]:
            found.append(f"{name} sent {player['without_joints']} answers that do not drive every joint")
        unexcused = player["late"] - player["excused"]
        if unexcused:
            examples = "; ".join(f"perception {late['perception']} at {late['server_time']:.2f} s, "
                                 f"{late['late'] * 1000:.1f} ms after the next one, which came "
                                 f"{late['gap'] * 1000:.1f} ms later, held {late['held'] * 1000:.1f} ms"
                                 + accounted(late) + (", its stamp merged with the next" if late.get("merged") else "")
                                 for late in player["late_examples"])
            found.append(f"{name} answered {unexcused} perceptions late that the machine's stalls do not "
                         f"excuse ({examples})")
    return found


def accounted(late):
    """Where the player's time went meanwhile, where the witness tells."""
    if "ran" not in late:
        return ""
    return (f" (on a core {late['ran'] * 1000:.1f} ms, waiting for one {late['waited'] * 1000:.1f} ms, "
            f"its core stalled {late['stalled'] * 1000:.1f} ms, asleep {late.get('asleep', 0) * 1000:.1f} ms)")


def table(record):
    rows = ["  player  perceptions  answers  late  excused  held back  not timed  longest latency  exit status"]
    for unum, player in sorted(record["players"].items(), key=lambda item: int(item[0]) if item[0].isdigit() else 0):
        status = player["exit_status"] if player["ended_early"] is None else f"ended early: {player['ended_early']}"
        rows.append(f"  {unum:>6}  {player['perceptions']:>11}  {player['answers']:>7}  {player['late']:>4}  "
                    f"{player['excused']:>7}  {player['held_back']:>9}  {player['off_pace']:>9}  "
                    f"{player['longest_latency'] * 1000:>12.1f} ms  {status}")
    rows.append("  (excused: late by no more than the machine held the player off a core meanwhile; held back: late")
    rows.append("  answers to perceptions that reached the player only with a later one; not timed: cycles in which")
    rows.append("  the server was off its pace, stalled or handing over two perceptions at once)")
    return "\n".join(rows)


def summary(record):
    """One line: late answers excused and not, the longest stall the canaries saw, the share timed."""
    players = record["players"].values()
    late = sum(player["late"] for player in players)
    excused = sum(player["excused"] for player in players)
    timed = 1.0 - sum(player["off_pace"] for player in players) / max(1, sum(player["answers"] for player in players))
    witness = record.get("witness") or {}
    stall = witness.get("largest_stall")
    if not witness.get("canaries"):
        stalls = "no canaries ran (the real-time class needs a privileged user): only run delays excuse"
    elif stall:
        stalls = f"largest stall {stall[0] * 1000:.1f} ms on core {stall[1]} ({witness['stalls']} stalls)"
    else:
        stalls = "no stall seen"
    return (f"{late} late answers, {excused} excused, {late - excused} unexcused; {stalls}; "
            f"{timed:.0%} of the answers timed")


def main(record_path):
    record = match_record.read(record_path)
    if record is None:
        print(f"realmatch protocol: FAIL: no figures at {record_path}: the match test did not run to its end")
        return 1
    if record["skipped"]:
        print(f"realmatch protocol: skipped: {record['skipped']}")
        return SKIP
    print(table(record))
    # A busy machine's server keeps its pace in fewer cycles; the answers of the others are not timed.
    print(f"realmatch protocol: {summary(record)}")
    problems = faults(record)
    for problem in problems:
        print(f"realmatch protocol: FAIL: {problem}")
    print("realmatch protocol: " + ("failed" if problems else "passed"))
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: protocol_test.py RECORD_FILE")
    sys.exit(main(sys.argv[1]))
