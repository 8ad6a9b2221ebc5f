// The shared request, report and joint buffers that the kick, get-up and special-action engines receive.
#pragma once

#include <boost/shared_array.hpp>

#include "Action/ActionInfo.h"
#include "Action/ActionRequest.h"

class MotionEngineInterfaces
{
  public:
    MotionEngineInterfaces(ActionRequest::ActionID const& last, ActionRequest const& request,
                           ActionInfo& info, boost::shared_array<float> const& jointAngles,
                           boost::shared_array<float> const& jointVelocities)
        : lastAction(last), actionRequest(request), actionInfo(info), angles(jointAngles),
          velocities(jointVelocities)
    {
    }

    ActionRequest::ActionID const& lastAction; // the action run in the previous cycle
    ActionRequest const& actionRequest;
    ActionInfo& actionInfo;
    boost::shared_array<float> angles;     // rad, by link id; shared with the action control
    boost::shared_array<float> velocities; // rad/s, by link id; shared with the action control
};
