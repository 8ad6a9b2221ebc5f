/*
 * Reads one robot type's walk values from the configuration and ends the process on a bad one. A
 * table ties each key name to the member it fills; Read goes through it, turns each text into a
 * float, tests it and stores it. The small predicates hold the rules for single members and serve
 * both the tests and the error line, so a new value needs a table entry and, if it is bounded, a
 * rule.
 */
#include "Action/OmniWalkParameters.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "Action/RobotTypeSettings.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"

namespace
{
struct Field
{
    char const* name;
    float OmniWalkParameters::*member;
};

// A member without an entry here is not read and keeps its default of 0.
const Field kFields[] = {
    {"StepTime", &OmniWalkParameters::stepTime},
    {"LegExtension", &OmniWalkParameters::legExtension},
    {"FootSpread", &OmniWalkParameters::footSpread},
    {"SwingHeight", &OmniWalkParameters::swingHeight},
    {"SwingRamp", &OmniWalkParameters::swingRamp},
    {"LiftRamp", &OmniWalkParameters::liftRamp},
    {"SetDownRamp", &OmniWalkParameters::setDownRamp},
    {"Sway", &OmniWalkParameters::sway},
    {"TorsoLean", &OmniWalkParameters::torsoLean},
    {"LeanPerStep", &OmniWalkParameters::leanPerStep},
    {"TorsoAhead", &OmniWalkParameters::torsoAhead},
    {"AheadPerStep", &OmniWalkParameters::aheadPerStep},
    {"MaxForward", &OmniWalkParameters::maxForward},
    {"MaxBackward", &OmniWalkParameters::maxBackward},
    {"MaxSide", &OmniWalkParameters::maxSide},
    {"MaxTurn", &OmniWalkParameters::maxTurn},
    {"TurnShare", &OmniWalkParameters::turnShare},
    {"ForwardRamp", &OmniWalkParameters::forwardRamp},
    {"SideRamp", &OmniWalkParameters::sideRamp},
    {"TurnRamp", &OmniWalkParameters::turnRamp},
    {"SteadyTilt", &OmniWalkParameters::steadyTilt},
    {"AnklePitchGyroGain", &OmniWalkParameters::anklePitchGyroGain},
    {"AnkleRollGyroGain", &OmniWalkParameters::ankleRollGyroGain},
    {"HipRollGyroGain", &OmniWalkParameters::hipRollGyroGain},
    {"HipPitchGyroGain", &OmniWalkParameters::hipPitchGyroGain},
    {"HipPitchGain", &OmniWalkParameters::hipPitchGain},
    {"TiltGain", &OmniWalkParameters::tiltGain},
    {"JointGain", &OmniWalkParameters::jointGain},
    {"JointLatency", &OmniWalkParameters::jointLatency},
    {"ArmSwing", &OmniWalkParameters::armSwing},
    {"PlacementGain", &OmniWalkParameters::placementGain},
    {"PlacementSideGain", &OmniWalkParameters::placementSideGain},
    {"PlacementLimit", &OmniWalkParameters::placementLimit},
};

// Values that divide or that bound a step must be above 0; the others may take any sign.
bool MustBePositive(float OmniWalkParameters::*member)
{
    // OmniWalkingEngine divides by the ramps of the foot path and by the step limits, and a
    // step-to-step ramp of 0 would keep the walk from ever changing its step.
    return member == &OmniWalkParameters::stepTime || member == &OmniWalkParameters::legExtension ||
           member == &OmniWalkParameters::swingRamp || member == &OmniWalkParameters::liftRamp ||
           member == &OmniWalkParameters::setDownRamp || member == &OmniWalkParameters::maxForward ||
           member == &OmniWalkParameters::maxBackward || member == &OmniWalkParameters::maxSide ||
           member == &OmniWalkParameters::maxTurn || member == &OmniWalkParameters::forwardRamp ||
           member == &OmniWalkParameters::sideRamp || member == &OmniWalkParameters::turnRamp ||
           member == &OmniWalkParameters::placementLimit;
}

// Shares that go from 0 to 1.
bool IsUnitShare(float OmniWalkParameters::*member)
{
    return member == &OmniWalkParameters::turnShare;
}

// Shares of the step at each of its ends.
bool IsRampShare(float OmniWalkParameters::*member)
{
    // At 0.5 the swing's rise and fall in pace meet at mid-step, where the pace reaches 1 / (1 -
    // 0.5) = 2; longer ramps would overlap.
    return member == &OmniWalkParameters::swingRamp || member == &OmniWalkParameters::liftRamp;
}

// Only words the bounds for the error line; Read tests them on its own, so both must change
// together. The text continues the one about the sign: a swing ramp of 0.6 is answered with "above
// 0 and at most 0.5".
char const* UpperBound(float OmniWalkParameters::*member)
{
    if (member == &OmniWalkParameters::legExtension)
    {
        return " and below 1";
    }
    if (member == &OmniWalkParameters::setDownRamp)
    {
        return " and at most 1";
    }
    if (IsUnitShare(member))
    {
        return " from 0 to 1";
    }
    return IsRampShare(member) ? " and at most 0.5" : "";
}
} // namespace

std::string OmniWalkParameters::Key(int type, char const* name)
{
    return RobotTypeSettings::key(type, std::string("OmniWalk/") + name);
}

OmniWalkParameters OmniWalkParameters::Read(int type)
{
    OmniWalkParameters parameters;
    XMLParser& configuration = StaticModule<XMLParser>::getInstance();
    for (Field const& field : kFields)
    {
        std::string const key = Key(type, field.name);
        // Kept as a string because end points into it and the error line quotes it.
        std::string const text = configuration.getXMLValue(key.c_str())->asString();
        char* end = nullptr;
        float const value = std::strtof(text.c_str(), &end);
        // Something must be parsed and only blanks may follow it: "0.32 " passes, "0.32s" and
        // "abc" do not.
        bool const whole =
            end != text.c_str() && std::string(end).find_first_not_of(" \t\r\n") == std::string::npos;
        // A leg stretched beyond its length has no pose to solve, and a swing can turn at most half its way.
        bool const inRange = (field.member != &OmniWalkParameters::legExtension || value < 1.0f) &&
                             (!IsRampShare(field.member) || value <= 0.5f) &&
                             (field.member != &OmniWalkParameters::setDownRamp || value <= 1.0f) &&
                             (!IsUnitShare(field.member) || (value >= 0.0f && value <= 1.0f));
        // strtof also accepts inf and nan and returns infinity on overflow; isfinite turns these
        // away.
        bool const good =
            whole && std::isfinite(value) && (!MustBePositive(field.member) || value > 0.0f) && inRange;
        if (!good)
        {
            std::cerr << key << " holds \"" << text << "\": a finite number"
                      << (MustBePositive(field.member) ? " above 0" : "") << UpperBound(field.member)
                      << " is expected" << std::endl;
            // The first bad value ends the run, so a second one shows only at the next start.
            std::exit(1);
        }
        // The dot binds before .*, so this writes the member that field.member points to.
        parameters.*field.member = value;
    }
    return parameters;
}
