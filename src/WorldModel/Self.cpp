#include "WorldModel/Self.h"

#include <cassert>
#include <iostream>

#include "Geometry/Geometry.h"
#include "RobotModel/Nao.h"
#include "Utilities/Logger.h"
#include "WorldModel/WorldCycle.h"
#include "salt/gmath.h"

namespace
{
constexpr float FALLEN_ANGLE = 60.0f; // degrees of pitch or roll beyond which the robot lies
// Lying on the back, belly or a side shows as this much gravity along the torso's y or x axis, and standing
// as this much along its z axis.
constexpr float LYING_ACCELERATION = 7.0f; // m/s^2
// An upright robot reads about 9.8 m/s^2 upward; one tilted more than 60 degrees, less than half of it. A
// robot propped up on its back at 60 to 78 degrees cannot walk, and the get-up engines already take it for
// lying.
constexpr float DOWN_FILTERED_ACCELERATION_Z = 4.9f; // m/s^2
constexpr float ACCELERATION_FILTER_KEEP = 0.9f;     // share of the last filtered value kept per perception
// Largest planar distance (m) of the centre of mass from the pressure centre of the one loaded foot,
// and from the line between the feet when both carry load.
constexpr float ONE_FOOT_MARGIN = 0.1f;
constexpr float TWO_FEET_MARGIN = 0.08f;

// The heterogeneous Nao; the robot type follows after it.
const char* const SCENE_FILE = "rsg/agent/nao/nao_hetero.rsg ";

void SetComponent(salt::Vector3f& vector, int index, float value)
{
    assert(index >= 0 && index < 3);
    vector[index] = value;
}

LogStream& ActionLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}

void LogColumns(LogStream& log, const salt::Matrix& m)
{
    log << m.Right() << std::endl << m.Up() << std::endl << m.Forward() << std::endl;
}

float PlanarDistance(const salt::Vector3f& a, const salt::Vector3f& b)
{
    return (a - b).To2D().Length();
}
} // namespace

Self::Self()
    : CurrentCycle(0), heardYaw(0.0f), torsoYaw(0.0f), roleinteam(-1), robotKind(0), sceneRobotType(-1),
      chosenRobotType(-1), acceleration(0.0f, 0.0f, 9.8f), gyroAxisX(1.0f, 0.0f, 0.0f),
      rotZPlus90(salt::Matrix::GetRotationZ(salt::gPI / 2)),
      rotZMinus90(salt::Matrix::GetRotationZ(-salt::gPI / 2)), torsoRoll(0.0f), torsoPitch(0.0f),
      torsoRollByGyro(0.0f), torsoPitchByGyro(0.0f), torsoYawByGyro(0.0f), walkingRotation(0.0),
      bodyState(Upright)
{
}

Self::~Self() = default;

bool Self::Init()
{
    robotKind = 1;
    Nao* const nao = StaticModule<Nao>::getInstancePtr();
    // The model must have the legs of the robot the scene command asks for, or the leg solution misses.
    nao->SetRobotType(GetRobotType());
    if (!nao->Init())
    {
        std::cerr << "[Self] ERROR: Robot init failed\n";
        return false;
    }
    return true;
}

int Self::GetRobotType() const
{
    if (robotKind != 1)
    {
        return -1;
    }
    if (chosenRobotType >= 0)
    {
        return chosenRobotType;
    }
    switch (GetUnum())
    {
    case 1:
    case 3:
        return 0;
    case 2:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
        return 1;
    case 4:
    case 5:
        return TOE_ROBOT_TYPE;
    default:
        // The simulator cannot place a robot without a model, so an unknown number gets the standard one.
        return 0;
    }
}

std::string Self::GetModelFileName() const
{
    int const number = GetUnum();
    if (robotKind != 1 || number < 1 || number > 11)
    {
        std::cerr << "(OnLink) Robot model unknown\n";
    }
    int const type = GetRobotType();
    return type < 0 ? std::string() : std::string(SCENE_FILE) + std::to_string(type);
}

void Self::setGyroAngularVel(int index, float value)
{
    SetComponent(gyroAngularVel, index, value);
}

void Self::setAcceleration(int index, float value)
{
    SetComponent(acceleration, index, value);
}

void Self::setLFCenterVel(int index, float value)
{
    SetComponent(lfCenter, index, value);
}

void Self::setRFCenterVel(int index, float value)
{
    SetComponent(rfCenter, index, value);
}

void Self::setLFForce(int index, float value)
{
    SetComponent(lfForce, index, value);
}

void Self::setRFForce(int index, float value)
{
    SetComponent(rfForce, index, value);
}

