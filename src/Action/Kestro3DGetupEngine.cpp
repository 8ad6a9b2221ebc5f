/*
 * Gets the robot up by key frames: two tables hold target angles and limits per pose, and two
 * watch lists tell which joints must arrive before the next pose begins. The base class calls Init
 * when an examination is due, then the transition method of the chosen sequence, which may advance
 * the phase, and then the Play method, which writes the velocities for that phase. The phase
 * indexes both the watch list and the table column, so the two must keep the same pose order.
 * Angles are read and velocities written through the arrays in interfaces.
 */
#include "Action/Kestro3DGetupEngine.h"

#include "Action/JointVelocity.h"
#include "Action/MotionCycle.h"
#include "RobotModel/JointId.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

namespace
{
constexpr float kReachedTolerance = 0.1f; // degrees
constexpr float kInsideLimitGain = 1.9f;

// Off the belly, one column per pose getUp1..getUp6; rows joints 4..23; target/limit in degrees.
constexpr float kBelly[JointId::kLimbJoints][6][2] = {
    {{-120, 90}, {-90, 90}, {-20, 30}, {-20, 33}, {-20, 80}, {-90, 15}}, // laj1
    {{-120, 90}, {-90, 90}, {-20, 30}, {-20, 33}, {-20, 80}, {-90, 15}}, // raj1
    {{0, 30}, {0, 30}, {0, 40}, {0, 44}, {0, 40}, {7, 30}},              // laj2
    {{0, 30}, {0, 30}, {0, 40}, {0, 44}, {0, 40}, {-7, 30}},             // raj2
    {{-90, 30}, {-90, 30}, {-90, 40}, {-90, 44}, {-90, 40}, {-90, 30}},  // laj3
    {{90, 30}, {90, 30}, {90, 40}, {90, 44}, {90, 40}, {90, 30}},        // raj3
    {{-90, 90}, {-90, 90}, {-90, 40}, {-90, 44}, {0, 60}, {-35, 30}},    // laj4
    {{90, 90}, {90, 90}, {90, 40}, {90, 44}, {0, 60}, {35, 30}},         // raj4
    {{0, 30}, {0, 30}, {-90, 40}, {-80, 44}, {-39, 50}, {0, 20}},        // llj1
    {{0, 30}, {0, 30}, {-90, 40}, {-80, 44}, {-39, 50}, {0, 20}},        // rlj1
    {{0, 30}, {0, 30}, {-22, 40}, {-20, 44}, {0, 60}, {0, 40}},          // llj2
    {{0, 30}, {0, 30}, {22, 40}, {20, 44}, {0, 60}, {0, 40}},            // rlj2
    {{0, 30}, {0, 30}, {100, 50}, {80, 11}, {80, 60}, {37, 50}},         // llj3
    {{0, 30}, {0, 30}, {100, 50}, {80, 11}, {80, 60}, {37, 50}},         // rlj3
    {{0, 30}, {0, 30}, {-130, 50}, {-130, 54}, {-120, 40}, {-64, 40}},   // llj4
    {{0, 30}, {0, 30}, {-130, 50}, {-130, 55}, {-120, 40}, {-64, 40}},   // rlj4
    {{0, 30}, {0, 30}, {12, 40}, {16, 44}, {40, 30}, {36, 40}},          // llj5
    {{0, 30}, {0, 30}, {12, 40}, {16, 44}, {40, 30}, {36, 40}},          // rlj5
    {{0, 30}, {0, 30}, {-3, 40}, {5, 44}, {-8, 10}, {0, 30}},            // llj6
    {{0, 30}, {0, 30}, {3, 40}, {-5, 44}, {8, 10}, {0, 30}},             // rlj6
};

// Off the back, columns getUpFB1..getUpFB5, then the side pose.
constexpr int kSideColumn = 5;
// A {0, 0} cell does not turn the joint to 0 degrees: its zero limit clamps any error to nothing,
// so the velocity is 0 and the joint stays put. The laj3 and raj3 rows use this to keep the -90
// and 90 degrees of the first pose through the next three.
constexpr float kBack[JointId::kLimbJoints][6][2] = {
    {{-90, 120}, {-10, 40}, {0, 120}, {-70, 10}, {-90, 15}, {-120, 40}}, // laj1
    {{-90, 120}, {-10, 40}, {0, 120}, {-70, 10}, {-90, 15}, {-120, 40}}, // raj1
    {{0, 40}, {0, 40}, {0, 40}, {0, 40}, {7, 30}, {30, 40}},             // laj2
    {{0, 40}, {0, 40}, {0, 40}, {0, 40}, {-7, 30}, {-30, 40}},           // raj2
    {{-90, 120}, {0, 0}, {0, 0}, {0, 0}, {-90, 30}, {0, 40}},            // laj3
    {{90, 120}, {0, 0}, {0, 0}, {0, 0}, {90, 30}, {0, 40}},              // raj3
    {{0, 10}, {0, 40}, {0, 40}, {-35, 40}, {-35, 30}, {0, 40}},          // laj4
    {{0, 40}, {0, 40}, {0, 40}, {35, 40}, {35, 30}, {0, 40}},            // raj4
    {{0, 40}, {0, 40}, {-90, 40}, {-30, 40}, {0, 20}, {0, 40}},          // llj1
    {{0, 40}, {0, 40}, {-90, 40}, {-30, 40}, {0, 20}, {0, 40}},          // rlj1
    {{0, 40}, {0, 40}, {-10, 20}, {0, 10}, {0, 40}, {0, 40}},            // llj2
    {{0, 40}, {0, 40}, {10, 20}, {0, 10}, {0, 40}, {0, 40}},             // rlj2
    {{0, 40}, {100, 80}, {100, 80}, {27, 30}, {37, 50}, {0, 40}},        // llj3
    {{0, 40}, {100, 80}, {100, 80}, {27, 30}, {37, 50}, {0, 40}},        // rlj3
    {{0, 40}, {0, 40}, {-120, 40}, {-74, 50}, {-64, 40}, {0, 40}},       // llj4
    {{0, 40}, {0, 40}, {-120, 40}, {-74, 50}, {-64, 40}, {0, 40}},       // rlj4
    {{0, 40}, {0, 40}, {-12, 20}, {35, 10}, {36, 10}, {0, 40}},          // llj5
    {{0, 40}, {0, 40}, {-12, 20}, {35, 10}, {36, 10}, {0, 40}},          // rlj5
    {{0, 40}, {9, 40}, {22, 44}, {2, 40}, {0, 30}, {0, 40}},             // llj6
    {{0, 40}, {-9, 40}, {-22, 44}, {-2, 40}, {0, 30}, {0, 40}},          // rlj6
};

LogStream& actionLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}

