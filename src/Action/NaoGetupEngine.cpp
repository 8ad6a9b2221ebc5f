#include "Action/NaoGetupEngine.h"

#include <cmath>

#include "Action/JointVelocity.h"
#include "Action/MotionCycle.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

namespace
{
constexpr double kPi = 3.141592653589793;
// The last pose off the belly ends no earlier than this.
constexpr int kLeastRiseCycles = 15;
// The last pose off the belly eases its joints in and may stop short of the knee angle that ends it; then it
// ends after this many cycles rather than at the pose limit, 3.4 s later.
constexpr int kRiseCycles = 60;

using Cell = NaoGetupEngine::PoseJoint;

// Pose cells: L target/limit by the logged clamp rule, C target/limit by the plain one, S a sine profile
// from one angle to another.
constexpr Cell L(float target, float limit)
{
    return {NaoGetupEngine::Logged, target, limit};
}
constexpr Cell C(float target, float limit)
{
    return {NaoGetupEngine::Plain, target, limit};
}
constexpr Cell S(float from, float to)
{
    return {NaoGetupEngine::Sine, from, to};
}

// Off the belly, one column per phase 0..6; rows joints 4..23. Phases 2 and 4 are passed over.
constexpr Cell kBelly[JointId::kLimbJoints][7] = {
    {L(-120, 40), L(-56, 40), L(0, 40), L(-14, 40), L(-37, 40), L(0, 40), S(0, -90)},          // laj1
    {L(-120, 40), L(-50, 40), L(0, 40), L(-21, 40), L(-37, 40), L(0, 40), S(0, -90)},          // raj1
    {L(20, 40), L(20, 40), L(20, 40), L(0, 40), L(0, 40), L(25, 40), S(0, 7)},                 // laj2
    {L(-10, 40), L(-10, 40), L(-10, 40), L(-1, 40), L(-1, 40), L(-25, 40), S(0, -7)},          // raj2
    {L(-80, 40), L(-80, 40), L(-71, 40), L(-71, 40), L(-71, 40), L(0, 40), L(-90, 30)},        // laj3
    {L(80, 40), L(80, 40), L(78, 40), L(78, 40), L(78, 40), L(0, 40), L(90, 30)},              // raj3
    {L(-80, 40), L(-80, 40), L(-16, 40), L(0, 40), L(0, 40), L(0, 40), S(0, -35)},             // laj4
    {L(80, 40), L(80, 40), L(12, 40), L(0, 40), L(0, 40), L(0, 40), S(0, 35)},                 // raj4
    {L(0, 40), L(-29, 40), L(-15, 20), L(-70, 40), L(-55, 40), L(-80, 40), S(-80, 0.5f)},      // llj1
    {L(0, 40), L(-29, 40), L(-15, 40), L(-70, 40), L(-55, 40), L(-80, 40), S(-80, 0.5f)},      // rlj1
    {L(0, 40), L(0, 40), L(-2, 40), L(23, 40), L(-25, 40), L(-3, 40), S(3, 0)},                // llj2
    {L(0, 40), L(0, 40), L(0, 40), L(-30, 40), L(-45, 40), L(0, 40), S(0, 0)},                 // rlj2
    {L(39, 40), L(35, 40), L(90, 40), L(90, 40), L(90, 40), L(90, 40), S(90, 20)},             // llj3
    {L(39, 40), L(35, 40), L(86, 40), L(90, 40), L(90, 40), L(90, 40), S(90, 20)},             // rlj3
    {L(-70, 40), L(-25, 40), L(-88, 40), L(-130, 40), L(-120, 40), L(-110, 40), S(-110, -70)}, // llj4
    {L(-70, 40), L(-24, 40), L(-86, 40), L(-130, 40), L(-130, 40), L(-100, 40), S(-100, -70)}, // rlj4
    {L(38, 40), L(60, 40), L(70, 40), L(35, 40), L(18, 40), L(0, 40), S(0, 38)},               // llj5
    {L(38, 40), L(59, 40), L(70, 40), L(34, 40), L(41, 40), L(0, 40), S(0, 38)},               // rlj5
    {L(0, 40), L(-20, 40), L(-12, 40), L(-40, 40), L(7, 40), L(0, 40), S(0, 0)},               // llj6
    {L(0, 40), L(22, 40), L(12, 40), L(45, 40), L(45, 40), L(0, 40), S(0, 0)},                 // rlj6
};

// Off the back, columns phase 0..4, then the side pose. While the legs fold up (phases 0 to 3) the arms are
// held out from the sides, as in phase 5 off the belly: the longer arms of some robot types otherwise meet
// the thighs, and the simulator freezes the joints of a self-collision for a second. For the same reason the
// hips turn the legs out (hip yaw-pitch) only from phase 2 on, once the arms have swung up past them, and
// the arms stand 35 degrees out from the sides as the robot sits up in phase 4, clear of thighs that are
// still turned out.
constexpr int kSideColumn = 5;
constexpr Cell kBack[JointId::kLimbJoints][6] = {
    {L(-120, 40), L(0, 40), L(0, 40), L(0, 40), L(-90, 40), C(-120, 40)},     // laj1
    {L(-120, 40), L(0, 40), L(0, 40), L(0, 40), L(-90, 40), C(-120, 40)},     // raj1
    {L(25, 40), L(25, 40), L(25, 40), L(25, 40), L(35, 40), C(35, 40)},       // laj2
    {L(-25, 40), L(-25, 40), L(-25, 40), L(-25, 40), L(-35, 40), C(-35, 40)}, // raj2
    {C(90, 40), L(0, 40), L(0, 40), L(0, 40), L(-90, 40), C(0, 40)},          // laj3
    {C(-90, 40), L(0, 40), L(0, 40), L(0, 40), L(90, 40), C(0, 40)},          // raj3
    {L(-65, 40), L(0, 40), L(0, 40), L(0, 40), L(-35, 40), C(0, 40)},         // laj4
    {L(61, 40), L(0, 40), L(0, 40), L(0, 40), L(35, 40), C(0, 40)},           // raj4
    {L(0, 40), L(0, 40), L(-95, 40), L(-95, 80), L(1, 40), C(0, 40)},         // llj1
    {L(0, 40), L(0, 40), L(-95, 40), L(-95, 80), L(1, 40), C(0, 40)},         // rlj1
    {L(0, 40), L(-4, 40), L(-4, 40), L(3, 80), L(0, 40), C(0, 40)},           // llj2
    {L(0, 40), L(0, 40), L(-4, 40), L(3, 80), L(0, 40), C(0, 40)},            // rlj2
    {L(0, 40), L(90, 40), L(160, 40), L(160, 80), L(37, 40), C(0, 40)},       // llj3
    {L(0, 40), L(90, 40), L(160, 40), L(160, 80), L(37, 40), C(0, 40)},       // rlj3
    {L(0, 40), L(0, 40), L(-116, 40), L(-110, 80), L(-64, 40), C(0, 40)},     // llj4
    {L(0, 40), L(0, 40), L(-116, 40), L(-100, 80), L(-64, 40), C(0, 40)},     // rlj4
    {L(0, 40), L(-30, 40), L(-30, 40), L(0, 40), L(36, 40), C(0, 40)},        // llj5
    {L(0, 40), L(-30, 40), L(-30, 40), L(0, 40), L(36, 40), C(0, 40)},        // rlj5
    {L(0, 40), L(7, 40), L(-9, 40), L(-9, 40), L(-15, 40), C(0, 40)},         // llj6
    {L(0, 40), L(7, 40), L(-9, 40), L(-9, 40), L(-15, 40), C(0, 40)},         // rlj6
};

// Each back pose ends when its joint is near its value, but not before its least cycles, or after its number
// of cycles.
struct BackPoseEnd
{
    int joint;
    float value;     // degrees
    float tolerance; // degrees
    int leastCycles;
    int cycles;
    char const* label;
};
// The sit-up (pose 3) holds at least 14 cycles: its right knee is at -100 degrees after about 10, before the
// body has rocked forward over the feet. On the real server type 1 robots that rose so soon stood up in 9 of
// 58 get-ups and fell back onto the back in the others; after a sit-up of 11 cycles or more, 34 of 52 stood.
constexpr BackPoseEnd kBackPoseEnds[] = {
    {JointId::LeftElbow, 90.0f, 0.1f, 0, 16, "mPhase1"},
    {JointId::LeftHipPitch, 90.0f, 1.0f, 0, 11, "mPhase2"},
    {JointId::LeftKnee, -116.0f, 1.0f, 0, 21, "mPhase3"},
    {JointId::RightKnee, -100.0f, 1.0f, 14, 21, "mPhase4"},
    {JointId::LeftKnee, -64.0f, 1.0f, 0, 26, "mPhase5"},
};
constexpr int kLastBackPose = static_cast<int>(sizeof(kBackPoseEnds) / sizeof(kBackPoseEnds[0])) - 1;

LogStream& actionLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}

