#include "Action/StepKickEngine.h"

#include <algorithm>
#include <cmath>

#include "Action/JointServo.h"
#include "Action/JointVelocity.h"
#include "Action/MotionCycle.h"
#include "Action/RobotTypeSettings.h"
#include "RobotModel/Nao.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"
#include "salt/Matrix.h"

namespace
{
constexpr float kCycleTime = 0.02f; // s
constexpr float kPi = 3.14159265f;
// 1/s, the pull of each joint back onto the plan, and the cycles by which the measured angles show it.
constexpr float kJointGain = 20.0f;
constexpr int kJointLatency = 2;
// s: the crouch closes what is left of the way to it over no less than this.
constexpr float kLeastCrouchClose = 0.06f;
// Share of the step over which the torso moves forward with the support foot: with the torso still over the
// kicking foot the stepping leg cannot reach far, and much farther the weight leaves the standing foot.
constexpr float kStepTorsoShare = 0.3f;
// m, kick frame: how far the support foot may step outward and inward of where it stands, and how far the
// ball may lie beyond what the step and the feet can take before the kick is not tried.
constexpr float kMaxOutward = 0.04f;
constexpr float kMaxInward = 0.03f;
constexpr float kSlack = 0.05f;
// m: the back-swing lies at least this far behind the contact.
constexpr float kLeastRunUp = 0.02f;
constexpr int kFitRounds = 3;
// Of the run up's way, the steps by which the run on past the ball is cut to the leg's reach, and the knee's
// least bend there (rad).
constexpr float kFollowStep = 0.05f;
constexpr float kLeastKneeBend = 0.5f;
// The stroke's time law up to the contact, 1.5 u^2 - 0.5 u^3 of its way at u of its time: from rest to its
// top speed, 1.5 times the mean, with no acceleration left at the contact. Past the ball it runs the mirror
// image.
constexpr float kPeakToMean = 1.5f;
float RunUp(float u)
{
    return 1.5f * u * u - 0.5f * u * u * u;
}
float RunOn(float u)
{
    return 1.0f - RunUp(1.0f - u);
}
// degrees, held through the kick: arms forward keep the weight over the feet.
constexpr float kArms[JointId::kArmJoints] = {-120, -120, 20, -10, -80, 80, -80, 80};
constexpr float kArmLimit = 20.0f;

LogStream& actionLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}

float Smooth(float s)
{
    return s * s * (3.0f - 2.0f * s);
}

salt::Vector3f Lerp(salt::Vector3f const& a, salt::Vector3f const& b, float e)
{
    return a + (b - a) * e;
}

int Cycles(float seconds)
{
    return std::max(1, static_cast<int>(std::lround(seconds / kCycleTime)));
}

salt::Matrix At(salt::Vector3f const& position)
{
    salt::Matrix pose;
    pose.SetPos(position);
    return pose;
}
} // namespace

StepKickEngine::StepKickEngine(KickEngineInterfaces const& engineInterfaces)
    : KickEngine(engineInterfaces), mStage(Crouch), mStageStart(0), mLeft(true), mStageTimes{}, mContact{},
      mStrokeTime(0.0f), mBackAnkleTurn(0.0f), mLandFrom{}, mLandTo{}, mHistory{}, mInit(true),
      mFinished(false)
{
}

KickLimits StepKickEngine::GetLimits() const
{
    return StepKickParameters::ReadLimits(RobotTypeSettings::ownType());
}

bool StepKickEngine::executeParameterized()
{
    if (mInit)
    {
        Init();
        mInit = false;
    }
    if (interfaces.actionRequest.kickRequest.withdraw && mStage < Land)
    {
        Withdraw();
    }
    while (!mFinished && Elapsed() >= Cycles(mStageTimes[mStage]))
    {
        if ((mStage == Crouch && !Plan()) || mStage == Settle)
        {
            mFinished = true;
            break;
        }
        EnterStage(mStage + 1);
    }
    actionLog() << " StepKick Stage" << mStage << std::endl;
    HoldArms();
    if (mStage == Crouch && !mFinished)
    {
        // From whatever the last motion left: the legs close on the crouch by the end of the stage.
        const LegAngles crouch = Solve(mEnds[Crouch]);
        const float left = std::max(kLeastCrouchClose, mStageTimes[Crouch] - Elapsed() * kCycleTime);
        for (int i = 0; i < 2 * JointId::kLegJoints; ++i)
        {
            const int joint = JointId::FirstLeg + i;
            interfaces.velocities[joint] = (crouch[i] - interfaces.angles[joint]) / left;
        }
        mHistory.fill(crouch);
    }
    else
    {
        Follow(std::min(Elapsed() * kCycleTime, mStageTimes[mStage]));
    }
    if (mFinished)
    {
        mInit = true;
        return false;
    }
    return true;
}

