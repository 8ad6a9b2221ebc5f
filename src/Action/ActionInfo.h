// The action control's report to behaviour and head control, and the stop flag it hands the walking engine.
#pragma once

#include <cstdint>

#include "Action/ActionRequest.h"
#include "Action/KickLimits.h"
#include "Action/WalkLimits.h"
#include "Action/WalkRequest.h"

class ActionInfo
{
  public:
    ActionInfo()
        : valid(true), frameNumber(0), walkParameter(0.0), stopWalking(false),
          runningAction(ActionRequest::stand)
    {
    }

    ActionRequest actionRequest;           // its actionID is set to stand while the action control stands
    bool valid;                            // carried along, read by nothing
    std::uint64_t frameNumber;             // carried along, read by nothing
    double walkParameter;                  // second argument of the walking engine, which ignores it
    bool stopWalking;                      // set in the stop state, cleared in the others
    ActionRequest::ActionID runningAction; // the action whose engine ran in the last cycle
    // The walking engine's, renewed every cycle: behaviour plans its steps by them.
    WalkLimits walkLimits;
    WalkRequest walkedStep; // the step the walking engine walks now
    // The kick engine's, renewed every cycle: behaviour lines up for a kick by them.
    KickLimits kickLimits;
    bool walkRequestTaken = true; // the walked step has reached the last walk request
};
