#include "Action/TimedGetupEngine.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "Action/JointServo.h"
#include "Action/RobotTypeSettings.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"
#include "WorldModel/Self.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

namespace
{
constexpr float kCycle = 0.02f; // s
constexpr float kPi = 3.14159265f;
constexpr float kJointGain = 20.0f;    // 1/s, correction toward the plan the joints should show now
constexpr float kLastFramePad = 1e-4f; // s, so that the last cycle lands on the last frame
constexpr float kSettleTime = 0.04f - kLastFramePad; // s the joints lag behind the plan
Self& self()
{
    return StaticModule<WorldModel>::getInstance().getSelf();
}

float gameTime()
{
    return StaticModule<WorldModel>::getInstance().getFieldInfo().gameTime;
}

// Where the smooth path from one frame to the next stands at share u of the way, with no rate at either end.
float Smooth(float u)
{
    return 0.5f * (1.0f - std::cos(kPi * u));
}

// The shares of the rates at the start and at the end (Hermite terms), each with no offset at either end.
float StartRateShare(float u)
{
    return u * (1.0f - u) * (1.0f - u);
}

float EndRateShare(float u)
{
    return u * u * (u - 1.0f);
}

// The rate at a frame between two stretches of given mean rates (deg/s): none where the joint turns back,
// else their harmonic mean, which keeps the path from overshooting either frame.
float PassingRate(float before, float after)
{
    if (before * after <= 0.0f)
    {
        return 0.0f;
    }
    return 2.0f * before * after / (before + after);
}
} // namespace

TimedGetupEngine::TimedGetupEngine(GetupEngineInterfaces const& engineInterfaces)
    : GetupEngine(engineInterfaces), backBlend(0.0f), bellyBlend(0.0f), loaded(false), robotType(0),
      sequence(None), cycle(0), startAngles(), history()
{
}

std::vector<TimedGetupEngine::Frame> TimedGetupEngine::ReadFrames(int type, char const* name)
{
    XMLParser& configuration = StaticModule<XMLParser>::getInstance();
    std::string const key = RobotTypeSettings::key(type, std::string("TimedGetup/") + name + "/Frame");
    int const count = configuration.getXMLValueCount(key.c_str());
    std::vector<Frame> frames(static_cast<std::size_t>(count > 0 ? count : 0));
    bool good = count > 0;
    for (int index = 0; good && index < count; ++index)
    {
        std::string const text = configuration.getXMLValue(key.c_str(), index)->asString();
        std::istringstream in(text);
        Frame& frame = frames[static_cast<std::size_t>(index)];
        good =
            static_cast<bool>(in >> frame.duration) && std::isfinite(frame.duration) && frame.duration > 0.0f;
        for (float& angle : frame.angles)
        {
            good = good && static_cast<bool>(in >> angle) && std::isfinite(angle);
        }
        std::string rest;
        good = good && !(in >> rest);
        if (!good)
        {
            std::cerr << key << " holds \"" << text << "\" in frame " << index + 1
                      << ": a duration above 0 (s) and 20 joint angles (deg) are expected" << std::endl;
            std::exit(1);
        }
    }
    if (!good)
    {
        std::cerr << key << " holds no frame: at least one is expected" << std::endl;
        std::exit(1);
    }
    return frames;
}

float TimedGetupEngine::ReadBlend(int type, char const* name)
{
    return RobotTypeSettings::numberWithin(
        RobotTypeSettings::key(type, std::string("TimedGetup/") + name + "/Blend"), 0.0f, 1.0f);
}

void TimedGetupEngine::PlanRates(std::vector<Frame> const& frames, float blend)
{
    rates.assign(frames.size(), std::vector<float>(JointId::kLimbJoints, 0.0f));
    for (std::size_t index = 0; index + 1 < frames.size(); ++index)
    {
        float const* from = index == 0 ? startAngles : frames[index - 1].angles;
        for (int k = 0; k < JointId::kLimbJoints; ++k)
        {
            float const before = (frames[index].angles[k] - from[k]) / frames[index].duration;
            float const after =
                (frames[index + 1].angles[k] - frames[index].angles[k]) / frames[index + 1].duration;
            rates[index][static_cast<std::size_t>(k)] = blend * PassingRate(before, after);
        }
    }
}

