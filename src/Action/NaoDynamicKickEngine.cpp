#include "Action/NaoDynamicKickEngine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iostream>

#include "Action/JointVelocity.h"
#include "Action/MotionCycle.h"
#include "Action/RobotTypeSettings.h"
#include "RobotModel/JointId.h"
#include "RobotModel/Nao.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"
#include "salt/Vector2f.h"
#include "salt/gmath.h"

// What sets the four kicks apart besides their spline values; the right kick differs further in its foot.
struct NaoDynamicKickEngine::Variant
{
    char const* name;
    int crouchCycles;     // the crouch ends once more cycles than this have passed
    bool viaPose;         // the crouch passes through the pose phase on its way to planning
    float crouchTime;     // s, leg velocity divisor of the crouch
    bool endsWithEndPose; // the call that ends the swing plays the end pose
};

namespace
{
// The pass's pose phase length in cycles beyond its first, the knot from which the foot draws back, and the
// knot after which the kicking leg snaps through and the support leg stiffens.
constexpr int kPoseCycles = 19;
constexpr int kDrawBackKnot = 2;
constexpr int kLateSwingKnot = 3;
constexpr float kCycleTime = 0.02f; // s
constexpr float kEndPoseTime = 0.05f;
constexpr float kSwingTime = 0.1f;
// m, the swing's torso height on the standard robot, for which the end pose was laid out.
constexpr float kEndPoseTorsoHeight = 0.366f;
// A withdrawn kick's return to the crouch: its length in cycles and its leg velocity divisor.
constexpr int kWithdrawCycles = 10;
constexpr float kWithdrawTime = 0.05f; // s
// The speed factor of the swing; the last knot is 1 / (0.1 k + 0.9).
constexpr float kSpeedFactor = 1.0f;
// m, kick frame x (right): where beside the right foot the pass's own foot path meets the ball best (the
// type tells how far ahead), how far the path follows a ball beside that place, and the knot where the
// stroke begins: the foot draws back, then swings through.
constexpr float kPassBallX = -0.1f;
constexpr float kPassShift = 0.08f; // m
constexpr int kFirstStrokeKnot = 3;
// m, kick frame y: how far, at most, the foot path draws back for a nearer ball.
constexpr float kPassNearShift = 0.05f;
// m, kick frame x: the least distance from the support foot, at the origin, to the kicking foot of a path
// that follows the ball. A ball before the torso puts that path within 0.04 m of the support foot, where the
// swinging leg meets the other one: the simulator freezes both legs for a second, and the robot falls.
constexpr float kMinFootGap = 0.09f;
// m, kick frame y: how far the torso of a kick may lead the support foot, and trail it (as far as the pass's
// torso does). The kick leans the torso by the ball's distance from the head beyond 0.16 m; the support leg
// is already straight, so a lean beyond a few centimetres cannot be reached, and the robot tips over. A ball
// seen far off at the plan (the robot already tipping) asks for metres.
constexpr float kMaxTorsoLead = 0.02f;
constexpr float kMaxTorsoTrail = 0.025f;
// degrees, the torso's pitch back at the end of the swing. Leaning back 9 degrees there, the kick-off taker
// stood leaning back once its foot was down and fell backwards as it walked off (1 of 10 kick-offs on the
// real server), and 6 of those 10 passes went only 1.5 to 1.7 m; upright, none of 14 fell, 11 went 4 to 5 m.
constexpr float kEndTorsoPitch = 0.0f;

LogStream& actionLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}

// Agent frame (x forward, y left) to the kick frame (x right, y forward).
salt::Vector3f ToKickFrame(salt::Vector3f const& v)
{
    return salt::Vector3f(-v.y(), v.x(), 0.0f);
}

salt::Matrix Translation(float x, float y, float z)
{
    salt::Matrix pose;
    pose.SetPos(salt::Vector3f(x, y, z));
    return pose;
}
} // namespace

const float NaoDynamicKickEngine::Knots[KnotCount] = {0.0f, 0.3f,  0.6f,
                                                      0.8f, 0.88f, 1.0f / (0.1f * kSpeedFactor + 0.9f)};

