/*
 * Builds the head-control module for a solution id: 1 gives the Nao module, other ids give null.
 */
#include "HeadControl/HeadControlSelector.h"

#include "HeadControl/NaoHeadControl.h"
#include "Module/ModuleHandler.h"

HeadControlSelector::HeadControlSelector(ModuleHandler& handler, HeadControlInterfaces const& interfaces)
    : ModuleSelector(SolutionRequest::HeadControl), mInterfaces(interfaces), mModuleHandler(handler)
{
    // Comes after mInterfaces is filled, since the handler may call createSolution during this
    // call.
    mModuleHandler.setModuleSelector(SolutionRequest::HeadControl, this);
}

Module* HeadControlSelector::createSolution(SolutionRequest::ModuleSolutionID id)
{
    // Each solution that has a module gets one case here.
    switch (id)
    {
    case 1:
        return new NaoHeadControl(mModuleHandler, mInterfaces);
    default:
        return nullptr;
    }
}
