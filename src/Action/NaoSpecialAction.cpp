/*
 * Plays a robot's scripted whole-body postures one motion cycle at a time: a ready stance, a
 * three-phase diving save and a deliberate fall in one of four directions. Each call to
 * executeParameterized reads the requested ID, lets the matching method check its clock and writes
 * joint velocities through the shared joint rules. The phase, start cycle and still counter
 * persist between calls and are reset by Init, which runs on the first call and again after a
 * finish. A return of false marks the finishing call, so the next call starts a new action.
 */
#include "Action/NaoSpecialAction.h"

#include <iostream>

#include "Action/ActionRequest.h"
#include "Action/JointVelocity.h"
#include "Action/MotionCycle.h"
#include "RobotModel/JointId.h"
#include "RobotModel/Nao.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/Self.h"
#include "WorldModel/WorldModel.h"
#include "salt/Matrix.h"
#include "salt/gmath.h"

namespace
{
// The stance ends by time alone; nothing checks whether the joints have reached their targets.
constexpr int kInitCycles = 10;
// With one call per cycle, the dive plays its first pose for 6 calls (0 to 5 elapsed), its second
// for 71, and its third for 17, because that last test is a strict "more than 15".
constexpr int kDiveStartCycles = 6;
constexpr int kDiveFallCycles = 71;
constexpr int kDiveLieCycles = 15;
constexpr float kDiveStartVelocityTime = 0.05f; // s
// The longest a fall is played: long enough for the robot to tip over and land.
constexpr int kFallCycles = 60;
// A fall ends once the robot has lain still this long, as a robot knocked over would get up then: held to
// its end, the get-up drills timed up to 0.6 s of waiting for it.
constexpr int kLyingStillCycles = 5;
// Compared with the mean of two readings rather than a single one, and strictly, so a mean of
// exactly 10 counts as moving.
constexpr float kStillGyro = 10.0f;     // deg/s about every axis
constexpr float kSideHipRoll = 20.0f;   // deg
constexpr float kSideAnkleRoll = 25.0f; // deg

LogStream& actionLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}

// Sets the position only; the rotation stays as the matrix's default constructor leaves it.
salt::Matrix PoseAt(float x, float y, float z)
{
    salt::Matrix pose;
    pose.SetPos(salt::Vector3f(x, y, z));
    return pose;
}
} // namespace

NaoSpecialAction::NaoSpecialAction(SpecialActionInterfaces const& engineInterfaces)
    : SpecialAction(engineInterfaces), divePhase(0), startCycle(0), stillCycles(0), needInit(true),
      finished(false), lastGyro(0.0f, 0.0f, 0.0f)
{
}

bool NaoSpecialAction::executeParameterized()
{
    // Written on every call whatever the outcome, so this line in the log does not signal a
    // failure.
    actionLog() << "NaoAction ERROR" << std::endl;
    if (needInit)
    {
        finished = false;
        Init();
        needInit = false;
    }
    switch (interfaces.actionRequest.specialActionRequest.specialActionID)
    {
    case SpecialActionRequest::init:
        InitPosition();
        break;
    case SpecialActionRequest::divingSaveLeft:
    case SpecialActionRequest::divingSaveRight:
        // The clock is advanced before the pose is chosen, so the call that changes phase already
        // plays the new pose. The call that finishes the dive still plays the third one.
        DivingSave();
        if (divePhase == 0)
        {
            divingSave1();
        }
        else if (divePhase == 1)
        {
            divingSave2();
        }
        else
        {
            divingSave3();
        }
        break;
    case SpecialActionRequest::fallForward:
    case SpecialActionRequest::fallBackward:
    case SpecialActionRequest::fallLeft:
    case SpecialActionRequest::fallRight:
        Fall(interfaces.actionRequest.specialActionRequest.specialActionID);
        break;
    default:
        // The kicks and get-ups have no posture here: nothing to play.
        finished = true;
        break;
    }
    if (finished)
    {
        needInit = true;
    }
    return !finished;
}

// Clears the state of all the actions, whichever is requested. Without the reset of stillCycles
// and lastGyro, a fall could inherit the count and the reading of an earlier one and end too soon.
void NaoSpecialAction::Init()
{
    finished = false;
    divePhase = 0;
    startCycle = CurrentMotionCycle();
    stillCycles = 0;
    lastGyro = salt::Vector3f(0.0f, 0.0f, 0.0f);
}

void NaoSpecialAction::InitPosition()
{
    // The finishing call returns before any velocity is written, so it sets no new joint commands.
    if (CurrentMotionCycle() - startCycle >= kInitCycles)
    {
        finished = true;
        return;
    }
    CalculateVel(JointId::LeftShoulder, -90.0f, 40.0f);
    CalculateVel(JointId::RightShoulder, -90.0f, 40.0f);
    for (int joint = JointId::LeftUpperArm; joint <= JointId::Last; ++joint)
    {
        CalculateVel(joint, 0.0f, 40.0f);
    }
}

