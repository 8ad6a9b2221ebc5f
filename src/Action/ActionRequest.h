// The request that behaviour writes and motion control reads each cycle: which action, with its parameters.
#pragma once

#include <cstdint>

#include "Action/KickRequest.h"
#include "Action/SpecialActionRequest.h"
#include "Action/WalkRequest.h"

class ActionRequest
{
public:
    enum ActionID : int
    {
        stand = 0,
        walk = 1,
        kick = 2,
        specialAction = 3,
        getup = 4,
        stop = 5
    };

    ActionRequest() : frameNumber(0), actionID(stand), breakRequest(false) {}

    // "stand", "walk", "kick", "specialAction", "getup" or "stop"; a fixed notice for other values.
    static char const* getActionName(ActionID id);
    char const* getActionName() const;

    std::uint64_t frameNumber; // carried along, read by nothing
    ActionID actionID;
    // Only the part that belongs to actionID has a meaning; the others keep their last values.
    SpecialActionRequest specialActionRequest; // for specialAction
    WalkRequest walkRequest;                   // for walk and stop
    KickRequest kickRequest;                   // for kick
    bool breakRequest;                         // carried along, read by nothing
};
