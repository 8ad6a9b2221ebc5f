#include "Action/NaoSpecialAction.h"

#include <iostream>

#include "Action/ActionRequest.h"
#include "Action/JointVelocity.h"
#include "Action/MotionCycle.h"
#include "RobotModel/JointId.h"
#include "RobotModel/Nao.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "salt/Matrix.h"

namespace
{
constexpr int kInitCycles = 10;
constexpr int kDiveStartCycles = 6;
constexpr int kDiveFallCycles = 71;
constexpr int kDiveLieCycles = 15;
constexpr float kDiveStartVelocityTime = 0.05f; // s
// Long enough for the robot to tip over and land; it then lies still for the get-up.
constexpr int kFallCycles = 60;

LogStream& actionLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}

salt::Matrix PoseAt(float x, float y, float z)
{
    salt::Matrix pose;
    pose.SetPos(salt::Vector3f(x, y, z));
    return pose;
}
} // namespace

NaoSpecialAction::NaoSpecialAction(SpecialActionInterfaces const& engineInterfaces)
    : SpecialAction(engineInterfaces), divePhase(0), startCycle(0), needInit(true), finished(false)
{
}

bool NaoSpecialAction::executeParameterized()
{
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
        Fall(interfaces.actionRequest.specialActionRequest.specialActionID ==
             SpecialActionRequest::fallForward);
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

void NaoSpecialAction::Init()
{
    finished = false;
    divePhase = 0;
    startCycle = CurrentMotionCycle();
}

void NaoSpecialAction::InitPosition()
{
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

void NaoSpecialAction::Fall(bool forward)
{
    if (CurrentMotionCycle() - startCycle >= kFallCycles)
    {
        finished = true;
        return;
    }
    // Straight knees and the hips and ankles bent one way tip the whole body over its toes or heels.
    float const hip = forward ? 60.0f : -30.0f;   // deg, positive brings the torso forward
    float const ankle = forward ? 30.0f : -45.0f; // deg
    static constexpr float kLimit = 60.0f;        // deg
    for (int joint : {JointId::LeftHipPitch, JointId::RightHipPitch})
    {
        CalculateVel(joint, hip, kLimit);
    }
    for (int joint : {JointId::LeftKnee, JointId::RightKnee})
    {
        CalculateVel(joint, 0.0f, kLimit);
    }
    for (int joint : {JointId::LeftAnklePitch, JointId::RightAnklePitch})
    {
        CalculateVel(joint, ankle, kLimit);
    }
}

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
    StaticModule<Nao>::getInstancePtr()->IK_leg(torso, leftFoot, rightFoot);
    ApplyJVel(true, kDiveStartVelocityTime);
    ApplyJVel(false, kDiveStartVelocityTime);
}

void NaoSpecialAction::divingSave2()
{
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

void NaoSpecialAction::CalculateVel(int joint, float targetDeg, float maxVelDeg)
{
    CalculateJointVel(interfaces.angles.get(), interfaces.velocities.get(), joint, targetDeg, maxVelDeg);
}
