// References to the shared records that every behaviour module reads and writes.
#pragma once

#include <string>
#include <utility>

class ActionInfo;
class ActionRequest;
class HeadMotionRequest;

class BehaviorControlInterfaces
{
  public:
    BehaviorControlInterfaces(ActionInfo const& info, ActionRequest& request, HeadMotionRequest& headRequest,
                              std::string text)
        : actionInfo(info), actionRequest(request), headMotionRequest(headRequest), parameter(std::move(text))
    {
    }

    ActionInfo const& actionInfo;
    ActionRequest& actionRequest;
    HeadMotionRequest& headMotionRequest;
    // The walk-path debugging behaviour uses its own copy as its command buffer.
    std::string parameter;
};