void StepKickEngine::Init()
{
    mParams = StepKickParameters::Read(RobotTypeSettings::ownType());
    mStage = Crouch;
    mStageStart = CurrentMotionCycle();
    mFinished = false;
    // The foot is chosen once crouched; until then the left one counts as the kicking foot.
    mLeft = true;
    mEnds[Crouch] = CrouchPose();
    std::fill(mStageTimes, mStageTimes + StageCount, 0.0f);
    mStageTimes[Crouch] = mParams.crouchTime;
    actionLog() << "Kick starts at game time "
                << StaticModule<WorldModel>::getInstance().getFieldInfo().gameTime << std::endl;
}

StepKickEngine::Pose StepKickEngine::CrouchPose() const
{
    const float h = StaticModule<Nao>::getInstancePtr()->HalfHipWidth();
    const float side = mLeft ? -1.0f : 1.0f;
    return {{0.0f, 0.0f, mParams.height}, {-side * h, 0.0f, 0.0f}, {side * h, 0.0f, 0.0f}};
}

bool StepKickEngine::Plan()
{
    const salt::Vector3f ball = StaticModule<WorldModel>::getInstance().getBall().GetBallLocalPos();
    // Agent frame (x forward, y left) to the kick frame (x right, y forward); the torso stands over the
    // middle.
    const float ballX = -ball.y();
    const float ballY = ball.x();
    const int mode = interfaces.actionRequest.kickRequest.kickMode;
    // A request that names no foot kicks with the one on the ball's side.
    mLeft = mode == KickRequest::LeftFootKick || (mode != KickRequest::RightFootKick && ballX < 0.0f);
    const float side = mLeft ? -1.0f : 1.0f; // kick frame x of the kicking foot's side
    const float h = StaticModule<Nao>::getInstancePtr()->HalfHipWidth();
    mEnds[Crouch] = CrouchPose();
    // Lateral values below count toward the kicking foot's side.
    const float inward = side * ballX - mParams.footGap; // where the support foot would stand
    const float ahead = ballY - mParams.ballAhead;
    if (!std::isfinite(inward) || !std::isfinite(ahead) || ahead > mParams.maxStep + kSlack ||
        ahead < -kSlack || inward < -h - kMaxOutward - kSlack || inward > -h + kMaxInward + kSlack)
    {
        actionLog() << "Kick ends: the ball is out of reach" << std::endl;
        return false;
    }
    const float supportSide = std::clamp(inward, -h - kMaxOutward, -h + kMaxInward);
    const float stepY = std::clamp(ahead, 0.0f, mParams.maxStep);
    const float line = supportSide + mParams.footGap; // the kicking foot's line through the ball
    auto at = [side](float lateral, float y, float z) { return salt::Vector3f(side * lateral, y, z); };
    const float H = mParams.height;
    const float sway = mParams.sway;

    Pose pose = mEnds[Crouch];
    pose.torso = at(h - sway, 0.0f, H);
    mEnds[Shift] = pose;
    pose.support = at(supportSide, stepY, 0.0f);
    pose.torso = at(h - sway, kStepTorsoShare * stepY, H);
    mEnds[Step] = pose;
    pose.torso = at(supportSide + sway, stepY + mParams.torsoLead, H);
    mEnds[Transfer] = pose;
    const float contactY = ballY - mParams.contactBack;
    pose.kicking = at(line, std::min(stepY - mParams.backSwing, contactY - kLeastRunUp), mParams.liftHeight);
    // Risen over the support leg once the kicking foot is off the ground (before, that leg could not reach
    // it), so that the kicking leg is near straight at the contact.
    pose.torso.z() = mParams.kickHeight;
    mEnds[DrawBack] = pose;
    pose.kicking = at(line, contactY, mParams.strikeHeight);
    mEnds[Stroke] = pose;
    pose.kicking = at(supportSide + 2.0f * h, stepY, 0.0f);
    mEnds[Land] = pose;
    pose.torso = at(supportSide + h, stepY, H);
    mEnds[Settle] = pose;

    mStageTimes[Shift] = mParams.shiftTime;
    mStageTimes[Step] = mParams.stepTime;
    mStageTimes[Transfer] = mParams.transferTime;
    mStageTimes[DrawBack] = mParams.drawBackTime;
    mStageTimes[Land] = mParams.landTime;
    mStageTimes[Settle] = mParams.settleTime;
    PlanStroke();
    actionLog() << "StepKick plan: " << (mLeft ? "left" : "right") << " foot, step " << stepY
                << " m, contact " << mEnds[Stroke].kicking << ", stroke " << mStrokeTime << " s" << std::endl;
    return true;
}

