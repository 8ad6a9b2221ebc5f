/*
 * Walks the Nao through a chain of phases, one call of executeParameterized per cycle: bending
 * into the start pose, a first step, normal steps on alternating feet and, when asked to stop, a
 * last step. Each cycle ramps the request, rebuilds the trajectory from it, decides on a phase
 * change and then runs the phase, which turns hip and foot poses into leg joint velocities by
 * inverse kinematics. The change is judged by the cycle count that the previous cycle left behind.
 * The arms come last, since their swing reads the fresh count.
 */
#include "Action/NaoWalkingEngine.h"

#include <cmath>
#include <iostream>
#include <sstream>
#include <string>

#include "Action/ActionInfo.h"
#include "Action/ActionRequest.h"
#include "Action/JointVelocity.h"
#include "Action/MotionCycle.h"
#include "Action/RobotTypeSettings.h"
#include "Geometry/Trajectory.h"
#include "RobotModel/JointId.h"
#include "RobotModel/Nao.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

namespace
{
constexpr double kCycle = 0.02; // s
// Phase times are products of whole cycles and may miss a float period by rounding; the trajectory
// accepts its range ends within the same tolerance.
constexpr double kTimeTolerance = 1e-5;
// Divides the joint error, so a longer time bends the legs more gently: an error of 10 degrees
// asks for 50 deg/s here, against 125 deg/s with the default gain of 0.08 s.
constexpr float kPrepareVelocityTime = 0.2f;   // s
constexpr float kLastStepVelocityTime = 0.06f; // s

// Seconds as whole cycles, rounded to the nearest one (0.16 s is 8 cycles, even if the division
// gives 7.99...).
int Cycles(double seconds)
{
    return static_cast<int>(std::lround(seconds / kCycle));
}

bool Within(double t, double from, double to)
{
    // Eight cycles give 0.16 s as a double, slightly more than the float 0.16f; a plain comparison
    // would reject that last instant and the legs would get no new velocities for it.
    return t >= from - kTimeTolerance && t <= to + kTimeTolerance;
}

// Moves current toward target by at most maxStep.
double Approach(double current, double target, double maxStep)
{
    const double difference = target - current;
    if (difference > maxStep)
    {
        return current + maxStep;
    }
    if (difference < -maxStep)
    {
        return current - maxStep;
    }
    // The target itself is returned, not a sum close to it, so the equality test behind
    // requestTaken can succeed.
    return target;
}

// A positive, finite value of the own robot type, or the fallback with a message naming the key.
float PositiveSetting(std::string const& path, float fallback)
{
    const float value = RobotTypeSettings::ownNumber(path);
    if (value > 0.0f && std::isfinite(value))
    {
        return value;
    }
    std::ostringstream message;
    message << "(Walk) ERROR: " << RobotTypeSettings::ownKey(path)
            << " must be finite and greater than 0, got " << value << "; keeping " << fallback;
    std::cerr << message.str() << std::endl;
    StaticModule<Logger>::getInstance()["MainLog"] << message.str() << std::endl;
    return fallback;
}

LogStream& actionLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}
} // namespace

bool NaoWalkingEngine::sConfigurationRead = false;
float NaoWalkingEngine::sConfiguredGain = 0.08f;
float NaoWalkingEngine::sConfiguredTc = WalkLimits::kDefaultStepPeriod;

NaoWalkingEngine::NaoWalkingEngine(WalkingEngineInterfaces const& engineInterfaces)
    : WalkingEngine(engineInterfaces), trajectory(new Trajectory), phase(PreparePhase), phaseTime(0.0),
      phaseCycles(0), phaseStartCycle(0), firstStepFlag(true), stepCount(0), velocityTime(0.1f),
      WalkingSlowGain(0.08f), needInit(true), walkDs(0.0f, 0.0f, 0.0f), walkRotation(0.0), stepLength(0.0f),
      Tc(WalkLimits::kDefaultStepPeriod), requestTaken(false)
{
    smoothedRequest.walkType = WalkRequest::normal;
    smoothedRequest.translation = salt::Vector2f(0.0f, 0.0f);
    smoothedRequest.rotation = 0.0;
}

NaoWalkingEngine::~NaoWalkingEngine()
{
    delete trajectory;
}