WorldModel& world()
{
    return StaticModule<WorldModel>::getInstance();
}
} // namespace

NaoGetupEngine::NaoGetupEngine(GetupEngineInterfaces const& engineInterfaces)
    : KeyFrameGetupEngine(engineInterfaces, " GetUp Phase!: ")
{
}

bool NaoGetupEngine::GoesOn()
{
    if (Elapsed() >= kPoseCycleLimit)
    {
        return false;
    }
    actionLog() << "mInit: " << mInit << " mPhaseStartCycle: " << mPhaseStartCycle
                << " WM.getSelf().CurrentCycle: " << CurrentMotionCycle() << std::endl;
    return true;
}

void NaoGetupEngine::Init()
{
    RestartSequences();
    // A finish left from the side pose must not end the next sequence before its first pose.
    mFinished = false;
    const Self::BodyState body = world().getSelf().GetBodyState();
    if (body == Self::OnBack)
    {
        mLyingState = OnBack;
        actionLog() << "On my Back, Getting From Back!" << std::endl;
    }
    else if (body == Self::OnBelly)
    {
        mLyingState = OnBelly;
        actionLog() << "On my Belly, Getting From Belly!" << std::endl;
    }
    else
    {
        mLyingState = OnSide;
        actionLog() << "On my Side ,Waitting!!!" << std::endl;
    }
}