KickLimits NaoDynamicKickEngine::GetLimits() const
{
    return DynamicKickParameters::ReadLimits(RobotTypeSettings::ownType());
}

int NaoDynamicKickEngine::PlanCycles() const
{
    return static_cast<int>(std::lround(mParams.planTime / kCycleTime));
}

float NaoDynamicKickEngine::KnotTime(int k) const
{
    // The knots up to the draw back spread over the shift, the others over the rest of the swing, each part
    // keeping the shares of Knots.
    const float drawBack = Knots[kDrawBackKnot];
    if (k <= kDrawBackKnot)
    {
        return Knots[k] / drawBack * mParams.shiftTime;
    }
    const float stroke = (Knots[k] - drawBack) / (Knots[KnotCount - 1] - drawBack);
    return mParams.shiftTime + stroke * (mParams.swingTime - mParams.shiftTime);
}

int NaoDynamicKickEngine::SwingCycles() const
{
    return static_cast<int>(std::lround(mParams.swingTime / kCycleTime));
}

int NaoDynamicKickEngine::HoldCycles() const
{
    return static_cast<int>(std::lround(mParams.holdTime / kCycleTime));
}

int NaoDynamicKickEngine::RecoverCycles() const
{
    return static_cast<int>(std::lround(mParams.recoverTime / kCycleTime));
}

NaoDynamicKickEngine::NaoDynamicKickEngine(KickEngineInterfaces const& engineInterfaces)
    : KickEngine(engineInterfaces), mPhase(Crouch), mKickMode(NoKick), mPhaseStartCycle(0),
      mSplinesReady(false), mInit(true), mFinished(false)
{
}

bool NaoDynamicKickEngine::executeParameterized()
{
    if (mInit)
    {
        Init();
        mInit = false;
    }
    if (interfaces.actionRequest.kickRequest.withdraw && mPhase != Withdraw)
    {
        actionLog() << "Kick withdraws: the ball was touched" << std::endl;
        mPhase = Withdraw;
        mPhaseStartCycle = CurrentMotionCycle();
    }
    Transition();
    actionLog() << " " << CurrentVariant().name << " Phase" << mPhase << std::endl;
    switch (mPhase)
    {
    case Crouch:
        crouch();
        break;
    case Plan:
        plan();
        break;
    case Swing:
        swing();
        break;
    case EndPose:
        if (CurrentVariant().endsWithEndPose)
        {
            endPose();
        }
        break;
    case Withdraw:
        withdraw();
        break;
    case Recover:
        recover();
        break;
    default:
        // The pose phase plays nothing: the pass leaves it in the call that enters it.
        break;
    }
    if (mFinished)
    {
        mInit = true;
        return false;
    }
    return true;
}

void NaoDynamicKickEngine::Init()
{
    mPhase = Crouch;
    mPhaseStartCycle = CurrentMotionCycle();
    mSplinesReady = false;
    mFinished = false;
    // The start-up check has read every type's values: this read does not fail.
    mParams = DynamicKickParameters::Read(RobotTypeSettings::ownType());
    actionLog() << "Kick starts at game time "
                << StaticModule<WorldModel>::getInstance().getFieldInfo().gameTime << std::endl;
    switch (interfaces.actionRequest.kickRequest.kickMode)
    {
    case 1:
        mKickMode = KickLeft;
        break;
    case 0:
        mKickMode = KickRight;
        break;
    case 2:
        mKickMode = Passing;
        break;
    default:
        mKickMode = PassingQuick;
        break;
    }
}

NaoDynamicKickEngine::Variant const& NaoDynamicKickEngine::CurrentVariant() const
{
    // By KickMode.
    static const Variant variants[] = {
        {"KickLeft", 14, false, 0.15f, false},
        {"KickRight", 14, false, 0.15f, false},
        {"Passing", 19, true, 0.2f, true},
        {"PassingQuick", 9, false, 0.1f, true},
    };
    assert(mKickMode >= KickLeft && mKickMode <= PassingQuick);
    return variants[mKickMode];
}