void TimedGetupEngine::Begin()
{
    float blend = 0.0f; // a side roll has one frame
    switch (self().GetBodyState())
    {
    case Self::OnBack:
        sequence = Back;
        blend = backBlend;
        break;
    case Self::OnBelly:
        sequence = Belly;
        blend = bellyBlend;
        break;
    case Self::OnLeftSide:
    case Self::OnRightSide:
        sequence = Side;
        break;
    case Self::Upright:
        sequence = None;
        break;
    }
    cycle = 0;
    char const* const names[] = {"none", "back", "belly", "side"};
    StaticModule<Logger>::getInstance()["ActionLog"] << "TimedGetup: " << names[sequence] << std::endl;
    if (sequence != None)
    {
        // In a match only the standard output is kept: which sequence each get-up played, and when.
        salt::Vector3f const acceleration = self().GetAcceleration();
        std::cout << "TimedGetup: " << names[sequence] << " at game time " << gameTime() << ", acceleration "
                  << acceleration.x() << " " << acceleration.y() << " " << acceleration.z() << " m/s^2, gyro "
                  << self().gyroAngularVel.Length() << " deg/s" << std::endl;
    }
    for (int joint = JointId::FirstArm; joint <= JointId::Last; ++joint)
    {
        float const angle = salt::gRadToDeg(interfaces.angles[joint]);
        startAngles[joint - JointId::FirstArm] = angle;
        history[0][joint - JointId::FirstArm] = angle;
        history[1][joint - JointId::FirstArm] = angle;
    }
    if (sequence != None)
    {
        PlanRates(Played(), blend);
    }
}

std::vector<TimedGetupEngine::Frame> const& TimedGetupEngine::Played() const
{
    return sequence == Back ? back : sequence == Belly ? belly : side;
}

bool TimedGetupEngine::executeParameterized()
{
    if (!loaded)
    {
        robotType = RobotTypeSettings::ownType();
        back = ReadFrames(robotType, "Back");
        belly = ReadFrames(robotType, "Belly");
        side = ReadFrames(robotType, "Side");
        backBlend = ReadBlend(robotType, "Back");
        bellyBlend = ReadBlend(robotType, "Belly");
        loaded = true;
    }
    if (sequence == None)
    {
        Begin();
        if (sequence == None)
        {
            return false;
        }
    }
    std::vector<Frame> const& frames = Played();
    ++cycle;
    float const t = static_cast<float>(cycle) * kCycle;

    // The frame under way and how far along it the plan is.
    float begin = 0.0f;
    std::size_t index = 0;
    while (index + 1 < frames.size() && t > begin + frames[index].duration + kLastFramePad)
    {
        begin += frames[index].duration;
        ++index;
    }
    float const duration = frames[index].duration;
    float const u = std::fmin(1.0f, (t - begin) / duration);
    float const* from = index == 0 ? startAngles : frames[index - 1].angles;
    float planned[JointId::kLimbJoints];
    for (int k = 0; k < JointId::kLimbJoints; ++k)
    {
        std::size_t const joint = static_cast<std::size_t>(k);
        float const startRate = index == 0 ? 0.0f : rates[index - 1][joint];
        planned[k] = from[k] + (frames[index].angles[k] - from[k]) * Smooth(u) +
                     duration * (startRate * StartRateShare(u) + rates[index][joint] * EndRateShare(u));
    }
    for (int k = 0; k < JointId::kLimbJoints; ++k)
    {
        int const joint = JointId::FirstArm + k;
        float const rate = salt::gDegToRad(planned[k] - history[0][k]) / kCycle;
        // The joints run a cycle behind the command: they should show the plan of the last cycle but one.
        interfaces.velocities[joint] =
            JointServo::Rate(rate, salt::gDegToRad(history[1][k]), interfaces.angles[joint], kJointGain,
                             JointServo::MaxSpeed(robotType, joint));
        history[1][k] = history[0][k];
        history[0][k] = planned[k];
    }
    // Done once the joints, a cycle or two behind, have reached the last frame too.
    bool const done = index + 1 == frames.size() && t >= begin + frames[index].duration + kSettleTime;
    if (done)
    {
        // The next call looks at the robot again: off its side it now lies on its back or belly.
        sequence = None;
        StaticModule<Logger>::getInstance()["ActionLog"] << "TimedGetup: done" << std::endl;
        std::cout << "TimedGetup: done at game time " << gameTime() << std::endl;
    }
    return !done;
}
