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

    // The following live in the action-request module, not in the agent.
    // The name of the part that belongs to actionID; "" when the action has no such part.
    char const* getSpecialActionName() const;
    char const* getWalkTypeName() const;
    char const* getKickTypeName() const;
    // Bytes that printOut may write, terminating zero included: enough for the longest names and two
    // numbers of any float value.
    static constexpr int printOutSize = 256;
    // One-line text form; buf must hold printOutSize bytes.
    void printOut(char* buf) const;

    std::uint64_t frameNumber; // carried along, read by nothing
    ActionID actionID;
    // Only the part that belongs to actionID has a meaning; the others keep their last values.
    SpecialActionRequest specialActionRequest; // for specialAction
    WalkRequest walkRequest;                   // for walk and stop
    KickRequest kickRequest;                   // for kick
    bool breakRequest;                         // carried along, read by nothing
};