void NaoDynamicKickEngine::Transition()
{
    Variant const& variant = CurrentVariant();
    const int now = CurrentMotionCycle();
    actionLog() << variant.name << ": " << now << "  " << mPhaseStartCycle << std::endl;
    // Every test compares the same elapsed time, so a long pause can pass several phases at once.
    const int elapsed = Elapsed();
    if (mPhase == Crouch && elapsed > variant.crouchCycles)
    {
        mPhase = variant.viaPose ? Pose : Plan;
        mPhaseStartCycle = now;
    }
    if (mPhase == Pose && elapsed > kPoseCycles)
    {
        mPhase = Plan;
        mPhaseStartCycle = now;
    }
    // The plan and the swing count from their own start: entered in this call, they run at least once.
    if (mPhase == Plan && Elapsed() > PlanCycles())
    {
        mPhase = Swing;
        mPhaseStartCycle = now;
    }
    if (mPhase == Swing && Elapsed() > SwingCycles())
    {
        mPhaseStartCycle = now;
        if (mSplinesReady && HoldCycles() + RecoverCycles() > 0)
        {
            mPhase = Recover;
        }
        else
        {
            mPhase = EndPose;
            mFinished = true;
        }
    }
    if (mPhase == Recover && Elapsed() >= HoldCycles() + RecoverCycles())
    {
        mFinished = true;
    }
    if (mPhase == Withdraw && elapsed >= kWithdrawCycles)
    {
        mFinished = true;
    }
}

void NaoDynamicKickEngine::crouch()
{
    mFinished = false;
    if (mKickMode != KickRight)
    {
        std::cout << "Kick1" << std::endl;
    }
    SolveCrouch();
    ApplyJVel(true, CurrentVariant().crouchTime);
    ApplyJVel(false, CurrentVariant().crouchTime);
}

void NaoDynamicKickEngine::plan()
{
    ArmPose(1.0f);
    if (mKickMode == KickRight)
    {
        // The right kick shifts onto its left leg while it waits; the others hold the crouch.
        static const float legs[2 * JointId::kLegJoints][2] = {{0, 2}, {0, 2}, {-19, 2}, {-10, 2},
                                                               {5, 6}, {6, 4}, {-9, 5},  {-10, 4},
                                                               {5, 5}, {6, 4}, {10, 3},  {10, 2}};
        for (int i = 0; i < 2 * JointId::kLegJoints; ++i)
        {
            CalculateVel(JointId::FirstLeg + i, legs[i][0], legs[i][1]);
        }
    }
    if (Elapsed() >= PlanCycles())
    {
        mSplinesReady = BuildSplines();
        if (!mSplinesReady)
        {
            mFinished = true;
        }
    }
}

