/*
 * Maps action ids to fixed names; the member form looks up the request's own actionID.
 */
#include "Action/ActionRequest.h"

char const* ActionRequest::getActionName(ActionID id)
{
    switch (id)
    {
    case stand:
        return "stand";
    case walk:
        return "walk";
    case kick:
        return "kick";
    case specialAction:
        return "specialAction";
    case getup:
        return "getup";
    case stop:
        return "stop";
    }
    // Reached only by a value outside the enumerators, such as 6 cast to ActionID.
    return "Unknown action name, please edit ActionRequest::getActionName";
}

char const* ActionRequest::getActionName() const
{
    return getActionName(actionID);
}
