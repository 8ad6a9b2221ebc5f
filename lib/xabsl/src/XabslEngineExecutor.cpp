/*
 * Passes each engine cycle to the derived class's fallback and fetches the action text through its
 * print callback.
 */
#include "xabsl/XabslEngineExecutor.h"

// Keeps a reference to frameNumber: the caller's counter must outlive this object, and its later
// changes show in frameNumber().
XabslEngineExecutor::XabslEngineExecutor(SolutionRequest::xabslEngineID id, SolutionRequest::ModuleID module,
                                         int const& frameNumber)
    : mEngineID(id), mModuleID(module), mFrameNumber(frameNumber)
{
}

XabslEngineExecutor::~XabslEngineExecutor() = default;

void XabslEngineExecutor::setSelectedAgent(char const* name)
{
    mSelectedAgent = name != nullptr ? name : "";
}

void XabslEngineExecutor::executeEngine()
{
    executeIfEngineCouldNotBeCreated();
}

std::string XabslEngineExecutor::generatedMainAction()
{
    // Zero-filled, so a callback that writes nothing yields an empty string.
    char buf[mainActionBufferSize] = {};
    printGeneratedMainActionToString(buf);
    buf[mainActionBufferSize - 1] = '\0';
    return buf;
}