bool NaoWalkingEngine::executeParameterized(WalkRequest const& request, double)
{
    // After another action the legs may stand anywhere, so the walk starts over from the prepare
    // pose.
    if (interfaces.lastAction != ActionRequest::walk)
    {
        needInit = true;
    }
    if (needInit)
    {
        Init();
        needInit = false;
    }
    if (phase == PreparePhase)
    {
        // The ramp toward the request starts with the first step: a step grown while the legs were still
        // bending into the prepare pose (from the straight legs of the init pose that takes many cycles)
        // would start the walk with a long first step and tip the robot over.
        smoothedRequest.translation = salt::Vector2f(0.0f, 0.0f);
        smoothedRequest.rotation = 0.0;
    }
    smoothActionRequest(request, smoothedRequest);
    requestTaken =
        smoothedRequest.translation == request.translation && smoothedRequest.rotation == request.rotation;
    actionLog() << "ChangeWalkParams: " << std::endl;
    // The phase tests below read the step's times from the trajectory, so it is rebuilt before
    // Walking or Stop runs.
    ChangeWalkParams(smoothedRequest);
    GeneralTrajectory();
    StaticModule<WorldModel>::getInstance().getSelf().SetWalkingDsForLocalize(walkDs, walkRotation);

    // Both calls only choose the phase and the default leg timing; the velocities come from the
    // switch, so a step phase entered here already moves the legs in this cycle.
    if (interfaces.actionInfo.stopWalking)
    {
        Stop();
    }
    else
    {
        Walking();
    }

    switch (phase)
    {
    case PreparePhase:
        Prepare();
        break;
    case FirstStepPhase:
        FirstStep();
        break;
    case NormalStepPhase:
        NormalStep();
        break;
    case LastStepPhase:
        LastStep();
        break;
    case StoppedPhase:
        Stop();
        break;
    default:
        break;
    }
    SwingArms();
    return false;
}

void NaoWalkingEngine::Init()
{
    phase = PreparePhase;
    phaseCycles = 0;
    phaseStartCycle = CurrentMotionCycle();
    firstStepFlag = true;
    stepCount = 0;
    smoothedRequest.translation = salt::Vector2f(0.0f, 0.0f);
    smoothedRequest.rotation = 0.0;
    if (!sConfigurationRead)
    {
        ReadConfiguration();
        sConfigurationRead = true;
    }
    WalkingSlowGain = sConfiguredGain;
    Tc = sConfiguredTc;
    limits.stepPeriod = Tc;
}

void NaoWalkingEngine::ReadConfiguration()
{
    // The number held at the first Init decides the group of keys for the whole process; a later
    // change has no effect.
    const bool goalie = StaticModule<WorldModel>::getInstance().getSelf().GetUnum() == 1;
    const std::string prefix = goalie ? "WalkingEngine/Golie/" : "WalkingEngine/OtherPlayer/";
    // Both divide: the gain the joint errors, the period the phase lengths.
    sConfiguredGain = PositiveSetting(prefix + "WalkingSlowGain", sConfiguredGain);
    sConfiguredTc = PositiveSetting(prefix + "Tc", sConfiguredTc);
    StaticModule<Logger>::getInstance()["MainLog"] << "WalkingEngineParam Set Finished!" << sConfiguredGain
                                                   << "\t" << sConfiguredTc << std::endl;
}

void NaoWalkingEngine::smoothActionRequest(WalkRequest const& target, WalkRequest& smoothed) const
{
    smoothed.translation.x() =
        static_cast<float>(Approach(smoothed.translation.x(), target.translation.x(), limits.forwardRamp));
    smoothed.translation.y() =
        static_cast<float>(Approach(smoothed.translation.y(), target.translation.y(), limits.sideRamp));
    smoothed.rotation = Approach(smoothed.rotation, target.rotation, limits.rotationRamp);
}

void NaoWalkingEngine::ChangeWalkParams(WalkRequest r)
{
    // The request holds forward first and right second, the robot frame the other way round: a
    // request of (0.05, 0.01) becomes (0.01, 0.05, 0).
    walkDs = salt::Vector3f(r.translation.y(), r.translation.x(), 0.0f);
    walkRotation = r.rotation;
    stepLength = salt::gAbs(r.translation.x());
    actionLog() << "walkParamsX: " << walkDs.x() << " walkParamsY: " << walkDs.y() << "walkParamsR"
                << walkRotation << std::endl;
    // SetParams gets a bare array, so the order must not change. With a period of 0.16 s and a
    // step of 0.05 m, forward or backward, the derived entries are 0.032, 0.08, 0.024 and 0.017.
    const float params[10] = {
        walkDs.x(),         walkDs.y(),         Tc,    0.2f * Tc, 0.5f * Tc,
        0.48f * stepLength, 0.34f * stepLength, 0.23f, 0.08f,     static_cast<float>(walkRotation)};
    trajectory->SetParams(params);
}

void NaoWalkingEngine::GeneralTrajectory()
{
    if (!trajectory->General())
    {
        std::cerr << "(Walk) ERROR: Trajectory general failed.\n";
    }
}

