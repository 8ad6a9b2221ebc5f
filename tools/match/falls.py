"""Falls and get-ups of every player, from the torso poses of the monitor stream."""

DOWN_HEIGHT = 0.30  # m: a torso centre below this is down
DOWN_TILT = 45.0  # degrees from upright beyond which a torso is down
DOWN_TIME = 0.5  # s of game time down before it counts as a fall


class PlayerFalls:
    """One player's falls: each is [start, end] in game time (end None while still down)."""

    def __init__(self):
        self.falls = []
        self.down_since = None  # s

    @property
    def getups(self):
        return sum(1 for _, end in self.falls if end is not None)

    def longest_down(self, now):
        """(start, duration in s) of the longest fall, counting one still going on up to now."""
        return max(((start, (end if end is not None else now) - start) for start, end in self.falls),
                   key=lambda fall: fall[1], default=None)


class FallTracker:
    """A monitor observer that turns torso poses into falls and get-ups, per (side, unum)."""

    def __init__(self):
        self.players = {}
        self.now = 0.0  # s of game time of the last sample

    def on_sample(self, state):
        self.now = state.game_time
        for key, pose in state.torsos.items():
            player = self.players.setdefault(key, PlayerFalls())
            down = pose.z < DOWN_HEIGHT or pose.tilt > DOWN_TILT
            fallen = bool(player.falls) and player.falls[-1][1] is None
            if down:
                if player.down_since is None:
                    player.down_since = state.game_time
                if not fallen and state.game_time - player.down_since >= DOWN_TIME:
                    player.falls.append([player.down_since, None])
            else:
                if fallen:
                    player.falls[-1][1] = state.game_time
                player.down_since = None

    def of_side(self, side):
        return {unum: falls for (s, unum), falls in self.players.items() if s == side}