// Drives the legs towards a tipping posture until the robot has come to rest or the time is up. No
// arm target is set here. The body state and gyro are read anew on each call, so the end of the
// fall follows the robot's real motion.
void NaoSpecialAction::Fall(SpecialActionRequest::SpecialActionID id)
{
    Self const& self = StaticModule<WorldModel>::getInstance().getSelf();
    // A lying robot's torso can chatter on the ground at +-20 deg/s from one cycle to the next: the mean of
    // two cycles tells whether it moves.
    salt::Vector3f const gyro = (self.gyroAngularVel + lastGyro) * 0.5f;
    // Stored only after the mean is taken; stored earlier, it would average the same reading with
    // itself. Chatter of +20 then -20 deg/s gives a mean of 0 and counts as still, while a steady
    // 20 does not. On the first call the stored value is zero, so the mean is half the reading.
    lastGyro = self.gyroAngularVel;
    bool const still = salt::gAbs(gyro.x()) < kStillGyro && salt::gAbs(gyro.y()) < kStillGyro &&
                       salt::gAbs(gyro.z()) < kStillGyro;
    // The still cycles must be consecutive: one moving or upright cycle sets the count back to 0.
    // An upright robot never counts as still, or the fall could end before it had begun to tip.
    stillCycles = self.GetBodyState() != Self::Upright && still ? stillCycles + 1 : 0;
    if (stillCycles >= kLyingStillCycles || CurrentMotionCycle() - startCycle >= kFallCycles)
    {
        finished = true;
        return;
    }
    // Straight knees and the hips and ankles bent one way tip the whole body over its toes, heels or the
    // edges of its feet.
    static constexpr float kLimit = 60.0f; // deg
    float hipPitch = 0.0f;                 // deg, positive brings the torso forward
    float anklePitch = 0.0f;               // deg
    float hipRoll = 0.0f;                  // deg of both legs, negative leans the torso to the left
    float ankleRoll = 0.0f;                // deg of both feet, positive leans the legs to the left
    switch (id)
    {
    case SpecialActionRequest::fallForward:
        hipPitch = 60.0f;
        anklePitch = 30.0f;
        break;
    case SpecialActionRequest::fallBackward:
        hipPitch = -30.0f;
        anklePitch = -45.0f;
        break;
    // Takes both sideways falls, since Fall is called with just the four fall IDs. Hips and ankles
    // get opposite signs: to the left, hip roll is -20 and ankle roll +25; to the right, +20 and
    // -25.
    default:
        hipRoll = id == SpecialActionRequest::fallLeft ? -kSideHipRoll : kSideHipRoll;
        ankleRoll = id == SpecialActionRequest::fallLeft ? kSideAnkleRoll : -kSideAnkleRoll;
        break;
    }
    for (int joint : {JointId::LeftHipPitch, JointId::RightHipPitch})
    {
        CalculateVel(joint, hipPitch, kLimit);
    }
    for (int joint : {JointId::LeftKnee, JointId::RightKnee})
    {
        CalculateVel(joint, 0.0f, kLimit);
    }
    for (int joint : {JointId::LeftAnklePitch, JointId::RightAnklePitch})
    {
        CalculateVel(joint, anklePitch, kLimit);
    }
    for (int joint : {JointId::LeftHipRoll, JointId::RightHipRoll})
    {
        CalculateVel(joint, hipRoll, kLimit);
    }
    for (int joint : {JointId::LeftAnkleRoll, JointId::RightAnkleRoll})
    {
        CalculateVel(joint, ankleRoll, kLimit);
    }
}

// Moves the phase on by at most one step per call and restarts the clock at each step, so each
// duration counts from the start of its own phase.
void NaoSpecialAction::DivingSave()
{
    const int now = CurrentMotionCycle();
    actionLog() << "DivingSave: " << now << "  " << startCycle << std::endl;
    if (divePhase == 0 && now - startCycle >= kDiveStartCycles)
    {
        divePhase = 1;
        startCycle = now;
    }
    else if (divePhase == 1 && now - startCycle >= kDiveFallCycles)
    {
        divePhase = 2;
        startCycle = now;
    }
    else if (divePhase == 2 && now - startCycle > kDiveLieCycles)
    {
        finished = true;
    }
}