void StepKickEngine::PlanStroke()
{
    const LegAngles back = Solve(mEnds[DrawBack]);
    mContact = Solve(mEnds[Stroke]);
    // The foot points down at the top of the back-swing, its ankle already as at the contact, and keeps that
    // ankle through the stroke: a flat foot would have the ankle turn faster than the knee and hip.
    const int ankle = KickingAnkle();
    mBackAnkleTurn = mContact[ankle] - back[ankle];
    // The stroke runs on past the ball no farther than the kicking leg reaches bent: at its full length the
    // leg's solution jumps.
    const int knee = (mLeft ? JointId::LeftKnee : JointId::RightKnee) - JointId::FirstLeg;
    mFollowShare = mParams.followShare;
    Pose reach = mEnds[Stroke];
    for (float share = kFollowStep; share <= mParams.followShare; share += kFollowStep)
    {
        reach.kicking = PathPoint(share);
        if (Solve(reach)[knee] > -kLeastKneeBend)
        {
            mFollowShare = std::max(kFollowStep, share - kFollowStep);
            break;
        }
    }
    // The foot's path is fixed; the time to the contact is stretched until no joint need turn faster than its
    // share of the speed cap on the way there, the rates scaling with its inverse.
    const int type = RobotTypeSettings::ownType();
    const int stage = mStage;
    mStage = Stroke;
    mStrokeTime = mParams.strokeTime;
    for (int round = 0; round < kFitRounds; ++round)
    {
        mStageTimes[Stroke] = mStrokeTime * (1.0f + mFollowShare);
        float worst = 0.0f; // of the allowed speed
        LegAngles previous = PlannedAngles(0.0f);
        // Up to the contact: past it the leg straightens and its joints run at their caps anyway.
        for (int cycle = 1; cycle <= Cycles(mStrokeTime); ++cycle)
        {
            const LegAngles angles = PlannedAngles(std::min(cycle * kCycleTime, mStrokeTime));
            for (int i = 0; i < 2 * JointId::kLegJoints; ++i)
            {
                const float cap = mParams.speedShare * JointServo::MaxSpeed(type, JointId::FirstLeg + i);
                worst = std::max(worst, std::fabs(angles[i] - previous[i]) / kCycleTime / cap);
            }
            previous = angles;
        }
        if (worst <= 1.0f)
        {
            break;
        }
        mStrokeTime *= worst;
    }
    mStageTimes[Stroke] = mStrokeTime * (1.0f + mFollowShare);
    mStage = stage;
}

salt::Vector3f StepKickEngine::StrokeFoot(float t) const
{
    // Along the kicking foot's line, from rest to its top speed at the contact, then on past the ball for the
    // mirror image of the run up, shortened by the follow share; lowest at the contact, as high as the
    // back-swing either side of it.
    salt::Vector3f const& back = mEnds[DrawBack].kicking;
    salt::Vector3f const& contact = mEnds[Stroke].kicking;
    const float way = contact.y() - back.y();
    const float follow = mStrokeTime * mParams.followShare;
    const float y = t < mStrokeTime ? back.y() + way * RunUp(t / mStrokeTime)
                                    : contact.y() + way * mParams.followShare *
                                                        RunOn(std::min(1.0f, (t - mStrokeTime) / follow));
    return PathPoint((y - contact.y()) / way);
}

salt::Vector3f StepKickEngine::PathPoint(float share) const
{
    salt::Vector3f const& back = mEnds[DrawBack].kicking;
    salt::Vector3f const& contact = mEnds[Stroke].kicking;
    return salt::Vector3f(contact.x(), contact.y() + (contact.y() - back.y()) * share,
                          contact.z() + (back.z() - contact.z()) * share * share);
}
void StepKickEngine::EnterStage(int stage)
{
    if (stage == Land)
    {
        mLandFrom = PlannedAngles(mStageTimes[Stroke]);
        mLandTo = Solve(mEnds[Land]);
    }
    mStage = stage;
    mStageStart = CurrentMotionCycle();
}

StepKickEngine::Pose StepKickEngine::PoseAt(float t) const
{
    if (mStage == Crouch)
    {
        return mEnds[Crouch];
    }
    Pose const& from = mEnds[mStage - 1];
    Pose const& to = mEnds[mStage];
    const float s = std::clamp(t / mStageTimes[mStage], 0.0f, 1.0f);
    const float e = Smooth(s);
    Pose pose{Lerp(from.torso, to.torso, e), Lerp(from.support, to.support, e),
              Lerp(from.kicking, to.kicking, e)};
    if (mStage == Step)
    {
        pose.support.z() += mParams.stepHeight * std::sin(kPi * s);
    }
    if (mStage == DrawBack)
    {
        // Off the ground first, then back.
        pose.kicking.z() = from.kicking.z() + (to.kicking.z() - from.kicking.z()) * std::sin(0.5f * kPi * s);
    }
    return pose;
}

