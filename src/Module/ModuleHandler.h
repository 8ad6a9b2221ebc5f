// Table of the module selectors by module kind; it lists them and owns none.
#pragma once

#include "Module/ModuleSelector.h"
#include "Module/SolutionRequest.h"

class ModuleHandler
{
  public:
    ModuleHandler();

    ModuleHandler(ModuleHandler const&) = delete;
    ModuleHandler& operator=(ModuleHandler const&) = delete;

    // A non-null selector creates its module at once; null only clears the slot.
    void setModuleSelector(SolutionRequest::ModuleID id, ModuleSelector* selector);
    ModuleSelector* pGetModuleSelector(SolutionRequest::ModuleID id) const;
    // -1 for an empty slot.
    SolutionRequest::ModuleSolutionID getSelectedSolution(SolutionRequest::ModuleID id) const;

    void selectSolution(SolutionRequest::ModuleID id, SolutionRequest::ModuleSolutionID solution);
    void selectSolutions(SolutionRequest const& request);

  private:
    ModuleSelector* mSelectors[SolutionRequest::numOfModules];
};
