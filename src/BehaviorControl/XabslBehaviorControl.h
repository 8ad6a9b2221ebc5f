// Behaviour control driven by the XABSL engine: a behaviour module that is also the engine's executor.
#pragma once

#include "BehaviorControl/BehaviorControl.h"
#include "Module/SolutionRequest.h"
#include "xabsl/XabslEngineExecutor.h"

class XabslBehaviorControl : public BehaviorControl, public XabslEngineExecutor
{
  public:
    XabslBehaviorControl(BehaviorControlInterfaces const& interfaces, SolutionRequest::xabslEngineID id);
    ~XabslBehaviorControl() override;

    // Without an engine the robot at least gets up.
    void executeIfEngineCouldNotBeCreated() override;
    void printGeneratedMainActionToString(char* buf) override;
};
