// References to the shared records that the action-control module reads and writes.
#pragma once

class ActionInfo;
class ActionRequest;
class HeadMotionRequest;

class ActionControlInterfaces
{
  public:
    ActionControlInterfaces(unsigned long const& first, ActionRequest const& request,
                            HeadMotionRequest const& headRequest, ActionInfo& info,
                            unsigned long const& second, bool const& flag)
        : firstValue(first), actionRequest(request), headMotionRequest(headRequest), secondValue(second),
          flagValue(flag), actionInfo(info)
    {
    }

    // The two counters and the flag are owned by the agent; no module reads them.
    unsigned long const& firstValue;
    ActionRequest const& actionRequest;
    HeadMotionRequest const& headMotionRequest;
    unsigned long const& secondValue;
    bool const& flagValue;
    ActionInfo& actionInfo;
};