bool NaoDynamicKickEngine::BuildSplines()
{
    WorldModel& world = StaticModule<WorldModel>::getInstance();
    Self& self = world.getSelf();
    const salt::Vector3f ball = world.getBall().GetBallLocalPos();
    const salt::Vector3f B = ToKickFrame(ball);
    const salt::Vector3f BH = ToKickFrame(ball - self.GetHeadLocalPosition());
    const salt::Vector3f BR = ToKickFrame(ball - self.GetRightFootLocalPosition());
    if (mKickMode != KickRight)
    {
        actionLog() << "BallLocalPostoRightFoot: " << BR << std::endl;
    }
    if (mKickMode == Passing && BR.y() > KickLimits::kPassReach)
    {
        actionLog() << "Kick ends: the ball is out of reach" << std::endl;
        return false;
    }
    const float a = interfaces.actionRequest.kickRequest.kickAngle; // degrees
    // The kick angle shortens the lateral reach of the foot path.
    const float s = 1.0f - a / 30.0f;
    // The right kick is the mirror image: its foot swings in from the right and the torso leans the other
    // way.
    const float side = mKickMode == KickRight ? -1.0f : 1.0f;
    const bool pass = mKickMode == Passing || mKickMode == PassingQuick;
    // m, how far the kicking foot stays beside the ball at the knots after the first.
    const float reach[KnotCount - 1] = {0.035f, 0.03025f, mKickMode == PassingQuick ? 0.02f : 0.025f, 0.015f,
                                        -0.015f};
    const float torsoY = pass ? -0.025f : std::clamp(BH.y() - 0.16f, -kMaxTorsoTrail, kMaxTorsoLead);

    const float h = mParams.torsoHeight;
    const float lift = mParams.liftHeight;
    float values[SplineCount][KnotCount] = {
        {-0.007f, -0.007f, -0.003f, -0.0032f, -0.0031f, -0.0065f},
        {torsoY, torsoY, -0.0222f, -0.0216f, -0.0275f, 0.0f},
        {h, h, h, h, h, h},
        {0.0f, 0.0f, 0.0f, 1.2f, -1.8f, kEndTorsoPitch},
        {0.0f, 0.0f, 0.0f, 3.1f * side, 4.0f * side, 3.0f * side},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {-0.11f * side},
        {0.0072f, 0.0072f, 0.0079f, -mParams.backSwing, 0.0f, mParams.followThrough},
        {0.0082f, 0.02f, 0.04f, lift, mParams.strikeHeight, mParams.followHeight},
        {0.0f, 0.0f, -7.0f, -12.0f, 7.0f, 12.0f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, 0.0f, 0.0f, side * a / 3.0f, side * a},
    };
    for (int k = 1; k < KnotCount; ++k)
    {
        const float besideBall = B.x() - side * reach[k - 1] * s;
        values[FootX][k] =
            mKickMode == KickRight ? std::max(besideBall, kMinFootGap) : std::min(besideBall, -kMinFootGap);
    }
    if (mKickMode == KickLeft)
    {
        const float torsoX[KnotCount] = {-0.006f, -0.006f, -0.001f, -0.0012f, -0.0011f, -0.0055f};
        std::copy(torsoX, torsoX + KnotCount, values[TorsoX]);
    }
    if (mKickMode == Passing)
    {
        // The pass sweeps the foot through on a fixed path, laid out for a ball at the type's place; a ball
        // elsewhere (the beam alone scatters the kick-off taker by 0.05 m) shifts it, or the foot would
        // glance off the ball or reach it only at the end of the stroke and rest against it: at a set play, a
        // second touch.
        const float footX[KnotCount] = {-0.11f, -0.11f, -0.1075f, -0.1f, -0.08f, -0.05f};
        const float shiftX = std::clamp(BR.x() - kPassBallX, -kPassShift, kPassShift);
        const float ahead = BR.y() - mParams.passBall; // m, of the ball's place on the path
        // A farther ball, within KickLimits::kPassReach, moves the stroke forward, the torso with it.
        const float shiftY = std::max(ahead, 0.0f);
        // A nearer ball draws the whole foot path back, from the first knot on: unshifted, the foot's slow
        // lift before the stroke pushed it (at kick-offs on the real server the ball came to rest 0.03 to
        // 0.10 m from its spot, at the taker's feet). The torso, which already trails the support foot,
        // stays.
        const float drawBack = std::clamp(ahead, -kPassNearShift, 0.0f);
        // A ball farther in moves the path no nearer the support foot than the path's own end, 0.05 m from
        // it: nearer, the legs met at the end of the stroke (11 of 15 passes of one match on the real
        // server).
        for (int k = 0; k < KnotCount; ++k)
        {
            values[FootX][k] = std::min(footX[k] + (k > 0 ? shiftX : 0.0f), footX[KnotCount - 1]);
        }
        // The laid-out stroke swings in toward the support foot, and the foot lags its path: on the real
        // server it met the ball at the path's end, 0.04 to 0.05 m inside the ball's centre, with its edge,
        // and a ball farther ahead it ran past. The type's share moves the stroke onto the ball's line.
        const float ballX = std::min(kPassBallX + shiftX, footX[KnotCount - 1]);
        for (int k = kFirstStrokeKnot; k < KnotCount; ++k)
        {
            values[FootX][k] += mParams.ballLine * (ballX - values[FootX][k]);
        }
        for (int k = 1; k < KnotCount; ++k)
        {
            values[FootY][k] += drawBack;
        }
        for (int k = kFirstStrokeKnot; k < KnotCount; ++k)
        {
            values[FootY][k] += shiftY;
            values[TorsoY][k] += shiftY + mParams.passLead;
        }
    }
    if (mKickMode == PassingQuick)
    {
        const float footY[KnotCount] = {-0.14f, -0.14f, -0.15f, -0.18f, -0.135f, 0.06f};
        for (int k = 0; k < KnotCount; ++k)
        {
            values[FootY][k] = BR.y() + footY[k];
        }
    }
    for (int k = 0; k < KnotCount; ++k)
    {
        // Positive toward the kicking foot, which lies on the -side of the support foot.
        values[TorsoX][k] -= side * mParams.torsoSide;
    }
    float knots[KnotCount];
    for (int k = 0; k < KnotCount; ++k)
    {
        knots[k] = KnotTime(k);
    }
    for (int i = 0; i < SplineCount; ++i)
    {
        mSplines[i].SetBreakPoints(knots, values[i], KnotCount, 0.0f, 0.0f);
        if (!mSplines[i].General())
        {
            actionLog() << "Kick ends: splines not computed" << std::endl;
            return false;
        }
    }
    return true;
}

