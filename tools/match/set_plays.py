"""Puts the game back into play on after goals and after the set plays of a side that never takes them, and
kicks off the second half."""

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


HALF_TIME = 300.0  # s of game time: the server then puts the game before the kick-off and waits for one
MATCH_TIME = 2 * HALF_TIME  # s of game time: the server then ends the match
GAME_TIME_STEP = 0.02  # s of game time of one cycle
BEFORE_KICK_OFF = "BeforeKickOff"
GAME_OVER = "GameOver"
OTHER_SIDE = {"Left": "Right", "Right": "Left"}
HALF_TIME_SETTLE = 1.0  # s of wall time at least before the second half's kick-off
# Perceptions of every kestro3d player between half time and the second half's kick-off: in its first second
# before a kick-off a player beams to its place and takes its standing posture.
SETTLE_PERCEPTIONS = 50


class HalfTimeKickOff:
    """Kicks off the second half as a referee does: at half time the server puts the game before the kick-off
    again, leaves the sides as they are and waits; once the players have had time to take their places, the
    side that did not kick off the first half kicks off.

    perceptions(), when given, maps each kestro3d player to the perceptions it has received: the kick-off
    waits until each has had SETTLE_PERCEPTIONS more since half time, and HALF_TIME_SETTLE of wall time."""

    def __init__(self, monitor, perceptions=None):
        self._monitor = monitor
        self._perceptions = perceptions or dict
        self.first_side = None  # "Left" or "Right": who kicked off the first half
        self.second_side = None  # who kicked off the second half, once done
        self._half_time = None  # (s of wall time, perceptions per player) when half time was seen

    def kicked_off(self, side):
        """Notes the first half's kick-off."""
        if self.first_side is None:
            self.first_side = side

    def poll(self):
        """Gives the second half's kick-off when it is due; True when it did."""
        if self.second_side is not None or self.first_side is None:
            return False
        with self._monitor.lock:
            mode, now = self._monitor.state.play_mode, self._monitor.state.game_time
        if mode != BEFORE_KICK_OFF or now < HALF_TIME - GAME_TIME_STEP:
            return False
        if self._half_time is None:
            self._half_time = (time.monotonic(), self._perceptions())
        wall, counts = self._half_time
        if time.monotonic() - wall < HALF_TIME_SETTLE:
            return False
        current = self._perceptions()
        if any(current.get(player, 0) < count + SETTLE_PERCEPTIONS for player, count in counts.items()):
            return False
        self.second_side = OTHER_SIDE[self.first_side]
        self._monitor.kick_off(self.second_side)
        return True
