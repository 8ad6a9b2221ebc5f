// Names and text form of action requests, for the behaviour module of the XABSL engine.
#include <cstdio>
#include <cstring>

#include "Action/ActionRequest.h"

namespace
{

// Indexed by SpecialActionID, so the order must match the enumerators; getSpecialActionIDFromName
// turns a position back into an id.
constexpr char const* kSpecialActionNames[] = {"kickWithLeft",   "kickWithRight",   "getUp", "getUpFromBack",
                                               "divingSaveLeft", "divingSaveRight", "init"};
constexpr int kSpecialActionCount = sizeof(kSpecialActionNames) / sizeof(kSpecialActionNames[0]);

// Indexed by WalkType in the same way: a new type needs its name at the matching position.
constexpr char const* kWalkTypeNames[] = {"normal", "turnWithBall", "turnKick",
                                          "dash",   "debug",        "walkWithBall"};
constexpr int kWalkTypeCount = sizeof(kWalkTypeNames) / sizeof(kWalkTypeNames[0]);

// The kick lookup answers unknown values with the walk lookup's text.
constexpr char const* kUnknownTypeName = "Unknown action name, please edit ActionRequest::getWalkTypeName";

} // namespace

char const* SpecialActionRequest::getSpecialActionIDName(SpecialActionID id)
{
    // An enum can carry a value outside the table, for example one cast from an int; the check
    // keeps the index within 0 to 6.
    if (id < 0 || id >= kSpecialActionCount)
    {
        return "Not have this Action,please edit ActionRequest::getSpecialActionName";
    }
    return kSpecialActionNames[id];
}

SpecialActionRequest::SpecialActionID SpecialActionRequest::getSpecialActionIDFromName(char const* name)
{
    // A null name ends the loop before strcmp could read it. The match is exact, including case.
    for (int id = 0; name != nullptr && id < kSpecialActionCount; ++id)
    {
        if (std::strcmp(name, kSpecialActionNames[id]) == 0)
        {
            return static_cast<SpecialActionID>(id);
        }
    }
    // Stands for "no such action": the result for null and for names missing from the table.
    return numOfSpecialAction;
}

char const* WalkRequest::getWalkTypeName(WalkType type)
{
    if (type < 0 || type >= kWalkTypeCount)
    {
        return kUnknownTypeName;
    }
    return kWalkTypeNames[type];
}

char const* KickRequest::getKickTypeName(KickType type)
{
    switch (type)
    {
    case kickright:
        return "kickright";
    case kickleft:
        return "kickleft";
    }
    return kUnknownTypeName;
}

char const* ActionRequest::getSpecialActionName() const
{
    // The ID may be left over from an earlier request, so it is named only while actionID selects
    // it.
    return actionID == specialAction
               ? SpecialActionRequest::getSpecialActionIDName(specialActionRequest.specialActionID)
               : "";
}

char const* ActionRequest::getWalkTypeName() const
{
    // A stop request gives "" too, although it also uses walkRequest.
    return actionID == walk ? WalkRequest::getWalkTypeName(walkRequest.walkType) : "";
}

char const* ActionRequest::getKickTypeName() const
{
    return actionID == kick ? KickRequest::getKickTypeName(kickRequest.kickType) : "";
}

void ActionRequest::printOut(char* buf) const
{
    char const* name = getActionName();
    switch (actionID)
    {
    case walk:
        // Gives for example "walk : dash,1.5 0.0". With one decimal a float takes at most 42
        // characters (sign, 39 digits, point, decimal), so both numbers fit beside the names.
        std::snprintf(buf, printOutSize, "%s : %s,%.1f %.1f", name, getWalkTypeName(),
                      static_cast<double>(walkRequest.translation.x()),
                      static_cast<double>(walkRequest.translation.y()));
        break;
    case kick:
        std::snprintf(buf, printOutSize, "%s : %s", name, getKickTypeName());
        break;
    case specialAction:
        std::snprintf(buf, printOutSize, "%s : %s", name, getSpecialActionName());
        break;
    // stand, getup and stop have no type to show; a value outside the enumerators prints the
    // notice from getActionName.
    default:
        std::snprintf(buf, printOutSize, "%s", name);
        break;
    }
}