void NaoDynamicKickEngine::swing()
{
    if (!mSplinesReady)
    {
        // No plan of this kick to follow: stay in the crouch rather than swing along stale splines.
        actionLog() << "Kick ends: splines not computed" << std::endl;
        mFinished = true;
        return;
    }
    ArmPose(30.0f);
    const int elapsed = Elapsed();
    const float t = static_cast<float>(elapsed) * kCycleTime;
    const salt::Matrix torso = PoseAt(TorsoX, t);
    const salt::Matrix foot = PoseAt(FootX, t);
    const salt::Matrix support;
    const bool left = mKickMode != KickRight;
    StaticModule<Nao>::getInstancePtr()->IK_ownLegs(torso, left ? foot : support, left ? support : foot);
    const bool late = elapsed >= std::lround(KnotTime(kLateSwingKnot) / kCycleTime);
    ApplyJVel(left, late ? mParams.strikeTime : kSwingTime);
    ApplyJVel(!left, late ? mParams.supportTime : kSwingTime);
}

void NaoDynamicKickEngine::endPose()
{
    static const salt::Matrix torso(0.998597f, -0.00345847f, 0.0528305f, -0.0207504f, 0.00259652f, 0.999863f,
                                    0.0163753f, 0.0024535f, -0.0528799f, -0.0162151f, 0.998469f, 0.331f, 0.0f,
                                    0.0f, 0.0f, 0.0f);
    static const salt::Matrix leftFoot(0.998316f, -0.0273728f, 0.0511464f, -0.125051f, 0.0207842f, 0.991917f,
                                       0.125177f, 0.0167485f, -0.0541594f, -0.123903f, 0.990815f,
                                       -0.00254771f, 0.0f, 0.0f, 0.0f, 0.0f);
    static const salt::Matrix rightFoot(1.0f, 1.04145e-09f, 2.70066e-08f, -0.0175075f, 1.18175e-09f, 1.0f,
                                        7.32791e-09f, 0.024634f, 1.0293e-08f, 8.89331e-10f, 1.0f, -0.0355508f,
                                        0.0f, 0.0f, 0.0f, 0.0f);
    salt::Matrix raised = torso;
    raised.SetPos(torso.Pos() + salt::Vector3f(0.0f, 0.0f, mParams.torsoHeight - kEndPoseTorsoHeight));
    StaticModule<Nao>::getInstancePtr()->IK_ownLegs(raised, leftFoot, rightFoot);
    ApplyJVel(true, kEndPoseTime);
    ApplyJVel(false, kEndPoseTime);
}

