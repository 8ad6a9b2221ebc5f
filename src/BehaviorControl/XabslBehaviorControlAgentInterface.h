// Named behaviour control that selects one agent of an XABSL executor and runs it.
#pragma once

#include "BehaviorControl/BehaviorControl.h"
#include "BehaviorControl/XabslBehaviorControl.h"
#include "xabsl/NamedItem.h"

class XabslBehaviorControlAgentInterface : public BehaviorControl, public xabsl::NamedItem
{
  public:
    // Takes ownership of behaviorControl, which must not be null.
    XabslBehaviorControlAgentInterface(char const* name, XabslBehaviorControl* behaviorControl,
                                       BehaviorControlInterfaces const& interfaces);
    ~XabslBehaviorControlAgentInterface() override;

    XabslBehaviorControlAgentInterface(XabslBehaviorControlAgentInterface const&) = delete;
    XabslBehaviorControlAgentInterface& operator=(XabslBehaviorControlAgentInterface const&) = delete;

    void execute() override;

  private:
    XabslBehaviorControl* behaviorControl; // owned
};
