// The previous action, the report and the joint buffers that the walking engine receives.
#pragma once

#include <boost/shared_array.hpp>

#include "Action/ActionInfo.h"
#include "Action/ActionRequest.h"

class WalkingEngineInterfaces
{
  public:
    WalkingEngineInterfaces(unsigned long const& first, bool const& flag, ActionRequest::ActionID const& last,
                            ActionInfo& info, boost::shared_array<float> const& jointAngles,
                            boost::shared_array<float> const& jointVelocities)
        : firstValue(first), flagValue(flag), lastAction(last), actionInfo(info), angles(jointAngles),
          velocities(jointVelocities)
    {
    }

    // Handed on from the action control's interfaces; no engine reads them.
    unsigned long const& firstValue;
    bool const& flagValue;
    ActionRequest::ActionID const& lastAction; // the action run in the previous cycle
    ActionInfo& actionInfo;
    boost::shared_array<float> angles;     // rad, by link id; shared with the action control
    boost::shared_array<float> velocities; // rad/s, by link id; shared with the action control
};
