#include "Action/StepKickParameters.h"

#include "Action/RobotTypeSettings.h"

namespace
{
struct Field
{
    char const* name;
    float StepKickParameters::*member;
    // The range in which the kick stays a kick: heights the legs can reach, times the servos can follow.
    float low;
    float high;
};

const Field kFields[] = {
    {"Height", &StepKickParameters::height, 0.2f, 0.6f},
    {"KickHeight", &StepKickParameters::kickHeight, 0.2f, 0.6f},
    {"CrouchTime", &StepKickParameters::crouchTime, 0.02f, 1.0f},
    {"ShiftTime", &StepKickParameters::shiftTime, 0.02f, 1.5f},
    {"StepTime", &StepKickParameters::stepTime, 0.02f, 1.5f},
    {"TransferTime", &StepKickParameters::transferTime, 0.02f, 1.5f},
    {"DrawBackTime", &StepKickParameters::drawBackTime, 0.02f, 1.5f},
    {"StrokeTime", &StepKickParameters::strokeTime, 0.04f, 1.0f},
    {"LandTime", &StepKickParameters::landTime, 0.02f, 1.5f},
    {"SettleTime", &StepKickParameters::settleTime, 0.02f, 1.5f},
    {"Sway", &StepKickParameters::sway, -0.03f, 0.03f},
    {"StepHeight", &StepKickParameters::stepHeight, 0.0f, 0.08f},
    {"MaxStep", &StepKickParameters::maxStep, 0.0f, 0.2f},
    {"TorsoLead", &StepKickParameters::torsoLead, -0.05f, 0.05f},
    {"BallAhead", &StepKickParameters::ballAhead, -0.05f, 0.2f},
    // Nearer, the swinging leg meets the support leg and the simulator locks both.
    {"FootGap", &StepKickParameters::footGap, 0.09f, 0.2f},
    {"BackSwing", &StepKickParameters::backSwing, 0.0f, 0.25f},
    {"LiftHeight", &StepKickParameters::liftHeight, 0.0f, 0.15f},
    {"ContactBack", &StepKickParameters::contactBack, 0.0f, 0.2f},
    {"StrikeHeight", &StepKickParameters::strikeHeight, 0.0f, 0.1f},
    {"FollowShare", &StepKickParameters::followShare, 0.1f, 2.0f},
    {"SpeedShare", &StepKickParameters::speedShare, 0.2f, 1.0f},
};

constexpr float kLeastWindow = 0.005f; // m, so that the walk up can find the window
} // namespace

std::string StepKickParameters::Key(int type, char const* name)
{
    return RobotTypeSettings::key(type, std::string("StepKick/") + name);
}

StepKickParameters StepKickParameters::Read(int type)
{
    StepKickParameters parameters;
    for (Field const& field : kFields)
    {
        parameters.*field.member =
            RobotTypeSettings::numberWithin(Key(type, field.name), field.low, field.high);
    }
    return parameters;
}

KickLimits StepKickParameters::ReadLimits(int type)
{
    KickLimits limits;
    limits.reach = RobotTypeSettings::numberWithin(Key(type, "Reach"), 0.05f, 0.5f);
    limits.facing = RobotTypeSettings::numberWithin(Key(type, "Facing"), 0.0f, 45.0f);
    // The step reaches farther than the standing pass: its window is its own, seen from the right foot.
    limits.passNear = RobotTypeSettings::numberWithin(Key(type, "Near"), 0.05f, 0.45f);
    limits.passFar = RobotTypeSettings::numberWithin(Key(type, "Far"), limits.passNear + kLeastWindow, 0.5f);
    limits.passRight = RobotTypeSettings::numberWithin(Key(type, "Right"), -0.2f, 0.3f - kLeastWindow);
    limits.passLeft =
        RobotTypeSettings::numberWithin(Key(type, "Left"), limits.passRight + kLeastWindow, 0.3f);
    return limits;
}
