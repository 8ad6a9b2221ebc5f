/*
 * Turns a solution number into a newly built behaviour module and runs it, then lets the set plays
 * rework the requests. Module and set-play stage work on the same shared records, so the order in
 * execute decides who has the last word.
 */
#include "BehaviorControl/BehaviorControlSelector.h"

#include "BehaviorControl/DrillBehaviorControl.h"
#include "BehaviorControl/Kestro3DBehaviorControl.h"
#include "BehaviorControl/NaoBehaviorControl.h"
#include "BehaviorControl/WalkPathPlanningControl.h"
#include "Module/ModuleHandler.h"

BehaviorControlSelector::BehaviorControlSelector(ModuleHandler& handler,
                                                 BehaviorControlInterfaces const& interfaces)
    : ModuleSelector(SolutionRequest::BehaviorControl), mInterfaces(interfaces), mModuleHandler(handler),
      mSetPlay(mInterfaces.actionInfo, mInterfaces.actionRequest, mInterfaces.headMotionRequest)
{
    // Done in the body, once the members are built: the handler creates the module at once, and
    // createSolution already needs mInterfaces.
    mModuleHandler.setModuleSelector(SolutionRequest::BehaviorControl, this);
}

Module* BehaviorControlSelector::createSolution(SolutionRequest::ModuleSolutionID id)
{
    // Each solution that has a module gets one case here.
    switch (id)
    {
    case 0:
        return new Kestro3DBehaviorControl(mModuleHandler, mInterfaces);
    case 1:
        return new NaoBehaviorControl(mModuleHandler, mInterfaces);
    case 2:
        return new WalkPathPlanningControl(mModuleHandler, mInterfaces);
    case 3:
        return new DrillBehaviorControl(mModuleHandler, mInterfaces);
    default:
        // A number without a module yields null instead of a default behaviour.
        return nullptr;
    }
}

void BehaviorControlSelector::execute()
{
    ModuleSelector::execute();
    mSetPlay.Apply();
}

SetPlay& BehaviorControlSelector::GetSetPlay()
{
    return mSetPlay;
}
