// The roles in the team that Self::roleinteam holds: given by the role assignment, read by the match
// behaviour.
#pragma once

enum Role : int
{
    ROLE_UNKNOWN = -1,
    ROLE_GOALIE = 0,
    ROLE_FORWARD1 = 1,
    ROLE_FORWARD2 = 2,
    ROLE_CENTER = 3,
    ROLE_GUARD1 = 4,
    ROLE_GUARD2 = 5,
    ROLE_GUARD3 = 6,
    ROLE_GUARD4 = 7,
    ROLE_GUARD5 = 8,
    ROLE_GUARD6 = 9,
    ROLE_GUARD7 = 10 // the dispatch knows it; the assignment never gives it
};
