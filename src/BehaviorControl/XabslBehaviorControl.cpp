/*
 * Ties the XABSL executor to the shared action request. The constructor hands the executor the
 * world model's cycle; the fallback writes a special action into the request, and the printing
 * override turns that same request into text.
 */
#include "BehaviorControl/XabslBehaviorControl.h"

#include "Action/ActionRequest.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"

static_assert(XabslEngineExecutor::mainActionBufferSize >= ActionRequest::printOutSize,
              "the engine's text buffer must hold every printed request");

XabslBehaviorControl::XabslBehaviorControl(BehaviorControlInterfaces const& interfaces,
                                           SolutionRequest::xabslEngineID id)
    : BehaviorControl(interfaces),
      XabslEngineExecutor(id, SolutionRequest::BehaviorControl,
                          StaticModule<WorldModel>::getInstance().getSelf().CurrentCycle)
{
}

XabslBehaviorControl::~XabslBehaviorControl() = default;

void XabslBehaviorControl::executeIfEngineCouldNotBeCreated()
{
    mInterfaces.actionRequest.actionID = ActionRequest::specialAction;
    mInterfaces.actionRequest.specialActionRequest.specialActionID = SpecialActionRequest::getUp;
}

void XabslBehaviorControl::printGeneratedMainActionToString(char* buf)
{
    // No length is passed, so buf must hold ActionRequest::printOutSize characters; the assertion
    // above ensures this for the engine's buffer.
    mInterfaces.actionRequest.printOut(buf);
}
