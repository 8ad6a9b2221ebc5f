// References to the shared records that the head-control module reads and writes.
#pragma once

class ActionInfo;
class ActionRequest;
class HeadControlMode;
class HeadMotionRequest;

class HeadControlInterfaces
{
  public:
    HeadControlInterfaces(ActionRequest const& request, ActionInfo const& info, HeadControlMode const& mode,
                          bool value, HeadMotionRequest& headRequest)
        : headControlMode(mode), actionRequest(request), actionInfo(info), flag(value),
          headMotionRequest(headRequest)
    {
    }

    HeadControlMode const& headControlMode;
    ActionRequest const& actionRequest;
    ActionInfo const& actionInfo;
    bool flag; // the agent passes false; no head control reads it
    HeadMotionRequest& headMotionRequest;
};
