#include "Action/JointVelocity.h"

#include <cmath>

#include "Action/VelocityText.h"
#include "RobotModel/JointId.h"
#include "RobotModel/Nao.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "salt/gmath.h"

namespace
{
// Bytes of a usual joint command (22 effectors), so that it is built in one allocation.
constexpr std::size_t kCommandCapacity = 512;
} // namespace

void CalculateJointVel(float const* angles, float* velocities, int joint, float targetDeg, float maxVelDeg)
{
    if (maxVelDeg < 0.0f)
    {
        StaticModule<Logger>::getInstance()["ActionLog"] << "NaoAction ERROR: (CalculateVel) "
                                                         << "maxVel < 0" << std::endl;
        velocities[joint] = 0.0f;
        return;
    }
    velocities[joint] =
        JointRateForError(ClampedJointErrorDeg(targetDeg, salt::gRadToDeg(angles[joint]), maxVelDeg));
}

float ClampedJointErrorDeg(float targetDeg, float currentDeg, float maxVelDeg)
{
    const float d = salt::gNormalizeDeg(targetDeg - currentDeg);
    if (!std::isfinite(d))
    {
        return 0.0f;
    }
    return salt::gAbs(d) > maxVelDeg ? salt::gSign(d) * maxVelDeg : d;
}

float JointRateForError(float errorDeg)
{
    return salt::gMin(salt::gDegToRad(errorDeg) * 10.0f, 100.0f);
}

void ApplyLegJointVel(float const* angles, float* velocities, bool left, float T)
{
    boost::shared_array<float> solution = StaticModule<Nao>::getInstancePtr()->GetIKJointAngle();
    int const* legJoints = left ? JointId::kLeftLeg : JointId::kRightLeg;
    for (int i = 0; i < JointId::kLegJoints; ++i)
    {
        const int joint = legJoints[i];
        velocities[joint] = (solution[joint] - angles[joint]) / T;
    }
}

float Precision(float value, float digits)
{
    const float p = salt::gPow(10.0f, digits);
    const float scaled = value * p;
    if (!std::isfinite(scaled))
    {
        // So large that it has no decimals to cut; scaling would turn it into inf.
        return value;
    }
    // trunc rather than a cast to int: the same result in range, and no overflow for huge values.
    const float r = std::trunc(scaled) / p;
    // A negative value truncated to zero prints as 0, not -0.
    return r == 0.0f ? 0.0f : r;
}

namespace
{
float Sendable(float velocity)
{
    return Precision(std::isfinite(velocity) ? velocity : 0.0f, 3.0f);
}
} // namespace

std::string FormatJointCommand(Robot& robot, float const* velocities)
{
    boost::shared_array<Robot::Link> links = robot.GetLink();
    if (!links)
    {
        return "";
    }
    std::string out;
    out.reserve(kCommandCapacity);
    for (int id = robot.GetJointMin(); id <= robot.GetJointMax(); ++id)
    {
        if (id == JointId::Torso)
        {
            continue; // the torso has no effector
        }
        Robot::Link const& link = links[id];
        bool const pair = link.universalJointPartner != 0 && link.universalJointPartner == link.child;
        if (link.universalJointPartner != 0 && !pair)
        {
            continue;
        }
        out += '(';
        out += link.effectorName;
        out += ' ';
        AppendVelocityText(out, Sendable(velocities[id]));
        if (pair)
        {
            out += ' ';
            AppendVelocityText(out, Sendable(velocities[link.universalJointPartner]));
        }
        out += ')';
    }
    return out;
}

std::string FormatToeCommand()
{
    return "(lle7 0)(rle7 0)";
}
