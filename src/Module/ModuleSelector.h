// Creates, owns and runs the selected solution of one module kind and keeps its last command string.
#pragma once

#include <string>

#include "Module/Module.h"
#include "Module/SolutionRequest.h"

class ModuleSelector
{
  public:
    // Takes the configured solution; the module itself is created by init().
    explicit ModuleSelector(SolutionRequest::ModuleID id);
    // Selectors are deleted through base pointers.
    virtual ~ModuleSelector();

    ModuleSelector(ModuleSelector const&) = delete;
    ModuleSelector& operator=(ModuleSelector const&) = delete;

    // A new module for the solution, or null when the solution has none.
    virtual Module* createSolution(SolutionRequest::ModuleSolutionID id) = 0;
    virtual void selectSolution(SolutionRequest::ModuleSolutionID id);
    virtual void execute();

    void init();

    SolutionRequest::ModuleSolutionID getSelectedSolution() const;
    // The module's command of the last execute; empty without a module.
    std::string const& getCommand() const;

  protected:
    SolutionRequest::ModuleSolutionID mSelectedSolution;
    std::string mCommand;
    SolutionRequest::ModuleID mModuleID;
    Module* mModule; // owned; null when the solution created none
};