void NaoDynamicKickEngine::recover()
{
    // The stroke ends with the kicking foot up and ahead, swinging; handed over so to the next motion, a
    // long-legged robot pitched forward over its support foot and fell on its face within a second. The
    // kicking foot comes down instead, as far ahead as the type's share of the stroke's reach, the torso over
    // the middle of the feet, along a smooth ramp from where the swing ended.
    ArmPose(30.0f);
    const bool left = mKickMode != KickRight;
    const float side = left ? 1.0f : -1.0f;
    const float hip = StaticModule<Nao>::getInstancePtr()->HalfHipWidth();                       // m
    const float ahead = mParams.recoverReach * mSplines[FootY].GetYGivenX(mParams.swingTime, 0); // m
    // Seen from the support foot at the origin of the kick frame, torso then kicking foot; with no reach,
    // the crouch.
    float planted[SplineCount] = {};
    planted[TorsoX] = -side * hip;
    planted[TorsoY] = 0.5f * ahead;
    planted[TorsoZ] = mParams.crouchHeight;
    planted[FootX] = -2.0f * side * hip;
    planted[FootY] = ahead;
    // The stroke's end is held first: the foot lags its path and reaches the ball only as the swing ends.
    const int ramped = Elapsed() + 1 - HoldCycles();
    const float u = ramped <= 0 || RecoverCycles() == 0
                        ? 0.0f
                        : std::min(static_cast<float>(ramped) / static_cast<float>(RecoverCycles()), 1.0f);
    const float ramp = u * u * (3.0f - 2.0f * u);
    float values[SplineCount];
    for (int i = 0; i < SplineCount; ++i)
    {
        const float end = mSplines[i].GetYGivenX(mParams.swingTime, 0);
        values[i] = end + (planted[i] - end) * ramp;
    }
    const salt::Matrix torso = PoseOf(values + TorsoX);
    const salt::Matrix foot = PoseOf(values + FootX);
    const salt::Matrix support;
    StaticModule<Nao>::getInstancePtr()->IK_ownLegs(torso, left ? foot : support, left ? support : foot);
    // As stiff as at the end of the stroke: the foot often still drives the ball then.
    ApplyJVel(left, mParams.strikeTime);
    ApplyJVel(!left, mParams.supportTime);
}

void NaoDynamicKickEngine::SolveCrouch()
{
    Nao* nao = StaticModule<Nao>::getInstancePtr();
    const float hip = nao->HalfHipWidth(); // m
    nao->IK_ownLegs(salt::Matrix(), Translation(-hip, 0.0f, -mParams.crouchHeight),
                    Translation(hip, 0.0f, -mParams.crouchHeight));
}

void NaoDynamicKickEngine::withdraw()
{
    // Back to the crouch both legs began the kick from, fast: the kicking foot leaves the ball.
    SolveCrouch();
    ApplyJVel(true, kWithdrawTime);
    ApplyJVel(false, kWithdrawTime);
}

void NaoDynamicKickEngine::ArmPose(float limit)
{
    static const float arms[JointId::kArmJoints] = {-120, -120, 20, -10, -80, 80, -80, 80};
    for (int i = 0; i < JointId::kArmJoints; ++i)
    {
        CalculateVel(JointId::FirstArm + i, arms[i], limit);
    }
}

salt::Matrix NaoDynamicKickEngine::PoseAt(int firstSpline, float t) const
{
    float values[6];
    for (int i = 0; i < 6; ++i)
    {
        values[i] = mSplines[firstSpline + i].GetYGivenX(t, 0);
    }
    return PoseOf(values);
}

salt::Matrix NaoDynamicKickEngine::PoseOf(float const values[6])
{
    salt::Matrix pose = Translation(values[0], values[1], values[2]);
    pose.RotateX(salt::gDegToRad(values[3]));
    pose.RotateY(salt::gDegToRad(values[4]));
    pose.RotateZ(salt::gDegToRad(values[5]));
    return pose;
}

void NaoDynamicKickEngine::ApplyJVel(bool left, float T)
{
    ApplyLegJointVel(interfaces.angles.get(), interfaces.velocities.get(), left, T);
}

void NaoDynamicKickEngine::CalculateVel(int joint, float target, float limit)
{
    CalculateJointVel(interfaces.angles.get(), interfaces.velocities.get(), joint, target, limit);
}

int NaoDynamicKickEngine::Elapsed() const
{
    return CurrentMotionCycle() - mPhaseStartCycle;
}
