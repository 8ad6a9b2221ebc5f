#include "Action/NaoKickEngine.h"

#include <iostream>

#include "Action/JointVelocity.h"
#include "Action/MotionCycle.h"
#include "RobotModel/JointId.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "salt/gmath.h"

namespace
{
// Cycles of key frames 0..3 before the next begins; the last frame ends once more than kLastFrameCycles
// have passed.
constexpr int kFrameCycles[4] = {15, 15, 15, 10};
constexpr int kLastFrameCycles = 2;

// A folded error never exceeds this, so the common rule leaves it unclamped.
constexpr float kNoClamp = 180.0f; // degrees

// One column per key frame; rows joints 4..23; target in degrees and gain.
constexpr float kKeyFrames[JointId::kLimbJoints][5][2] = {
    {{-120, 3}, {-120, 1}, {-120, 1}, {-120, 1}, {-120, 1}}, // laj1
    {{-120, 3}, {-120, 1}, {-120, 1}, {-120, 1}, {-120, 1}}, // raj1
    {{20, 3}, {20, 1}, {20, 1}, {20, 1}, {20, 1}},           // laj2
    {{-10, 3}, {-10, 1}, {-10, 1}, {-10, 1}, {-10, 1}},      // raj2
    {{-80, 3}, {-80, 1}, {-80, 1}, {-80, 1}, {-80, 1}},      // laj3
    {{80, 3}, {80, 1}, {80, 1}, {80, 1}, {80, 1}},           // raj3
    {{-80, 3}, {-80, 1}, {-80, 1}, {-80, 1}, {-80, 1}},      // laj4
    {{80, 3}, {80, 1}, {80, 1}, {80, 1}, {80, 1}},           // raj4
    {{0, 3}, {0, 2}, {0, 2}, {0, 6}, {0, 2}},                // llj1
    {{0, 3}, {0, 2}, {0, 2}, {0, 4}, {0, 4}},                // rlj1
    {{0, 3}, {20, 2}, {10, 0}, {-9, 4}, {-9, 0}},            // llj2
    {{0, 3}, {19, 2}, {9, 0}, {9, 0}, {9, 0}},               // rlj2
    {{32, 3}, {6, 4}, {35, 4}, {5, 6}, {80, 8}},             // llj3
    {{32, 3}, {5, 6}, {5, 6}, {5, 9}, {-30, 6}},             // rlj3
    {{-61, 3}, {-10, 4}, {-80, 4}, {-70, 4}, {10, 8}},       // llj4
    {{-61, 3}, {-9, 5}, {-9, 5}, {-9, 8}, {-10, 0}},         // rlj4
    {{32, 3}, {6, 4}, {35, 4}, {45, 7}, {-20, 9}},           // llj5
    {{32, 3}, {5, 5}, {5, 4}, {5, 4}, {5, 0}},               // rlj5
    {{0, 3}, {-20, 2}, {-10, 0}, {5, 6}, {1, 0}},            // llj6
    {{0, 3}, {-19, 3}, {-10, 0}, {-10, 0}, {-10, 0}},        // rlj6
};

LogStream& actionLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}
} // namespace

NaoKickEngine::NaoKickEngine(KickEngineInterfaces const& engineInterfaces)
    : KickEngine(engineInterfaces), phase(KickLeft1), startCycle(0), needInit(true), finished(false)
{
}

bool NaoKickEngine::executeParameterized()
{
    if (needInit)
    {
        Init();
        needInit = false;
    }
    KickingLeft();
    actionLog() << " KickLeft Phase" << phase << std::endl;
    PlayKeyFrame(phase);
    if (finished)
    {
        needInit = true;
    }
    return !finished;
}

void NaoKickEngine::Init()
{
    phase = KickLeft1;
    startCycle = CurrentMotionCycle();
}

void NaoKickEngine::KickingLeft()
{
    const int now = CurrentMotionCycle();
    actionLog() << "KickLeft: " << now << "  " << startCycle << std::endl;
    if (phase < KickLeft5)
    {
        if (now - startCycle >= kFrameCycles[phase])
        {
            ++phase;
            startCycle = now;
        }
    }
    else if (now - startCycle > kLastFrameCycles)
    {
        startCycle = now;
        finished = true;
    }
}

void NaoKickEngine::PlayKeyFrame(int frame)
{
    std::cout << "Kick" << frame + 2 << std::endl;
    if (frame == KickLeft1)
    {
        finished = false;
    }
    for (int row = 0; row < JointId::kLimbJoints; ++row)
    {
        CalculateVel(JointId::FirstArm + row, kKeyFrames[row][frame][0], kKeyFrames[row][frame][1]);
    }
}

void NaoKickEngine::CalculateVel(int joint, float targetDeg, float gain)
{
    float* velocities = interfaces.velocities.get();
    if (gain < 0.0f)
    {
        // The common rule logs the error and holds the joint.
        CalculateJointVel(interfaces.angles.get(), velocities, joint, targetDeg, gain);
        return;
    }
    // Proportional: gain times the error in radians, not clamped to a limit.
    CalculateJointVel(interfaces.angles.get(), velocities, joint, targetDeg, kNoClamp);
    velocities[joint] = salt::gMin(velocities[joint] * gain / 10.0f, 100.0f);
}