StepKickEngine::LegAngles StepKickEngine::PlannedAngles(float t) const
{
    if (mStage == Stroke)
    {
        Pose pose = mEnds[Stroke];
        pose.kicking = StrokeFoot(t);
        LegAngles angles = Solve(pose);
        angles[KickingAnkle()] = mContact[KickingAnkle()];
        return angles;
    }
    if (mStage == Land)
    {
        const float e = Smooth(std::clamp(t / mStageTimes[Land], 0.0f, 1.0f));
        LegAngles angles;
        for (int i = 0; i < 2 * JointId::kLegJoints; ++i)
        {
            angles[i] = mLandFrom[i] + (mLandTo[i] - mLandFrom[i]) * e;
        }
        return angles;
    }
    LegAngles angles = Solve(PoseAt(t));
    if (mStage == DrawBack)
    {
        angles[KickingAnkle()] += mBackAnkleTurn * Smooth(std::clamp(t / mStageTimes[DrawBack], 0.0f, 1.0f));
    }
    return angles;
}

int StepKickEngine::KickingAnkle() const
{
    return (mLeft ? JointId::LeftAnklePitch : JointId::RightAnklePitch) - JointId::FirstLeg;
}

StepKickEngine::LegAngles StepKickEngine::Solve(Pose const& pose) const
{
    Nao* nao = StaticModule<Nao>::getInstancePtr();
    const salt::Matrix kicking = At(pose.kicking);
    const salt::Matrix support = At(pose.support);
    nao->IK_ownLegs(At(pose.torso), mLeft ? kicking : support, mLeft ? support : kicking);
    boost::shared_array<float> solution = nao->GetIKJointAngle();
    LegAngles angles;
    for (int i = 0; i < 2 * JointId::kLegJoints; ++i)
    {
        angles[i] = solution[JointId::FirstLeg + i];
    }
    return angles;
}

void StepKickEngine::Follow(float t)
{
    // The planned rate fed forward, and a pull toward the plan as the joints should show it now.
    const LegAngles now = PlannedAngles(t);
    const LegAngles next = PlannedAngles(std::min(t + kCycleTime, mStageTimes[mStage]));
    LegAngles const& expected = mHistory[kJointLatency - 1];
    const int type = RobotTypeSettings::ownType();
    for (int i = 0; i < 2 * JointId::kLegJoints; ++i)
    {
        const int joint = JointId::FirstLeg + i;
        interfaces.velocities[joint] =
            JointServo::Rate((next[i] - now[i]) / kCycleTime, expected[i], interfaces.angles[joint],
                             kJointGain, JointServo::MaxSpeed(type, joint));
    }
    for (std::size_t k = mHistory.size() - 1; k > 0; --k)
    {
        mHistory[k] = mHistory[k - 1];
    }
    mHistory[0] = now;
}

void StepKickEngine::Withdraw()
{
    if (mStage == Crouch)
    {
        mFinished = true;
        return;
    }
    actionLog() << "Kick withdraws: the ball was touched" << std::endl;
    // Both feet down where they are planned now, the kicking one beside the support foot, away from the ball.
    const float t = std::min(Elapsed() * kCycleTime, mStageTimes[mStage]);
    const LegAngles from = PlannedAngles(t);
    Pose land = mEnds[mStage >= DrawBack ? Transfer : mStage];
    if (mStage < DrawBack)
    {
        land = PoseAt(t);
    }
    const float side = mLeft ? -1.0f : 1.0f;
    const float h = StaticModule<Nao>::getInstancePtr()->HalfHipWidth();
    land.support.z() = 0.0f;
    land.kicking = land.support + salt::Vector3f(side * 2.0f * h, 0.0f, 0.0f);
    land.torso = salt::Vector3f(land.support.x() + side * mParams.sway, land.support.y(), land.torso.z());
    mEnds[Land] = land;
    land.torso = salt::Vector3f(land.support.x() + side * h, land.support.y(), mParams.height);
    mEnds[Settle] = land;
    mStageTimes[Land] = mParams.landTime;
    mStageTimes[Settle] = mParams.settleTime;
    mStage = Land;
    mStageStart = CurrentMotionCycle();
    mLandFrom = from;
    mLandTo = Solve(mEnds[Land]);
}

void StepKickEngine::HoldArms()
{
    for (int i = 0; i < JointId::kArmJoints; ++i)
    {
        CalculateJointVel(interfaces.angles.get(), interfaces.velocities.get(), JointId::FirstArm + i,
                          kArms[i], kArmLimit);
    }
}

int StepKickEngine::Elapsed() const
{
    return CurrentMotionCycle() - mStageStart;
}
