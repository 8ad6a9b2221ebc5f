#include "Action/OmniWalkingEngine.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Action/ActionInfo.h"
#include "Action/ActionRequest.h"
#include "Action/JointServo.h"
#include "Action/RobotTypeSettings.h"
#include "RobotModel/Nao.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/Self.h"
#include "WorldModel/WorldModel.h"
#include "salt/Matrix.h"
#include "salt/gmath.h"

namespace
{
constexpr float kCycle = 0.02f;   // s
constexpr float kGravity = 9.81f; // m/s^2
constexpr float kPi = 3.14159265f;
// Requests below these ask for no step: the action control stands with a forward request of 0.01.
constexpr float kNoForwardStep = 0.0101f; // m per step
constexpr float kNoSideStep = 0.005f;     // m per step
constexpr float kNoTurn = 0.5f;           // deg per step
constexpr int kLeastStepCycles = 2;
// Feet this close to their standing places end the walk once no step is asked for.
constexpr float kStandingOffset = 0.005f; // m
constexpr float kStandingYaw = 1.0f;      // deg
// A walk begins only once every leg joint is this close to the standing pose (rad): stepping out of another
// pose at full joint speed pitched the robot over.
constexpr float kStanceError = 0.05f;
// Taking over from another pose (a get-up, a kick, the start pose), the plan eases from the measured angles
// into the walk's own over this many cycles: the joints snapping there at full speed threw the robot over.
constexpr int kEntryCycles = 25;
// A walk that starts again this soon after its last step swings the foot that did not swing last: the
// robot still rocks onto the foot that has just landed, and lifting that one again tipped it over sideways.
constexpr int kRestartCycles = 25;
// Share of each joint's top speed that the plan asks for: the rest is left to the correction toward it.
constexpr float kPlannedSpeedShare = 0.9f;
// Share of the new reading in the filtered gyro and accelerometer values, per cycle.
constexpr float kGyroFilter = 0.5f;
constexpr float kTiltFilter = 0.03f;
// The hip joints sit this far behind and below the torso origin (m, every robot type).
constexpr float kHipBehind = 0.01f;
constexpr float kHipBelow = 0.115f;
// Arm pose while walking (deg): upper arm, elbow and lower arm of the left arm; the right one mirrors it.
constexpr float kShoulderDown = -90.0f;
constexpr float kUpperArm = 7.0f;
constexpr float kElbow = -90.0f;
constexpr float kLowerArm = -35.0f;

float Clamp(float value, float low, float high)
{
    return std::fmax(low, std::fmin(high, value));
}

float Approach(float current, float target, float maxChange)
{
    return current + Clamp(target - current, -maxChange, maxChange);
}

float Mix(float from, float to, float share)
{
    return from + (to - from) * share;
}

OmniWalkingEngine::FootOffset Between(OmniWalkingEngine::FootOffset const& from,
                                      OmniWalkingEngine::FootOffset const& to, float share)
{
    OmniWalkingEngine::FootOffset foot;
    foot.forward = Mix(from.forward, to.forward, share);
    foot.left = Mix(from.left, to.left, share);
    foot.yaw = Mix(from.yaw, to.yaw, share);
    return foot;
}

bool IsZero(OmniWalkingEngine::Step const& step)
{
    return step.forward == 0.0f && step.left == 0.0f && step.turn == 0.0f;
}

bool AtStandingPlace(OmniWalkingEngine::FootOffset const& foot)
{
    return salt::gAbs(foot.forward) < kStandingOffset && salt::gAbs(foot.left) < kStandingOffset &&
           salt::gAbs(foot.yaw) < kStandingYaw;
}

// The foot that leads a move to the left (or a turn counter-clockwise) is the left one; it steps out while
// the other follows back to its standing place, so that the feet never cross.
float EndOffset(float amount, bool leftFoot, bool swinging)
{
    bool const leading = amount > 0.0f ? leftFoot : !leftFoot;
    if (swinging)
    {
        return leading ? amount : 0.0f;
    }
    return leading ? 0.0f : -amount;
}

// The swing's path from its start to its end (0 to 1) at the step's phase: its pace rises evenly from 0
// over the first share `ramp` of the step, holds, and falls back to 0 over the last.
float SwingShare(float phase, float ramp)
{
    float const pace = 1.0f / (1.0f - ramp);
    if (phase <= ramp)
    {
        return pace * phase * phase / (2.0f * ramp);
    }
    if (phase >= 1.0f - ramp)
    {
        float const rest = 1.0f - phase;
        return 1.0f - pace * rest * rest / (2.0f * ramp);
    }
    return pace * (phase - 0.5f * ramp);
}

// The swing foot's lift (0 to 1) at the step's phase: up over the first share `up` of the step, held, and
// down over the last share `down`. Lifted highest only at mid-step, the foot came down onto the ground ahead
// of its landing whenever the torso leant back, and tripped the robot; turning on the spot, it turned faster.
float LiftShare(float phase, float up, float down)
{
    float const t = Clamp(std::fmin(phase / up, (1.0f - phase) / down), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// What the ground's pace adds to the swing's path, in steps of the support foot: the foot moves with the
// ground at both ends, which the even pace between makes up for, so that it adds nothing over the step.
float GroundShare(float phase, float ramp)
{
    float const held = -ramp / (1.0f - ramp);
    auto const rampPart = [ramp, held](float t) { return t + (held - 1.0f) * t * t / (2.0f * ramp); };
    if (phase <= ramp)
    {
        return rampPart(phase);
    }
    if (phase >= 1.0f - ramp)
    {
        return -rampPart(1.0f - phase);
    }
    return rampPart(ramp) + held * (phase - ramp);
}

Self& self()
{
    return StaticModule<WorldModel>::getInstance().getSelf();
}

// The action log carries every leg solution's trace, far too much to keep over a match.
LogStream& requestLog()
{
    return StaticModule<Logger>::getInstance()["DebugLog"];
}
} // namespace

OmniWalkingEngine::OmniWalkingEngine(WalkingEngineInterfaces const& engineInterfaces)
    : WalkingEngine(engineInterfaces), takenRequest(true), robotType(0), loaded(false), stepping(false),
      leftSupport(true), stepCycle(0), stepCycles(1), swayLeft(0.0f), gyroPitch(0.0f), gyroRoll(0.0f),
      tiltForward(0.0f), tiltRight(0.0f), placeForward(0.0f), placeLeft(0.0f), planned(), history(),
      havePlan(false), entry(), entryCycle(kEntryCycles), cyclesSinceWalk(kRestartCycles)
{
}

OmniWalkParameters const& OmniWalkingEngine::GetParameters()
{
    if (!loaded)
    {
        LoadParameters();
    }
    return parameters;
}

void OmniWalkingEngine::LoadParameters()
{
    robotType = RobotTypeSettings::ownType();
    parameters = OmniWalkParameters::Read(robotType);
    loaded = true;
    // A step is whole cycles.
    stepCycles = std::max(kLeastStepCycles, static_cast<int>(std::lround(parameters.stepTime / kCycle)));
    // The ramps change the step once per step; callers count in cycles.
    double const cyclesPerStep = stepCycles;
    limits.maxForward = parameters.maxForward;
    limits.maxBackward = parameters.maxBackward;
    limits.maxSide = parameters.maxSide;
    limits.minStep = kNoForwardStep;
    limits.minSideStep = kNoSideStep;
    limits.maxTurn = parameters.maxTurn;
    limits.forwardRamp = parameters.forwardRamp / cyclesPerStep;
    limits.sideRamp = parameters.sideRamp / cyclesPerStep;
    limits.rotationRamp = parameters.turnRamp / cyclesPerStep;
    limits.stepPeriod = static_cast<float>(stepCycles) * kCycle;
}

OmniWalkingEngine::Step OmniWalkingEngine::StepOf(WalkRequest const& request)
{
    Step s;
    s.forward = request.translation.x();
    s.left = -request.translation.y();
    s.turn = static_cast<float>(request.rotation);
    return s;
}

void OmniWalkingEngine::Reset()
{
    stepping = false;
    step = Step();
    leftFoot = rightFoot = leftStart = rightStart = FootOffset();
    stepCycle = 0;
    swayLeft = 0.0f;
    placeForward = placeLeft = 0.0f;
}

bool OmniWalkingEngine::executeParameterized(WalkRequest const& request, double)
{
    GetParameters();
    ActionRequest::ActionID const last = interfaces.lastAction;
    if (last != ActionRequest::walk && last != ActionRequest::stand && last != ActionRequest::stop)
    {
        // Another motion ran in between: the legs are wherever it left them.
        Reset();
        cyclesSinceWalk = kRestartCycles;
        havePlan = false;
    }
    if (!havePlan)
    {
        std::copy(interfaces.angles.get(), interfaces.angles.get() + JointId::Last + 1, std::begin(entry));
        entryCycle = 0;
    }
    Feedback();
    Step const target = Target(request);
    Advance(target);
    // One line a cycle, so that the requests before a fall in play can be replayed in a drill.
    Step const asked = StepOf(request);
    requestLog() << "OmniWalk at game time "
                 << StaticModule<WorldModel>::getInstance().getFieldInfo().gameTime << ": asked "
                 << asked.forward << " " << asked.left << " " << asked.turn << " stop "
                 << interfaces.actionInfo.stopWalking << " last " << last << "; tilt " << tiltForward << " "
                 << tiltRight << "; step " << step.forward << " " << step.left << " " << step.turn
                 << (leftSupport ? " on the left" : " on the right") << " at cycle " << stepCycle
                 << std::endl;
    walkedStep.translation = salt::Vector2f(step.forward, -step.left);
    walkedStep.rotation = step.turn;
    takenRequest = step.forward == target.forward && step.left == target.left && step.turn == target.turn;
    PlaceByLean();
    PlaceFeet(Phase());
    Plan();
    Command();
    return false;
}

OmniWalkingEngine::Step OmniWalkingEngine::Target(WalkRequest const& request) const
{
    Step s = StepOf(request);
    bool const noStep = salt::gAbs(s.forward) < kNoForwardStep && salt::gAbs(s.left) < kNoSideStep &&
                        salt::gAbs(s.turn) < kNoTurn;
    if (interfaces.actionInfo.stopWalking || noStep || !std::isfinite(s.forward) || !std::isfinite(s.left) ||
        !std::isfinite(s.turn))
    {
        return Step();
    }
    // Each limit holds for a step that goes that way alone: a step forward, sideways and turning at once
    // shares them, its shares of the limits summing to at most 1. One at every limit together fell in the
    // drills' diagonals and in play, and so did one whose squared shares summed to 1: asked for by a go-to
    // that walks, steps aside and turns at its limits, it pitched the robot back over a second of steps.
    // The turn's share counts by its own weight: the go-to steers at a few degrees a step all the way, and
    // at full weight that took a third off every forward step.
    float const forwardLimit = s.forward >= 0.0f ? parameters.maxForward : parameters.maxBackward;
    float const forwardShare = s.forward / forwardLimit;
    float const sideShare = s.left / parameters.maxSide;
    float const turnShare = s.turn / parameters.maxTurn;
    float const reach =
        std::fabs(forwardShare) + std::fabs(sideShare) + parameters.turnShare * std::fabs(turnShare);
    if (reach > 1.0f)
    {
        s.forward /= reach;
        s.left /= reach;
        s.turn /= reach;
    }
    return s;
}

void OmniWalkingEngine::Advance(Step const& target)
{
    if (!stepping)
    {
        cyclesSinceWalk = std::min(cyclesSinceWalk + 1, kRestartCycles);
        if (IsZero(target) || !InStance())
        {
            return;
        }
        stepping = true;
        if (cyclesSinceWalk >= kRestartCycles)
        {
            // The foot that leads the move swings first; otherwise leftSupport alternates on, and a
            // step led by the other foot is taken in place first.
            bool const leftLeads = target.left != 0.0f ? target.left > 0.0f : target.turn > 0.0f;
            leftSupport = !leftLeads;
        }
        stepCycle = 0;
        BeginStep(target);
        return;
    }
    if (++stepCycle < stepCycles)
    {
        return;
    }
    // The next step starts from the landing of the last one and moves on in its first cycle.
    stepCycle = 0;
    leftSupport = !leftSupport;
    if (IsZero(target) && IsZero(step) && AtStandingPlace(leftFoot) && AtStandingPlace(rightFoot))
    {
        Reset();
        cyclesSinceWalk = 0;
        return;
    }
    BeginStep(target);
}

bool OmniWalkingEngine::InStance() const
{
    for (int const joint : JointId::kLeftLeg)
    {
        if (salt::gAbs(interfaces.angles[joint] - planned[joint]) > kStanceError ||
            salt::gAbs(interfaces.angles[joint + 1] - planned[joint + 1]) > kStanceError)
        {
            return false;
        }
    }
    return havePlan && entryCycle >= kEntryCycles;
}

bool OmniWalkingEngine::Unsteady() const
{
    float const lean = parameters.torsoLean + parameters.leanPerStep * step.forward;
    float const off = std::fmax(salt::gAbs(tiltForward - lean), salt::gAbs(tiltRight));
    return parameters.steadyTilt > 0.0f && off > parameters.steadyTilt;
}

void OmniWalkingEngine::BeginStep(Step const& target)
{
    // While the torso tilts well off its planned lean the step keeps its pace: a step that sped up, braked or
    // turned the other way then (a go-to flipping its request at speed) swung the torso on over the feet.
    if (!Unsteady())
    {
        step.forward = Approach(step.forward, target.forward, parameters.forwardRamp);
        step.left = Approach(step.left, target.left, parameters.sideRamp);
        step.turn = Approach(step.turn, target.turn, parameters.turnRamp);
    }
    leftStart = leftFoot;
    rightStart = rightFoot;
    placeForward = placeLeft = 0.0f;
}

float OmniWalkingEngine::Phase() const
{
    return stepping ? static_cast<float>(stepCycle + 1) / static_cast<float>(stepCycles) : 0.0f;
}

void OmniWalkingEngine::PlaceFeet(float phase)
{
    FeetAt(phase, leftFoot, rightFoot, swayLeft);
}

void OmniWalkingEngine::FeetAt(float phase, FootOffset& leftOut, FootOffset& rightOut, float& sway) const
{
    if (!stepping)
    {
        leftOut = rightOut = FootOffset();
        sway = 0.0f;
        return;
    }
    FootOffset ends[2];
    for (bool const left : {true, false})
    {
        bool const swinging = left != leftSupport;
        FootOffset& end = ends[left ? 0 : 1];
        end.forward = (swinging ? 0.5f : -0.5f) * step.forward;
        end.left = EndOffset(step.left, left, swinging);
        end.yaw = EndOffset(step.turn, left, swinging);
        if (swinging)
        {
            end.forward += placeForward;
            // Moved inward no farther than its standing place, so that the feet never cross.
            end.left = left ? std::fmax(0.0f, end.left + placeLeft) : std::fmin(0.0f, end.left + placeLeft);
        }
    }
    FootOffset const& supportStart = leftSupport ? leftStart : rightStart;
    FootOffset const& supportEnd = ends[leftSupport ? 0 : 1];
    FootOffset const& swingStart = leftSupport ? rightStart : leftStart;
    FootOffset const& swingEnd = ends[leftSupport ? 1 : 0];
    FootOffset& support = leftSupport ? leftOut : rightOut;
    FootOffset& swing = leftSupport ? rightOut : leftOut;
    support = Between(supportStart, supportEnd, phase);
    // The swing foot leaves and meets the ground at the support foot's pace under the torso, so that it
    // stands still on the ground at both ends instead of dragging forward with the torso; in between it
    // moves at one even pace, since a smooth curve between the two paces asked the swing hip for twice the
    // walking speed, beyond what the joints can do.
    float const ramp = parameters.swingRamp;
    auto const swingAlong = [phase, ramp](float from, float to, float groundPace)
    { return from + (to - from) * SwingShare(phase, ramp) + groundPace * GroundShare(phase, ramp); };
    swing.forward =
        swingAlong(swingStart.forward, swingEnd.forward, supportEnd.forward - supportStart.forward);
    swing.left = swingAlong(swingStart.left, swingEnd.left, supportEnd.left - supportStart.left);
    swing.yaw = swingAlong(swingStart.yaw, swingEnd.yaw, supportEnd.yaw - supportStart.yaw);
    swing.lift = parameters.swingHeight * LiftShare(phase, parameters.liftRamp, parameters.setDownRamp);
    sway = (leftSupport ? 1.0f : -1.0f) * parameters.sway * std::sin(kPi * phase);
}

void OmniWalkingEngine::Feedback()
{
    Self const& me = self();
    // Taking over from another motion, the filters start afresh from this reading: they held the robot as it
    // fell before a get-up, and the hips, pitching the torso back against that old tilt, threw the risen
    // robot onto its back or belly again and again.
    bool const fresh = !havePlan;
    gyroPitch = Mix(gyroPitch, me.gyroAngularVel.x(), fresh ? 1.0f : kGyroFilter);
    gyroRoll = Mix(gyroRoll, me.gyroAngularVel.y(), fresh ? 1.0f : kGyroFilter);
    float const forward = Clamp(-me.acceleration.y() / kGravity, -1.0f, 1.0f);
    float const right = Clamp(-me.acceleration.x() / kGravity, -1.0f, 1.0f);
    // The gyro's rates carry the tilt from cycle to cycle, and the accelerometer pulls it slowly toward
    // gravity: read alone, the accelerometer took each push and catch of the stride for a lean.
    if (std::isfinite(me.gyroAngularVel.x()) && std::isfinite(me.gyroAngularVel.y()))
    {
        tiltForward -= me.gyroAngularVel.x() * kCycle;
        tiltRight += me.gyroAngularVel.y() * kCycle;
    }
    if (std::isfinite(forward) && std::isfinite(right))
    {
        tiltForward = Mix(tiltForward, salt::gRadToDeg(std::asin(forward)), fresh ? 1.0f : kTiltFilter);
        tiltRight = Mix(tiltRight, salt::gRadToDeg(std::asin(right)), fresh ? 1.0f : kTiltFilter);
    }
    if (!std::isfinite(tiltForward) || !std::isfinite(tiltRight))
    {
        tiltForward = tiltRight = 0.0f;
    }
}

void OmniWalkingEngine::PlaceByLean()
{
    if (IsZero(step))
    {
        // Steps in place land on the standing places, so that a stopping walk comes to rest.
        placeForward = placeLeft = 0.0f;
        return;
    }
    if (!stepping || Phase() > 1.0f - parameters.setDownRamp)
    {
        return;
    }
    // The torso over the ankles, as an inverted pendulum: where it comes to rest over the ground if the foot
    // lands there. A robot pitching forward faster than its plan lands longer and so catches itself.
    Nao const& nao = *StaticModule<Nao>::getInstancePtr();
    float const height = kHipBelow + parameters.legExtension * nao.LegLength(); // m
    float const settle = std::sqrt(height / kGravity);                          // s
    float const lean = parameters.torsoLean + parameters.leanPerStep * step.forward;
    float const pitch = salt::gDegToRad(tiltForward - lean);
    float const pitchRate = salt::gDegToRad(-gyroPitch);
    float const roll = salt::gDegToRad(tiltRight);
    float const rollRate = salt::gDegToRad(gyroRoll);
    float const limit = parameters.placementLimit;
    placeForward = Clamp(parameters.placementGain * height * (pitch + pitchRate * settle), -limit, limit);
    placeLeft = Clamp(-parameters.placementSideGain * height * (roll + rollRate * settle), -limit, limit);
}

void OmniWalkingEngine::Plan()
{
    float const lean = parameters.torsoLean + parameters.leanPerStep * step.forward;
    // Ankle torque against the fall: toes down when the torso pitches forward, the outer edge down when it
    // rolls outward; the hips roll the torso back. Only the feet on the ground push.
    float const footPitch =
        parameters.anklePitchGyroGain * gyroPitch - parameters.tiltGain * (tiltForward - lean);
    float const footRoll = parameters.ankleRollGyroGain * gyroRoll + parameters.tiltGain * tiltRight;
    float const torsoRoll = -parameters.hipRollGyroGain * gyroRoll;
    // The hips pitch the torso back against a forward pitch and its rate: a foot landing ahead at speed
    // brakes the legs under the torso, which pitched on over them, the robot rising off both feet.
    float const torsoPitch =
        -parameters.hipPitchGyroGain * gyroPitch + parameters.hipPitchGain * (tiltForward - lean);

    salt::Matrix torso;
    torso.Identity();
    torso.RotateX(salt::gDegToRad(torsoPitch - lean));
    torso.RotateY(salt::gDegToRad(torsoRoll));

    SolveLegs(torso, leftFoot, rightFoot, swayLeft, footPitch, footRoll, planned);
    if (stepping && havePlan && entryCycle >= kEntryCycles)
    {
        // Where the legs stand at the step's landing, under this cycle's torso.
        FootOffset leftLanding;
        FootOffset rightLanding;
        float landingSway = 0.0f;
        FeetAt(1.0f, leftLanding, rightLanding, landingSway);
        float landing[JointId::Last + 1];
        std::copy(std::begin(planned), std::end(planned), std::begin(landing));
        SolveLegs(torso, leftLanding, rightLanding, landingSway, footPitch, footRoll, landing);
        KeepWithinJointSpeeds(landing);
    }

    // Each arm swings with the opposite leg.
    float const shoulders[2] = {kShoulderDown + parameters.armSwing * rightFoot.forward,
                                kShoulderDown + parameters.armSwing * leftFoot.forward};
    for (int side = 0; side < 2; ++side)
    {
        float const mirror = side == 0 ? 1.0f : -1.0f;
        planned[JointId::LeftShoulder + side] = salt::gDegToRad(shoulders[side]);
        planned[JointId::LeftUpperArm + side] = salt::gDegToRad(mirror * kUpperArm);
        planned[JointId::LeftElbow + side] = salt::gDegToRad(mirror * kElbow);
        planned[JointId::LeftLowerArm + side] = salt::gDegToRad(mirror * kLowerArm);
    }
    if (entryCycle < kEntryCycles)
    {
        ++entryCycle;
        float const t = static_cast<float>(entryCycle) / kEntryCycles;
        float const share = t * t * (3.0f - 2.0f * t);
        for (int joint = JointId::FirstArm; joint <= JointId::Last; ++joint)
        {
            planned[joint] = Mix(entry[joint], planned[joint], share);
        }
    }
}

void OmniWalkingEngine::SolveLegs(salt::Matrix const& torso, FootOffset const& left, FootOffset const& right,
                                  float sway, float footPitch, float footRoll, float* angles)
{
    Nao& nao = *StaticModule<Nao>::getInstancePtr();
    float const hipToAnkle = parameters.legExtension * nao.LegLength();
    float const halfWidth = nao.HalfHipWidth() + parameters.footSpread;
    for (bool const isLeft : {true, false})
    {
        FootOffset const& foot = isLeft ? left : right;
        bool const pushing = !stepping || isLeft == leftSupport;
        // Walking frame (x forward, y left) to the model frame (x right, y forward).
        float const forward =
            -kHipBehind - parameters.torsoAhead - parameters.aheadPerStep * step.forward + foot.forward;
        float const sideways = (isLeft ? halfWidth : -halfWidth) + foot.left - sway;
        salt::Matrix ankle;
        ankle.Identity();
        ankle.RotateZ(salt::gDegToRad(foot.yaw));
        if (pushing)
        {
            ankle.RotateX(salt::gDegToRad(footPitch));
            ankle.RotateY(salt::gDegToRad(footRoll));
        }
        ankle.SetPos(salt::Vector3f(-sideways, forward, -kHipBelow - hipToAnkle + foot.lift));
        if (nao.IK_ankle(torso, ankle, isLeft))
        {
            boost::shared_array<float> const solution = nao.GetIKJointAngle();
            for (int const joint : isLeft ? JointId::kLeftLeg : JointId::kRightLeg)
            {
                angles[joint] = solution[joint];
            }
        }
    }
}

void OmniWalkingEngine::KeepWithinJointSpeeds(float const* landing)
{
    // The foot path asks the swing knee and hip for about twice what their motors do as it lifts and sets
    // down; run behind, the joints still lifted the foot when it should land and it landed short. Each joint
    // follows its path as closely as its speed lets it while it can still reach the landing in the cycles
    // left, so that the plan is one the joints follow and the foot lands where it was planned to.
    float const cyclesLeft = static_cast<float>(stepCycles - 1 - stepCycle);
    for (int joint = JointId::FirstLeg; joint <= JointId::Last; ++joint)
    {
        float const reach = kPlannedSpeedShare * JointServo::MaxSpeed(robotType, joint) * kCycle;
        float const inTime =
            Clamp(planned[joint], landing[joint] - reach * cyclesLeft, landing[joint] + reach * cyclesLeft);
        planned[joint] = Clamp(inTime, history[0][joint] - reach, history[0][joint] + reach);
    }
}

void OmniWalkingEngine::Command()
{
    if (!havePlan)
    {
        for (auto& plan : history)
        {
            std::copy(std::begin(planned), std::end(planned), std::begin(plan));
        }
        havePlan = true;
    }
    int const lag =
        static_cast<int>(std::lround(Clamp(parameters.jointLatency / kCycle, 0.0f, kHistory - 1.0f)));
    for (int joint = JointId::FirstArm; joint <= JointId::Last; ++joint)
    {
        float const rate = (planned[joint] - history[0][joint]) / kCycle;
        // The plan that the joint should have reached by now, given how far behind the command it runs.
        float const expected = lag == 0 ? planned[joint] : history[lag - 1][joint];
        interfaces.velocities[joint] =
            JointServo::Rate(rate, expected, interfaces.angles[joint], parameters.jointGain,
                             JointServo::MaxSpeed(robotType, joint));
    }
    for (int k = kHistory - 1; k > 0; --k)
    {
        std::copy(std::begin(history[k - 1]), std::end(history[k - 1]), std::begin(history[k]));
    }
    std::copy(std::begin(planned), std::end(planned), std::begin(history[0]));
}