Self& self()
{
    return StaticModule<WorldModel>::getInstance().getSelf();
}
} // namespace

Kestro3DGetupEngine::Kestro3DGetupEngine(GetupEngineInterfaces const& engineInterfaces)
    : KeyFrameGetupEngine(engineInterfaces, " GetUp Phase")
{
}

// Runs in the first call and again after a sequence has finished or been given up, or a side pose
// was played. In between, mLyingState is kept, so a running sequence does not change when the body
// state does.
void Kestro3DGetupEngine::Init()
{
    // mFinished is left as it is: a sequence whose first pose already holds in its first call reports done.
    RestartSequences();
    const Self::BodyState body = self().GetBodyState();
    if (body == Self::OnBack)
    {
        mLyingState = OnBack;
    }
    else if (body == Self::OnBelly)
    {
        mLyingState = OnBelly;
    }
    else
    {
        // Whatever is neither back nor belly lands here, so the side pose is also the fallback for
        // any other body state.
        mLyingState = OnSide;
        actionLog() << "On my Side ,Waitting!!!" << std::endl;
    }
}

void Kestro3DGetupEngine::gettingUp()
{
    // Only left joints are watched; the right ones have equal or mirrored targets in the table and
    // are taken to follow. The values repeat targets of kBelly: change one there without changing
    // it here and the pose can no longer pass, but is held until its cycle limit.
    static const PoseWatches watches = {
        {{JointId::LeftShoulder, -120, false},
         {JointId::LeftHipYawPitch, 0, false},
         {JointId::LeftHipRoll, 0, false},
         {JointId::LeftHipPitch, 0, false},
         {JointId::LeftKnee, 0, false},
         {JointId::LeftElbow, -90, false},
         {JointId::LeftUpperArm, 0, false}},
        {{JointId::LeftShoulder, -90, false}, {JointId::LeftLowerArm, -90, false}},
        {{JointId::LeftShoulder, -20, false},
         {JointId::LeftLowerArm, -90, false},
         {JointId::LeftHipYawPitch, -90, false},
         {JointId::LeftHipRoll, -22, false},
         {JointId::LeftKnee, -130, false},
         {JointId::LeftHipPitch, 100, false},
         {JointId::LeftAnklePitch, 12, false},
         {JointId::LeftAnkleRoll, -3, false}},
        {{JointId::LeftHipPitch, 80, false},
         {JointId::LeftHipYawPitch, -80, false},
         {JointId::LeftHipRoll, -20, false}},
        {{JointId::LeftAnklePitch, 40, false},
         {JointId::LeftKnee, -120, false},
         {JointId::LeftHipPitch, 80, false},
         {JointId::LeftHipRoll, 0, false},
         {JointId::LeftHipYawPitch, -39, false}},
        {{JointId::LeftHipPitch, 37, false}, {JointId::LeftKnee, -64, false}},
    };
    PassReachedPoses(watches, mGetUpPhase);
}