void NaoGetupEngine::gettingUp()
{
    if (mGetUpPhase == GetUp1 && salt::gAbs(AngleDeg(JointId::LeftKnee) + 70.0f) < 0.1f)
    {
        mGetUpPhase = GetUp2;
        EnterPose("mPhase1  GETUP1 ");
    }
    else if (mGetUpPhase == GetUp2 && salt::gAbs(AngleDeg(JointId::LeftKnee) + 25.0f) < 0.1f)
    {
        mGetUpPhase = GetUp4;
        EnterPose("mPhase2 GETUP2");
    }
    else if (mGetUpPhase == GetUp4 && salt::gAbs(AngleDeg(JointId::LeftAnklePitch) - 35.0f) < 0.1f)
    {
        mGetUpPhase = GetUp6;
        EnterPose("mPhase4 GETUP4");
    }
    else if (mGetUpPhase == GetUp6 && salt::gAbs(AngleDeg(JointId::LeftAnklePitch)) < 0.1f)
    {
        mGetUpPhase = GetUp7;
        EnterPose("mPhase6 GETUP6");
    }
    else if (mGetUpPhase == GetUp7 && Elapsed() > kLeastRiseCycles &&
             (salt::gAbs(AngleDeg(JointId::LeftKnee) + 70.0f) < 1.0f || Elapsed() > kRiseCycles))
    {
        EnterPose("mPhase7 GETUP7");
        mFinished = true;
    }
    else
    {
        actionLog() << "Error Phase!" << std::endl;
    }
}

void NaoGetupEngine::gettingUpFromBack()
{
    for (;;)
    {
        BackPoseEnd const& end = kBackPoseEnds[mGetUpFromBackPhase];
        const bool there = salt::gAbs(AngleDeg(end.joint) - end.value) < end.tolerance;
        if (!(there && Elapsed() >= end.leastCycles) && Elapsed() < end.cycles)
        {
            return;
        }
        if (mGetUpFromBackPhase == kLastBackPose)
        {
            EnterPose(end.label);
            mFinished = true;
            return;
        }
        ++mGetUpFromBackPhase;
        EnterPose(end.label);
    }
}

void NaoGetupEngine::EnterPose(char const* label)
{
    mPhaseStartCycle = CurrentMotionCycle();
    actionLog() << label << std::endl;
}

template <int Columns>
void NaoGetupEngine::PlayPose(PoseJoint const (&table)[JointId::kLimbJoints][Columns], int column)
{
    for (int row = 0; row < JointId::kLimbJoints; ++row)
    {
        PoseJoint const& cell = table[row][column];
        const int joint = JointId::FirstArm + row;
        switch (cell.rule)
        {
        case Logged:
            CalculateVel1(joint, cell.a, cell.b);
            break;
        case Plain:
            CalculateVel2(joint, cell.a, cell.b);
            break;
        case Sine:
            CalculateVel(joint, cell.a, cell.b);
            break;
        }
    }
}

void NaoGetupEngine::PlayBellyPose(int phase)
{
    PlayPose(kBelly, phase);
}

void NaoGetupEngine::PlayBackPose(int phase)
{
    PlayPose(kBack, phase);
}

void NaoGetupEngine::adjustment()
{
    PlayPose(kBack, kSideColumn);
}

void NaoGetupEngine::CalculateVel1(int joint, float target, float limit)
{
    CalculateVel2(joint, target, limit);
    if (limit >= 0.0f)
    {
        actionLog() << "minus: " << target << "       time: " << world().getFieldInfo().gameTime << std::endl;
    }
}

void NaoGetupEngine::CalculateVel2(int joint, float target, float limit)
{
    CalculateJointVel(interfaces.angles.get(), interfaces.velocities.get(), joint, target, limit);
}

void NaoGetupEngine::CalculateVel(int joint, float from, float to)
{
    const float span = to - from;
    if (salt::gAbs(span) < 0.0001f)
    {
        interfaces.velocities[joint] = 0.0f;
        return;
    }
    // Slow at the start, fastest half-way, settling just short of the end.
    const double shape = std::sin(kPi * (AngleDeg(joint) - from) / span + 0.018);
    interfaces.velocities[joint] = static_cast<float>(salt::gAbs(span) * shape * salt::gSign(span) * 0.1);
}

float NaoGetupEngine::AngleDeg(int joint) const
{
    return salt::gRadToDeg(interfaces.angles[joint]);
}