// Sets the direction of the dive, by lifting the foot on that side 0.07 while the other stays at
// height 0. The later two phases play the same frame for both sides. The foot poses mirror each
// other, but the torso poses do not: y is -0.05 to the left and 0 to the right.
void NaoSpecialAction::divingSave1()
{
    const SpecialActionRequest::SpecialActionID id =
        interfaces.actionRequest.specialActionRequest.specialActionID;
    std::cout << "divingsave1  " << std::endl;
    StaticModule<Logger>::getInstance()["OutputLog"] << "specialActionType in action: " << id << std::endl;
    const bool toLeft = id == SpecialActionRequest::divingSaveLeft;
    const salt::Matrix torso = toLeft ? PoseAt(0.01f, -0.05f, 0.345f) : PoseAt(-0.01f, 0.0f, 0.345f);
    const salt::Matrix leftFoot = toLeft ? PoseAt(-0.055f, 0.025f, 0.07f) : PoseAt(-0.065f, 0.025f, 0.0f);
    const salt::Matrix rightFoot = toLeft ? PoseAt(0.065f, 0.025f, 0.0f) : PoseAt(0.055f, 0.025f, 0.07f);
    std::cout << "torsor: "
              << "\n"
              << torso << "leftfoot: "
              << "\n"
              << leftFoot << "rightfoot: "
              << "\n"
              << rightFoot << std::endl;
    // Must come before the two ApplyJVel calls, which are given the current angles, a side and a
    // time but no target.
    StaticModule<Nao>::getInstancePtr()->IK_leg(torso, leftFoot, rightFoot);
    ApplyJVel(true, kDiveStartVelocityTime);
    ApplyJVel(false, kDiveStartVelocityTime);
}

void NaoSpecialAction::divingSave2()
{
    // Each row holds joint number, target and limit in degrees, and the rows cover joints 4 to 23
    // once each. A joint left out would get no new velocity from this frame.
    static const KeyFrameJoint frame[] = {
        {4, 0.0f, 40.0f},   {5, 0.0f, 40.0f},    {6, 0.0f, 20.0f},   {7, 0.0f, 20.0f},    {8, -20.0f, 40.0f},
        {9, -20.0f, 40.0f}, {10, 0.0f, 10.0f},   {11, 0.0f, 10.0f},  {12, -90.0f, 45.0f}, {13, -90.0f, 45.0f},
        {14, 45.0f, 45.0f}, {15, -45.0f, 45.0f}, {16, 45.0f, 45.0f}, {17, 45.0f, 45.0f},  {18, 0.0f, 45.0f},
        {19, 0.0f, 45.0f},  {20, 0.0f, 10.0f},   {21, 0.0f, 10.0f},  {22, 0.0f, 10.0f},   {23, 0.0f, 10.0f},
    };
    std::cout << "divingsave2" << std::endl;
    PlayKeyFrame(frame, sizeof(frame) / sizeof(frame[0]));
}

void NaoSpecialAction::divingSave3()
{
    // Joints 12 to 19 keep the targets of the second frame, with other limits; the change of
    // posture is in joints 4, 5, 8 and 9, which move with a low limit of 10.
    static const KeyFrameJoint frame[] = {
        {4, -50.0f, 10.0f}, {5, -50.0f, 10.0f},  {6, 0.0f, 20.0f},   {7, 0.0f, 20.0f},    {8, -90.0f, 10.0f},
        {9, 90.0f, 10.0f},  {10, 0.0f, 10.0f},   {11, 0.0f, 10.0f},  {12, -90.0f, 50.0f}, {13, -90.0f, 50.0f},
        {14, 45.0f, 90.0f}, {15, -45.0f, 90.0f}, {16, 45.0f, 50.0f}, {17, 45.0f, 50.0f},  {18, 0.0f, 10.0f},
        {19, 0.0f, 10.0f},  {20, 0.0f, 10.0f},   {21, 0.0f, 10.0f},  {22, 0.0f, 10.0f},   {23, 0.0f, 10.0f},
    };
    std::cout << "divingsave3" << std::endl;
    PlayKeyFrame(frame, sizeof(frame) / sizeof(frame[0]));
}

void NaoSpecialAction::PlayKeyFrame(KeyFrameJoint const* frame, int count)
{
    for (int i = 0; i < count; ++i)
    {
        CalculateVel(frame[i].joint, frame[i].targetDeg, frame[i].limitDeg);
    }
}

void NaoSpecialAction::ApplyJVel(bool left, float T)
{
    ApplyLegJointVel(interfaces.angles.get(), interfaces.velocities.get(), left, T);
}

// The last argument is handed on as the limit of the clamp rule shared with the other engines, so
// a change to that rule affects the stance, the falls and the dive frames alike.
void NaoSpecialAction::CalculateVel(int joint, float targetDeg, float maxVelDeg)
{
    CalculateJointVel(interfaces.angles.get(), interfaces.velocities.get(), joint, targetDeg, maxVelDeg);
}