void Self::UpdateRobotMatrix(const salt::Matrix& pose)
{
    ++CurrentCycle;
    pos = pose.Pos();
    LogStream& log = ActionLog();
    log << "pos from matrix:" << pos << std::endl;
    log << "before transform: " << std::endl;
    LogColumns(log, pose);
    UpdateRobotTorsoInfo(pose);
    UpdateBodyState();
    StaticModule<Nao>::getInstancePtr()->UpdateLink(rotZPlus90 * pose);
    UpdateRobotCoM();
}

void Self::UpdateBodyState()
{
    filteredAcceleration =
        filteredAcceleration * ACCELERATION_FILTER_KEEP + acceleration * (1.0f - ACCELERATION_FILTER_KEEP);
    // The pose's pitch and roll answer only where gravity is unclear: on the real server a robot that had
    // fallen from its back onto its belly, and saw no landmarks there, kept a pitch of about -70 degrees and
    // played the get-up off the back 23 times in a row.
    if (acceleration.y() > LYING_ACCELERATION)
    {
        bodyState = OnBack;
    }
    else if (acceleration.y() < -LYING_ACCELERATION)
    {
        bodyState = OnBelly;
    }
    else if (acceleration.x() > LYING_ACCELERATION)
    {
        bodyState = OnLeftSide;
    }
    else if (acceleration.x() < -LYING_ACCELERATION)
    {
        bodyState = OnRightSide;
    }
    else if (acceleration.z() > LYING_ACCELERATION)
    {
        bodyState = Upright;
    }
    else if (onMyback())
    {
        bodyState = OnBack;
    }
    else if (onMyBelly())
    {
        bodyState = OnBelly;
    }
    else if (onMySide())
    {
        bodyState = torsoRoll > 0.0f ? OnRightSide : OnLeftSide;
    }
    else
    {
        bodyState = Upright;
    }
}

Self::BodyState Self::GetBodyState() const
{
    return bodyState;
}

bool Self::IsDown() const
{
    return filteredAcceleration.z() < DOWN_FILTERED_ACCELERATION_Z;
}

salt::Vector3f Self::GetFilteredAcceleration() const
{
    return filteredAcceleration;
}

void Self::UpdateRobotTorsoInfo(const salt::Matrix& pose)
{
    LogStream& log = ActionLog();
    log << "===========================TorsoMatrix ============================= " << std::endl;
    log << "left or right round x-axis:roll " << pose.Right() << std::endl;
    log << "up or down round y-axis:pitch " << pose.Up() << std::endl;
    log << "forward or backward round z-axis:yaw " << pose.Forward() << std::endl;
    SetTorsoYawAngle(pose);
    SetTorsoPitchAngle(pose, torsoYaw);
    SetTorsoRollAngle(pose, torsoYaw);
    SetTorsoPitchAngleByGyro(pose);
    log << "TorsoRollAngle:" << torsoRoll << " TorsoPitchAngle:" << torsoPitch
        << " TorsoYawAngle: " << torsoYaw << std::endl;
    log << " GyroAngularVel" << gyroAngularVel * WorldCycle::kSeconds << std::endl;
    log << "TorsoRollAngleByGyro:" << torsoRollByGyro << " TorsoPitchAngleByGyro:" << torsoPitchByGyro
        << " TorsoYawAngleByGyro: " << torsoYawByGyro << std::endl;
    log << std::string(66, '=') << std::endl;
}

void Self::UpdateRobotCoM()
{
    com = rotZMinus90.Transform(StaticModule<Nao>::getInstancePtr()->GetRobotCoM());
    ActionLog() << "RobotCoM : " << com << std::endl;
}

void Self::SetTorsoYawAngle(const salt::Matrix& pose)
{
    const salt::Vector3f right = pose.Right();
    torsoYaw = salt::gRadToDeg(salt::gArcTan2(right.y(), right.x()));
}

void Self::SetTorsoPitchAngle(const salt::Matrix& pose, float yaw)
{
    const float rad = salt::gDegToRad(yaw);
    const salt::Vector3f right = pose.Right();
    torsoPitch = salt::gRadToDeg(
        salt::gArcTan2(-right.z(), salt::gCos(rad) * right.x() + salt::gSin(rad) * right.y()));
}

void Self::SetTorsoRollAngle(const salt::Matrix& pose, float yaw)
{
    const float rad = salt::gDegToRad(yaw);
    const salt::Vector3f up = pose.Up();
    const salt::Vector3f forward = pose.Forward();
    torsoRoll = salt::gRadToDeg(salt::gArcTan2(salt::gSin(rad) * forward.x() - salt::gCos(rad) * forward.y(),
                                               -salt::gSin(rad) * up.x() + salt::gCos(rad) * up.y()));
}

