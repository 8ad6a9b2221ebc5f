/*
 * Selects the agent that bears this item's name before each run, so wrappers can differ by name
 * alone; the destructor deletes the control, so no two may share one.
 */
#include "BehaviorControl/XabslBehaviorControlAgentInterface.h"

#include <cassert>

XabslBehaviorControlAgentInterface::XabslBehaviorControlAgentInterface(
    char const* name, XabslBehaviorControl* control, BehaviorControlInterfaces const& interfaces)
    : BehaviorControl(interfaces), xabsl::NamedItem(name), behaviorControl(control)
{
    assert(behaviorControl != 0);
}

XabslBehaviorControlAgentInterface::~XabslBehaviorControlAgentInterface()
{
    delete behaviorControl;
}

void XabslBehaviorControlAgentInterface::execute()
{
    assert(behaviorControl != 0);
    behaviorControl->setSelectedAgent(n());
    behaviorControl->execute();
}
