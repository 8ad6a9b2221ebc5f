"""The figures of one real match per team, and their printed table."""

from collections import Counter


class TeamFigures:
    """What one team did: answers, falls, fouls, goals and how its processes ended."""

    def __init__(self, name, side, plays_kestro):
        self.name = name
        self.side = side
        self.plays_kestro = plays_kestro
        self.links = {}  # unum -> the relay's PlayerLink of a kestro3d player
        self.pids = {}  # unum -> process id of a kestro3d player
        self.unanswered = {}  # unum -> perceptions left unanswered
        self.without_joints = {}  # unum -> answers that drive no joint
        self.unanswered_by_mode = Counter()
        self.falls = {}  # unum -> PlayerFalls
        self.fouls = []  # monitor Foul records of this side
        self.ended_early = {}  # unum -> exit status of a player that ended during the match
        self.last_words = {}  # unum -> the last lines that player wrote
        self.exit_status = {}  # unum -> exit status after the stop signal
        self.goals = 0

    def fouls_by_kind(self):
        return Counter(foul.kind for foul in self.fouls)

    def fall_count(self):
        return sum(len(player.falls) for player in self.falls.values())

    def getup_count(self):
        return sum(player.getups for player in self.falls.values())

    def longest_down(self, now):
        """(unum, fall start, duration) of the longest time any player of the team stayed down."""
        best = None
        for unum, player in self.falls.items():
            longest = player.longest_down(now)
            if longest and (best is None or longest[1] > best[2]):
                best = (unum, longest[0], longest[1])
        return best


class MatchFigures:
    """The whole match: both teams, the score, and the game time it took."""

    def __init__(self, left, right):
        self.teams = {"left": left, "right": right}
        self.game_time = 0.0  # s
        self.play_on_time = 0.0  # s of game time in PlayOn
        self.first_goal_time = None  # s
        self.mode_changes = []  # (game time, play mode, set by the test)
        self.server_ran_to_end = True
        self.witness = None  # the StallWitness of the match, if one watched it

    def awarded_free_kicks(self, side):
        """Free kicks for side that the server gave (not the ones the test set)."""
        modes = {f"free_kick_{side}", f"direct_free_kick_{side}"}
        return [(time, mode) for time, mode, commanded in self.mode_changes if mode in modes and not commanded]

    def score_line(self):
        left, right = self.teams["left"], self.teams["right"]
        return f"score: {left.name} {left.goals} : {right.goals} {right.name}"

    def table(self, detailed=True):
        """The score and a row per figure; detailed adds longest falls, fouls and unanswered cycles per player."""
        left, right = self.teams["left"], self.teams["right"]
        first = "none" if self.first_goal_time is None else f"{self.first_goal_time:.1f} s"
        rows = [self.score_line(),
                f"game time {self.game_time:.1f} s, {self.play_on_time:.1f} s of it in play on; first goal: {first}"]

        def row(label, value):
            rows.append(f"  {label:<26}{value(left):<28}{value(right)}")

        def longest(team):
            down = team.longest_down(self.game_time)
            return "-" if down is None else f"{down[2]:.1f} s (player {down[0]} at {down[1]:.1f} s)"

        def fouls(team):
            kinds = team.fouls_by_kind()
            return ", ".join(f"{kind} {n}" for kind, n in sorted(kinds.items())) or "none"

        row("", lambda team: f"{team.name} ({team.side})")
        row("unanswered cycles", lambda team: str(sum(team.unanswered.values())) if team.plays_kestro else "-")
        row("late answers", lambda team: str(sum(link.late for link in team.links.values()))
            if team.plays_kestro else "-")
        row("falls / get-ups", lambda team: f"{team.fall_count()} / {team.getup_count()}")
        row("goals", lambda team: str(team.goals))
        if not detailed:
            return "\n".join(rows)
        row("answers without joints", lambda team: str(sum(team.without_joints.values())) if team.plays_kestro else "-")
        row("longest down", longest)
        rows.append("  fouls by type:")
        for team in (left, right):
            rows.append(f"    {team.name}: {fouls(team)}")
            by_player = Counter((foul.unum, foul.kind) for foul in team.fouls)
            if by_player:
                rows.append("      " + ", ".join(f"player {unum} {kind} {n}"
                                                  for (unum, kind), n in sorted(by_player.items())))
        for team in (left, right):
            if not team.plays_kestro:
                continue
            silent = {unum: n for unum, n in sorted(team.unanswered.items()) if n}
            if silent:
                rows.append(f"  {team.name} unanswered cycles by player: "
                            + ", ".join(f"{unum}: {n}" for unum, n in silent.items()))
                rows.append(f"  {team.name} unanswered cycles by play mode: "
                            + ", ".join(f"{mode} {n}" for mode, n in team.unanswered_by_mode.most_common()))
        for side in ("left", "right"):
            for time, mode in self.awarded_free_kicks(side):
                rows.append(f"  the server set {mode} at {time:.1f} s")
        rows.append("  play modes (* set by us): " + ", ".join(
            f"{time:.1f} {mode}{'*' if commanded else ''}" for time, mode, commanded in self.mode_changes))
        return "\n".join(rows)
