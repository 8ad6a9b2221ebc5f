// Engine side of a behaviour written for the XABSL engine: runs the selected agent and calls back its
// executor.
#pragma once

#include <string>

#include "Module/SolutionRequest.h"

class XabslEngineExecutor
{
  public:
    // frameNumber is read by the engine as its clock, in cycles.
    XabslEngineExecutor(SolutionRequest::xabslEngineID id, SolutionRequest::ModuleID module,
                        int const& frameNumber);
    virtual ~XabslEngineExecutor();

    // Registers the symbols and basic behaviours an engine needs; the concrete behaviour supplies it.
    virtual void registerSymbolsAndBehaviors() = 0;
    // Called instead of a behaviour run when no engine could be created.
    virtual void executeIfEngineCouldNotBeCreated() = 0;
    // Writes the text of the action the behaviour produced; buf holds mainActionBufferSize bytes.
    virtual void printGeneratedMainActionToString(char* buf) = 0;

    void setSelectedAgent(char const* name);
    // One engine cycle. This stand-in holds no behaviour files, so no engine is ever created and every
    // cycle reports that.
    void executeEngine();
    // The executor's text of the current main action.
    std::string generatedMainAction();

    std::string const& selectedAgent() const { return mSelectedAgent; }
    SolutionRequest::xabslEngineID engineID() const { return mEngineID; }
    SolutionRequest::ModuleID moduleID() const { return mModuleID; }
    int frameNumber() const { return mFrameNumber; }

    static constexpr int mainActionBufferSize = 256;

  private:
    SolutionRequest::xabslEngineID mEngineID;
    SolutionRequest::ModuleID mModuleID;
    int const& mFrameNumber; // cycles
    std::string mSelectedAgent;
};
