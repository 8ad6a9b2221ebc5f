"""The figures of one real match as a JSON file: written by the match test, judged by the protocol and play tests."""

import json
from pathlib import Path

import realserver  # noqa: F401 (puts the harness on the path)
from relay import LATE_EXAMPLES  # noqa: E402


def from_figures(figures, aborted, drill):
    """What the judges need of our team (it plays left), in plain values; drill is (game time in s, players)
    of the get-up drill, or None when the match did not get that far."""
    ours = figures.teams["left"]
    witness = figures.witness
    players = {}
    for unum in sorted(set(ours.links) | set(ours.exit_status) | set(ours.ended_early), key=str):
        link = ours.links.get(unum)
        pid = ours.pids.get(unum)
        seen = witness.seen if witness and pid else None
        held = (lambda start, end: seen.held(pid, start, end)) if seen else None
        sent_by = (lambda start, end: seen.sent_by(pid, start, end)) if seen else None
        late, off_pace, held_back = link.late_answers(held, sent_by) if link else ([], 0, 0)
        unexcused = [answer for answer in late if not answer.excused]
        players[str(unum)] = {
            "perceptions": link.perceptions if link else 0,
            "answers": link.answers if link else 0,
            "unanswered": link.unanswered() if link else 0,
            "unasked": link.unasked if link else 0,
            "late": len(late),
            "excused": len(late) - len(unexcused),
            "off_pace": off_pace,
            "held_back": held_back,
            "late_examples": [dict(vars(answer), **accounts(witness, pid, answer)) for answer in unexcused[:LATE_EXAMPLES]],
            "excused_examples": [vars(answer) for answer in late if answer.excused][:LATE_EXAMPLES],
            "longest_latency": link.longest_latency if link else 0.0,
            "without_joints": link.answers_without_joints if link else 0,
            "dialogue_faults": list(link.dialogue_faults) if link else [],
            "ended_early": ours.ended_early.get(unum),
            "last_words": ours.last_words.get(unum, ""),
            "exit_status": ours.exit_status.get(unum),
        }
    return {
        "skipped": None,
        "aborted": None if aborted is None else str(aborted),
        "game_time": figures.game_time,
        "play_on_time": figures.play_on_time,
        "server_ran_to_end": figures.server_ran_to_end,
        "witness": None if witness is None else {
            "canaries": witness.canaries_ran,
            "largest_stall": witness.seen.largest,
            "stalls": witness.seen.count(),
        },
        "players": players,
        "falls": {str(unum): [list(fall) for fall in player.falls] for unum, player in sorted(ours.falls.items())},
        "fouls": [[foul.game_time, foul.kind, foul.unum] for foul in ours.fouls],
        "free_kicks_against": [list(kick) for kick in figures.awarded_free_kicks("right")],
        "goals": ours.goals,
        "drill": None if drill is None else {"time": drill[0], "players": list(drill[1])},
        "table": figures.table(),
    }


def accounts(witness, pid, answer):
    """Where the player's time went between the perception and its late answer, as far as the witness saw."""
    if not witness or not pid:
        return {}
    start, end = answer.forwarded, answer.forwarded + answer.gap + answer.late
    return {"ran": witness.seen.ran(pid, start, end), "waited": witness.seen.waited(pid, start, end),
            "stalled": witness.seen.stalled(pid, start, end), "asleep": witness.seen.asleep(pid, start, end)}


def skipped(reason):
    return {"skipped": reason}


def write(record, path):
    Path(path).write_text(json.dumps(record, indent=1))


def read(path):
    """The record, or None when there is none (the match test did not get as far as writing one)."""
    try:
        return json.loads(Path(path).read_text())
    except (OSError, ValueError):
        return None