void Kestro3DGetupEngine::gettingUpFromBack()
{
    // Five entries for the first five columns of kBack; the sixth, the side pose, belongs to no
    // sequence and so has no watches.
    static const PoseWatches watches = {
        {{JointId::LeftShoulder, -90, false},
         {JointId::LeftHipYawPitch, 0, false},
         {JointId::LeftHipRoll, 0, false},
         {JointId::LeftHipPitch, 0, false},
         {JointId::LeftKnee, 0, false},
         {JointId::LeftAnklePitch, 0, false},
         {JointId::LeftAnkleRoll, 0, false}},
        // The hip only has to swing past 93 degrees on its way to 100.
        {{JointId::LeftHipPitch, 93, true}, {JointId::LeftShoulder, -10, false}},
        {{JointId::LeftHipYawPitch, -90, false},
         {JointId::LeftHipRoll, -10, false},
         {JointId::LeftHipPitch, 100, false},
         {JointId::LeftKnee, -120, false},
         {JointId::LeftAnklePitch, -12, false},
         {JointId::LeftAnkleRoll, 22, false}},
        {{JointId::LeftShoulder, -70, false},
         {JointId::LeftHipYawPitch, -30, false},
         {JointId::LeftHipPitch, 27, false},
         {JointId::LeftKnee, -74, false},
         {JointId::LeftAnklePitch, 35, false}},
        {{JointId::LeftHipPitch, 37, false},
         {JointId::LeftKnee, -64, false},
         {JointId::LeftAnklePitch, 36, false}},
    };
    PassReachedPoses(watches, mGetUpFromBackPhase);
}

// phase refers to the base class's counter of the sequence being played, so advancing it here
// decides which column is played later in the same cycle.
void Kestro3DGetupEngine::PassReachedPoses(PoseWatches const& watches, int& phase)
{
    const int last = static_cast<int>(watches.size()) - 1;
    // The angles do not change during the call, so two poses pass together only if one posture
    // satisfies the watches of both. The loop ends at the first watch that fails or after the last
    // pose.
    for (;;)
    {
        for (Watch const& watch : watches[static_cast<size_t>(phase)])
        {
            if (!Reached(watch))
            {
                return;
            }
        }
        // The clock restarts with each passed pose, so the cycle limit applies to a single pose
        // and not to the whole sequence.
        mPhaseStartCycle = CurrentMotionCycle();
        // phase stays on the last index, 5 off the belly and 4 off the back, because it still
        // selects a column after this call. Counting on would play the side pose after the back
        // sequence and read past the table after the belly one.
        if (phase == last)
        {
            mFinished = true;
            return;
        }
        ++phase;
    }
}

bool Kestro3DGetupEngine::Reached(Watch const& watch) const
{
    // A NaN angle fails both comparisons, so a pose that watches such a joint does not pass.
    const float angle = salt::gRadToDeg(interfaces.angles[watch.joint]);
    return watch.above ? angle > watch.value : salt::gAbs(angle - watch.value) < kReachedTolerance;
}

void Kestro3DGetupEngine::PlayPose(float const (*table)[6][2], int column)
{
    // Row 0 is joint 4 and row 19 joint 23. All twenty velocities are rewritten in each call, so
    // none is left over from the previous pose; joints below 4 are not touched.
    for (int row = 0; row < JointId::kLimbJoints; ++row)
    {
        CalculateVel(JointId::FirstArm + row, table[row][column][0], table[row][column][1]);
    }
}

void Kestro3DGetupEngine::PlayBellyPose(int phase)
{
    PlayPose(kBelly, phase);
}

void Kestro3DGetupEngine::PlayBackPose(int phase)
{
    PlayPose(kBack, phase);
}

void Kestro3DGetupEngine::adjustment()
{
    // Played for one cycle at a time: the base marks the get-up finished after it, so the next
    // call examines the robot again and repeats the pose only if it is still on its side.
    PlayPose(kBack, kSideColumn);
}

bool Kestro3DGetupEngine::GoesOn()
{
    // A pose begun at cycle 1000 goes on through 1168 and is given up at 1169. The base asks after
    // the pose has been played, so that last cycle still sends its velocities.
    return Elapsed() < kPoseCycleLimit;
}

void Kestro3DGetupEngine::CalculateVel(int joint, float target, float limit)
{
    float* velocities = interfaces.velocities.get();
    // Has to come first, since the gain below multiplies the velocity stored here. A negative
    // limit has already been logged and answered with 0 by this call, and the test below then
    // leaves it alone.
    CalculateJointVel(interfaces.angles.get(), velocities, joint, target, limit);
    // Inside the limit this engine drives harder than the common rule; a clamped error stays clamped.
    const float error = salt::gNormalizeDeg(target - salt::gRadToDeg(interfaces.angles[joint]));
    // With a limit of 30, an error of 10 degrees gives 1.745 rad/s by the common rule and 3.316
    // after the gain. An error of 50 is clamped to 30 and stays at 5.236.
    if (limit >= 0.0f && salt::gAbs(error) <= limit)
    {
        velocities[joint] *= kInsideLimitGain;
    }
}
