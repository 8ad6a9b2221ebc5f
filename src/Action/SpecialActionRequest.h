// Which special action (scripted motion) behaviour asks the motion control to perform.
#pragma once

class SpecialActionRequest
{
  public:
    enum SpecialActionID : int
    {
        kickWithLeft = 0,
        kickWithRight = 1,
        getUp = 2,
        getUpFromBack = 3,
        divingSaveLeft = 4,
        divingSaveRight = 5,
        init = 6,
        numOfSpecialAction = 7, // no such action; also the answer of a failed name lookup
        // Unnamed: falls onto the belly, the back or a side for the get-up drills, since the monitor can only
        // set a robot upright.
        fallForward = 8,
        fallBackward = 9,
        fallLeft = 10,
        fallRight = 11
    };

    SpecialActionRequest() : specialActionID(kickWithLeft) {}

    // Names of the special actions; these two live in the action-request module, not in the agent.
    static char const* getSpecialActionIDName(SpecialActionID id);
    // Exact, case-sensitive match; numOfSpecialAction when no name matches.
    static SpecialActionID getSpecialActionIDFromName(char const* name);

    SpecialActionID specialActionID;
};