void Self::SetTorsoPitchAngleByGyro(const salt::Matrix&)
{
    torsoMatrixByGyroX = Rodrigues(gyroAxisX, -salt::gDegToRad(gyroAngularVel.x()));
    LogStream& log = ActionLog();
    log << "torsoMatrixByGyroX = " << std::endl;
    LogColumns(log, torsoMatrixByGyroX);
    const salt::Vector3f up = torsoMatrixByGyroX.Up();
    torsoPitchByGyro += WorldCycle::kSeconds * salt::gRadToDeg(salt::gArcTan2(up.z(), up.y()));
}

float Self::GetTorsoYawAngle() const
{
    return torsoYaw;
}

float Self::GetTorsoPitchAngle() const
{
    return torsoPitch;
}

float Self::GetTorsoRollAngle() const
{
    return torsoRoll;
}

float Self::GetTorsoRollAngleByGyro() const
{
    return torsoRollByGyro;
}

float Self::GetTorsoPitchAngleByGyro() const
{
    return torsoPitchByGyro;
}

float Self::GetTorsoYawAngleByGyro() const
{
    return torsoYawByGyro;
}

salt::Vector3f Self::GetRobotCoM() const
{
    return com;
}

salt::Vector3f Self::GetAcceleration() const
{
    return acceleration;
}

bool Self::onMyback() const
{
    return torsoPitch < -FALLEN_ANGLE;
}

bool Self::onMyBelly() const
{
    return torsoPitch > FALLEN_ANGLE;
}

bool Self::onMySide() const
{
    return salt::gAbs(torsoRoll) > FALLEN_ANGLE;
}

bool Self::onMyfeet() const
{
    LogStream& log = ActionLog();
    log << "x: " << lfForce.x() << " y: " << lfForce.y() << " z: " << lfForce.z() << std::endl;
    log << "x: " << rfForce.x() << " y: " << rfForce.y() << " z: " << rfForce.z() << std::endl;
    const bool onFeet = lfForce.z() > 0 && rfForce.z() > 0;
    if (onFeet)
    {
        log << "OK,On My feet" << std::endl;
    }
    return onFeet;
}

bool Self::mCoMIsStable() const
{
    LogStream& log = ActionLog();
    log << "##################### CoM Stability justify ##################" << std::endl;
    log << "LFCENTER :" << lfCenter.x() << ' ' << lfCenter.y() << ' ' << lfCenter.z() << std::endl;
    log << "RFCENTER :" << rfCenter.x() << ' ' << rfCenter.y() << ' ' << rfCenter.z() << std::endl;
    const bool leftLoaded = lfForce.Length() > 0;
    const bool rightLoaded = rfForce.Length() > 0;
    if (leftLoaded && rightLoaded)
    {
        // Mean distance of the centre of mass from the feet's centres, measured beside their midline.
        const float half = PlanarDistance(lfCenter, rfCenter) / 2;
        const float h = half * half;
        const float left = PlanarDistance(com, lfCenter);
        const float right = PlanarDistance(com, rfCenter);
        const float leftSquare = left * left - h;
        const float rightSquare = right * right - h;
        if (leftSquare < 0 || rightSquare < 0)
        {
            log << "ON 2 feet,CoM is false" << std::endl;
            return false;
        }
        const float mean = (salt::gSqrt(leftSquare) + salt::gSqrt(rightSquare)) / 2;
        const bool stable = mean < TWO_FEET_MARGIN;
        log << (stable ? "ON 2 feet,CoM is true" : "ON 2 feet,CoM is false") << mean << std::endl;
        return stable;
    }
    if (leftLoaded)
    {
        const bool stable = PlanarDistance(com, lfCenter) < ONE_FOOT_MARGIN;
        log << (stable ? "On Leftfoot, CoM is true" : "On Leftfoot, CoM is false") << std::endl;
        return stable;
    }
    if (rightLoaded)
    {
        const bool stable = PlanarDistance(com, rfCenter) < ONE_FOOT_MARGIN;
        log << (stable ? "OnRightfoot,CoM is true" : "OnRightfoot,CoM is false") << std::endl;
        return stable;
    }
    log << "in the air,CoM is false" << std::endl;
    return false;
}

void Self::SetWalkingDsForLocalize(salt::Vector3f ds, double rotation)
{
    walkingDs = ds;
    walkingRotation = rotation;
}