// The count is set at once because the next test in Walking or Stop runs in the same call: a count
// left over from the old phase could end the new one before it began.
void NaoWalkingEngine::EnterPhase(int newPhase, int cycles)
{
    phase = newPhase;
    phaseStartCycle = CurrentMotionCycle();
    phaseCycles = cycles;
}

void NaoWalkingEngine::Walking()
{
    velocityTime = WalkingSlowGain;
    if (phase == PreparePhase && IsPrepareDone())
    {
        EnterPhase(FirstStepPhase, 0);
    }
    if ((phase == FirstStepPhase && IsFirstStepDone()) || (phase == NormalStepPhase && IsNormalStepDone()))
    {
        EnterPhase(NormalStepPhase, Cycles(trajectory->GetTc()));
        ++stepCount;
    }
    actionLog() << "Ds: " << trajectory->GetDs() << std::endl;
}

void NaoWalkingEngine::Stop()
{
    velocityTime = WalkingSlowGain;
    if (phase == PreparePhase && IsPrepareDone())
    {
        phase = StoppedPhase;
        return;
    }
    // A stop asked for in mid-step waits until that step is complete; the last step then swings
    // the foot that has just carried the robot.
    if ((phase == FirstStepPhase && IsFirstStepDone()) || (phase == NormalStepPhase && IsNormalStepDone()))
    {
        EnterPhase(LastStepPhase, 0);
        ++stepCount;
    }
    if (phase == LastStepPhase && IsLastStepDone())
    {
        EnterPhase(StoppedPhase, 0);
    }
}

void NaoWalkingEngine::Prepare()
{
    velocityTime = kPrepareVelocityTime;
    // IsPrepareDone solves this same instant with the same leg flag, so the two calls must keep
    // the same arguments.
    trajectory->GetStartTrajectoryMatrix(0.0f, hipPose, supportFootPose, swingFootPose, true);
    ApplyTrajectory(true);
}

void NaoWalkingEngine::FirstStep()
{
    // Taken from the motion clock instead of incremented, so a skipped cycle still advances the
    // trajectory's time.
    phaseCycles = CurrentMotionCycle() - phaseStartCycle;
    phaseTime = phaseCycles * kCycle;
    const bool left = !firstStepFlag;
    if (Within(phaseTime, 0.0, trajectory->GetTs()) &&
        trajectory->GetStartTrajectoryMatrix(static_cast<float>(phaseTime), hipPose, supportFootPose,
                                             swingFootPose, left))
    {
        ApplyTrajectory(left);
    }
}

void NaoWalkingEngine::NormalStep()
{
    const double period = trajectory->GetTc();
    // The trajectory's normal step spans one to two periods: at 0.16 s the count is 8 in the
    // entering cycle, so the first pose is the one for 0.16 s.
    phaseCycles = Cycles(period) + CurrentMotionCycle() - phaseStartCycle;
    phaseTime = phaseCycles * kCycle;
    const bool left = IsLeftFootHold();
    if (Within(phaseTime, period, 2.0 * period) &&
        trajectory->GetTrajectoryMatrix(static_cast<float>(phaseTime), hipPose, supportFootPose,
                                        swingFootPose, left))
    {
        ApplyTrajectory(left);
    }
}

void NaoWalkingEngine::LastStep()
{
    phaseCycles = CurrentMotionCycle() - phaseStartCycle;
    const double t = phaseCycles * kCycle;
    const double Td = trajectory->GetTd();
    const bool left = IsLeftFootHold();
    // Up to Td the last step is the start of a normal step; after it the end trajectory runs on
    // its own clock. If Td were 0.08 s, count 5 would give t2 = 0.02 s.
    if (t > Td)
    {
        velocityTime = kLastStepVelocityTime;
        const double t2 = t - Td;
        if (Within(t2, 0.0, trajectory->GetTe()) &&
            trajectory->GetEndTrajectoryMatrix(static_cast<float>(t2), hipPose, supportFootPose,
                                               swingFootPose, left))
        {
            ApplyTrajectory(left);
        }
    }
    else if (trajectory->GetTrajectoryMatrix(static_cast<float>(trajectory->GetTc() + t), hipPose,
                                             supportFootPose, swingFootPose, left))
    {
        ApplyTrajectory(left);
    }
}

bool NaoWalkingEngine::IsPrepareDone()
{
    salt::Matrix hip;
    salt::Matrix leftFoot;
    salt::Matrix rightFoot;
    if (!trajectory->GetStartTrajectoryMatrix(0.0f, hip, leftFoot, rightFoot, true))
    {
        return false;
    }
    Nao* robot = StaticModule<Nao>::getInstancePtr();
    if (!robot->IK_leg(hip, leftFoot, true) || !robot->IK_leg(hip, rightFoot, false))
    {
        return false;
    }
    boost::shared_array<float> solution = robot->GetIKJointAngle();
    for (int knee : {JointId::LeftKnee, JointId::RightKnee})
    {
        // Only the knees are judged, and either one off by 1.5 degrees or more keeps the walk
        // preparing, as does a leg without a solution above.
        if (salt::gAbs(salt::gRadToDeg(interfaces.angles[knee] - solution[knee])) >= 1.5f)
        {
            return false;
        }
    }
    return true;
}

