/*
 * Registers itself as the selector for action control and builds the module on request: ids 0 and
 * 1 both give a NaoActionControl, others null.
 */
#include "Action/ActionControlSelector.h"

#include "Action/NaoActionControl.h"
#include "Module/ModuleHandler.h"

ActionControlSelector::ActionControlSelector(ModuleHandler& handler,
                                             ActionControlInterfaces const& interfaces)
    : ModuleSelector(SolutionRequest::ActionControl), mInterfaces(interfaces), mModuleHandler(handler)
{
    // Must follow the member initialisation, because the module created during this call needs
    // mInterfaces and mModuleHandler.
    mModuleHandler.setModuleSelector(SolutionRequest::ActionControl, this);
}

Module* ActionControlSelector::createSolution(SolutionRequest::ModuleSolutionID id)
{
    // Each solution that has a module gets one case here.
    switch (id)
    {
    case 0:
    case 1:
        return new NaoActionControl(mModuleHandler, mInterfaces);
    default:
        return nullptr;
    }
}
