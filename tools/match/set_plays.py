"""Puts the game back into play on after goals and after the set plays of a side that never takes them."""

import time

PLAY_ON = "PlayOn"
GOAL = "Goal_"
BALL_RADIUS = 0.042  # m

# (play mode prefix, s it may last). A goal counts wall time, since the server holds the game time still
# during its goal pause; a set play counts game time: the server places the ball after a pause of 1 s of
# game time, and play on before that, with the ball still off the field, only starts the same set play
# again (a slow server's 2 s of wall time are less).
GOAL_RESTARTS = [(GOAL, 5.0)]
PASSIVE_RIGHT_RESTARTS = GOAL_RESTARTS + [
    ("KickOff_Right", 1.0), ("KickIn_Right", 2.0), ("corner_kick_right", 2.0), ("goal_kick_right", 2.0),
    ("free_kick_right", 2.0), ("direct_free_kick_right", 2.0), ("offside_right", 2.0)]


class PlayOnRestarter:
    """Called now and then from the loop that runs a match; a play mode that our own trainer command set
    is left alone, so that a test can hold a set play of its own choosing."""

    def __init__(self, monitor, restarts):
        self._monitor = monitor
        self._restarts = restarts
        self._changes_seen = 0
        self._since = None  # (s of wall time, s of game time) of the mode change or of our last play on

    def poll(self):
        """Sends play on when the current mode has lasted long enough; True when it did."""
        with self._monitor.lock:
            state = self._monitor.state
            changes = len(state.mode_changes)
            if not changes:
                return False
            changed_at, mode, commanded = state.mode_changes[-1]
            now = state.game_time
        if changes != self._changes_seen:
            self._changes_seen = changes
            self._since = (time.monotonic(), changed_at)
        delay = next((delay for prefix, delay in self._restarts if mode.startswith(prefix)), None)
        if delay is None or commanded:
            return False
        wall, game = self._since
        lasted = time.monotonic() - wall if mode.startswith(GOAL) else now - game
        if lasted <= delay:
            return False
        if mode.startswith(GOAL):
            # The server brings the ball back after its 3 s goal pause; play on with the ball still in
            # the goal would count the goal again.
            self._monitor.send(f"(ball (pos 0 0 {BALL_RADIUS})(vel 0 0 0))")
        self._monitor.set_play_mode(PLAY_ON)
        self._since = (time.monotonic(), now)
        return True