bool NaoWalkingEngine::IsFirstStepDone() const
{
    return phaseCycles >= Cycles(trajectory->GetTs());
}

bool NaoWalkingEngine::IsNormalStepDone() const
{
    // One less than two periods, because the instant 2 Tc is the next step's first. At 0.16 s a
    // step runs counts 8 to 15; the following cycle finds 15 and starts again at 8, so each step
    // lasts 8 cycles.
    return phaseCycles >= 2 * Cycles(trajectory->GetTc()) - 1;
}

bool NaoWalkingEngine::IsLastStepDone() const
{
    // The sum is rounded once, since rounding its parts could be a cycle off: twice 0.032 s is 3
    // cycles together but 4 if each were rounded.
    return phaseCycles >= Cycles(static_cast<double>(trajectory->GetTd()) + trajectory->GetTe());
}

bool NaoWalkingEngine::IsLeftFootHold() const
{
    // Init sets the flag, and FirstStep then supports on the right foot with stepCount 0; the odd
    // counts that follow support on the left, the even ones on the right.
    return firstStepFlag ? stepCount % 2 == 1 : stepCount % 2 == 0;
}

void NaoWalkingEngine::ApplyTrajectory(bool left)
{
    Nao* robot = StaticModule<Nao>::getInstancePtr();
    // The support leg goes first: without a solution for it neither leg gets new velocities,
    // whereas an unreachable swing pose still lets the support leg move.
    if (!robot->IK_leg(hipPose, supportFootPose, left))
    {
        return;
    }
    ApplyJVel(left);
    if (robot->IK_leg(hipPose, swingFootPose, !left))
    {
        ApplyJVel(!left);
    }
}

void NaoWalkingEngine::ApplyJVel(bool left)
{
    ApplyLegJointVel(interfaces.angles.get(), interfaces.velocities.get(), left, velocityTime);
}

void NaoWalkingEngine::CalculateVel(int joint, float targetDeg, float maxVelDeg)
{
    CalculateJointVel(interfaces.angles.get(), interfaces.velocities.get(), joint, targetDeg, maxVelDeg);
}

void NaoWalkingEngine::SwingArms()
{
    CalculateVel(JointId::LeftShoulder, -90.0f, 80.0f);
    CalculateVel(JointId::RightShoulder, -90.0f, 80.0f);
    CalculateVel(JointId::LeftUpperArm, 7.0f, 20.0f);
    CalculateVel(JointId::RightUpperArm, -7.0f, 20.0f);
    CalculateVel(JointId::LeftElbow, -90.0f, 20.0f);
    CalculateVel(JointId::RightElbow, 90.0f, 20.0f);
    CalculateVel(JointId::LeftLowerArm, -35.0f, 20.0f);
    CalculateVel(JointId::RightLowerArm, 35.0f, 20.0f);
    // Only a normal step starts its count at one period. In another phase a count of 0 would give
    // e = -1 and a swing of 120 degrees.
    if (phase != NormalStepPhase)
    {
        return;
    }
    // The arms swing against the legs over the step.
    const float e = static_cast<float>((phaseCycles * kCycle - Tc) / Tc);
    // At 0.16 s, e runs from 0 to 0.875 and a from -40 to 30 on the left foot; the flipped sign
    // makes the next step start at 40 and fall to -30, so the swing carries on without a jump.
    const float a = IsLeftFootHold() ? 80.0f * e - 40.0f : -(80.0f * e - 40.0f);
    // b and c are taken off both sides alike, so these joints do not mirror each other: at e = 0.5
    // the upper arms aim at 3.5 and -10.5 degrees.
    const float b = 7.0f * e;
    const float c = 20.0f * e - 10.0f;
    CalculateVel(JointId::LeftShoulder, a - 90.0f, 20.0f);
    CalculateVel(JointId::RightShoulder, -90.0f - a, 20.0f);
    CalculateVel(JointId::LeftUpperArm, 7.0f - b, 20.0f);
    CalculateVel(JointId::RightUpperArm, -7.0f - b, 20.0f);
    CalculateVel(JointId::LeftLowerArm, -35.0f - c, 20.0f);
    CalculateVel(JointId::RightLowerArm, 35.0f - c, 20.0f);
}
