/*
 * Loads the kick's values and limits for one robot type, checking each against a range as it is
 * read. Read walks a table that ties a key name to a member and its fixed bounds. Values whose
 * bounds depend on another value are read separately, after the one they depend on.
 */
#include "Action/DynamicKickParameters.h"

#include "Action/RobotTypeSettings.h"

namespace
{
// One table row: the key's last part, the member it fills and the accepted range.
struct Field
{
    char const* name;
    // A pointer to member names the field without an object; Read applies it to the instance it is
    // filling.
    float DynamicKickParameters::*member;
    // The range in which the kick stays a kick: heights the legs can reach, times the servo can follow.
    float low;
    float high;
};

// A new row is enough to have a value read and checked. ShiftTime is absent because its upper
// bound depends on SwingTime.
const Field kFields[] = {
    {"CrouchHeight", &DynamicKickParameters::crouchHeight, 0.2f, 0.6f},
    {"TorsoHeight", &DynamicKickParameters::torsoHeight, 0.2f, 0.6f},
    {"PlanTime", &DynamicKickParameters::planTime, 0.0f, 2.0f},
    {"SwingTime", &DynamicKickParameters::swingTime, 0.2f, 3.0f},
    {"BackSwing", &DynamicKickParameters::backSwing, -0.1f, 0.2f},
    {"FollowThrough", &DynamicKickParameters::followThrough, 0.0f, 0.4f},
    {"StrikeHeight", &DynamicKickParameters::strikeHeight, 0.0f, 0.15f},
    {"LiftHeight", &DynamicKickParameters::liftHeight, 0.0f, 0.2f},
    {"FollowHeight", &DynamicKickParameters::followHeight, 0.0f, 0.2f},
    {"BallLine", &DynamicKickParameters::ballLine, 0.0f, 1.0f},
    {"PassBall", &DynamicKickParameters::passBall, 0.1f, KickLimits::kPassReach},
    {"PassLead", &DynamicKickParameters::passLead, -0.03f, 0.05f},
    {"StrikeTime", &DynamicKickParameters::strikeTime, 0.005f, 1.0f},
    {"SupportTime", &DynamicKickParameters::supportTime, 0.005f, 1.0f},
    {"TorsoSide", &DynamicKickParameters::torsoSide, -0.05f, 0.05f},
    {"HoldTime", &DynamicKickParameters::holdTime, 0.0f, 0.5f},
    {"RecoverTime", &DynamicKickParameters::recoverTime, 0.0f, 2.0f},
    {"RecoverReach", &DynamicKickParameters::recoverReach, 0.0f, 1.0f},
};

// s: the shift and the stroke each span several cycles, or their knots would meet.
constexpr float kLeastShift = 0.04f;
// SwingTime is at least 0.2, so ShiftTime may reach at least 0.1, which stays above kLeastShift.
constexpr float kLeastStroke = 0.1f;
constexpr float kLeastWindow = 0.005f; // m
} // namespace

std::string DynamicKickParameters::Key(int type, char const* name)
{
    return RobotTypeSettings::key(type, std::string("Kick/") + name);
}

DynamicKickParameters DynamicKickParameters::Read(int type)
{
    DynamicKickParameters parameters;
    for (Field const& field : kFields)
    {
        // Writes through the row's member pointer, replacing the default from the class.
        parameters.*field.member =
            RobotTypeSettings::numberWithin(Key(type, field.name), field.low, field.high);
    }
    // Must come after the loop, which sets swingTime: a swing of 1.0 s allows a shift from 0.04 to
    // 0.9 s.
    parameters.shiftTime = RobotTypeSettings::numberWithin(Key(type, "ShiftTime"), kLeastShift,
                                                           parameters.swingTime - kLeastStroke);
    return parameters;
}

KickLimits DynamicKickParameters::ReadLimits(int type)
{
    KickLimits limits;
    limits.reach = RobotTypeSettings::numberWithin(Key(type, "Reach"), 0.05f, 0.4f);
    limits.facing = RobotTypeSettings::numberWithin(Key(type, "Facing"), 0.0f, 45.0f);
    // The far edge within the pass's reach; each window at least a few millimetres across, as the walk up
    // must find it.
    limits.passNear =
        RobotTypeSettings::numberWithin(Key(type, "PassNear"), 0.05f, KickLimits::kPassReach - kLeastWindow);
    // The near edge just read sets the lower bound: with PassNear at 0.1, PassFar must be at least
    // 0.105.
    limits.passFar = RobotTypeSettings::numberWithin(Key(type, "PassFar"), limits.passNear + kLeastWindow,
                                                     KickLimits::kPassReach);
    // Stops short of 0.3 by the least window, so that PassLeft still has room above it.
    limits.passRight = RobotTypeSettings::numberWithin(Key(type, "PassRight"), -0.1f, 0.3f - kLeastWindow);
    // Left is the larger value: with PassRight at -0.1, PassLeft starts at -0.095.
    limits.passLeft =
        RobotTypeSettings::numberWithin(Key(type, "PassLeft"), limits.passRight + kLeastWindow, 0.3f);
    return limits;
}
