/*
 * Runs robot motion code in closed loop without a simulator: a cycle yields joint velocities,
 * which are integrated over 0.02 s into the joint angles that the next cycle starts from. The
 * engine fixture does this on its own two buffers, the bench on the robot model's links, using the
 * velocities parsed from the control's command text. On the bench, StartControl must come before
 * Cycle, since it creates the control.
 */
#include "EngineFixture.h"

#include "Action/NaoActionControl.h"
#include "RobotModel/Nao.h"
#include "WorldModel/Self.h"
#include "salt/gmath.h"

namespace
{
constexpr float kCycle = 0.02f; // s
} // namespace

void EngineFixture::BeginCycle()
{
    NextCycle();
    for (int joint = 0; joint <= 23; ++joint)
    {
        velocities[joint] = 0.0f;
    }
}

std::vector<float> EngineFixture::Velocities() const
{
    // A copy, so a later BeginCycle does not zero what the caller holds.
    return std::vector<float>(velocities.get(), velocities.get() + 24);
}

// The joint must lie in 0..23, the size of the buffer.
void EngineFixture::SetAngleDeg(int joint, float degrees)
{
    angles[joint] = salt::gDegToRad(degrees);
}

float EngineFixture::AngleDeg(int joint) const
{
    return salt::gRadToDeg(angles[joint]);
}

void EngineFixture::Integrate()
{
    for (int joint = 2; joint <= 23; ++joint)
    {
        // At 1 rad/s a joint moves 0.02 rad per call.
        angles[joint] += velocities[joint] * kCycle;
    }
}

// Defined here because the header only forward-declares NaoActionControl, and unique_ptr needs the
// complete type to delete it.
ActionControlFixture::~ActionControlFixture() = default;

void ActionControlBench::StartControl(std::string const& getupSolution, std::string const& kickSolution)
{
    kestro::test::TestConfig config = MotionConfig();
    config.set("/Kestro/Module/GetupEngine", getupSolution);
    config.set("/Kestro/Module/KickEngine", kickSolution);
    Start(config);
    control = std::make_unique<NaoActionControl>(handler, interfaces);
}

void ActionControlBench::Cycle()
{
    NextCycle();
    control->execute();
    mCommand = ParseCommand(control->GetActionCommand());
    // The simulator moves each joint by what it received; effectors are named by the robot model.
    boost::shared_array<Robot::Link> links = nao().GetLink();
    for (int id = 2; id <= 23; ++id)
    {
        auto found = mCommand.find(links[id].effectorName);
        // A joint whose effector is not in the command keeps its angle.
        if (found != mCommand.end())
        {
            links[id].q += found->second * kCycle;
        }
    }
}

int ActionControlBench::KickCyclesBeforeWalking()
{
    request.actionID = ActionRequest::kick;
    Cycle();
    // A walk request during the kick waits until the engine reports done.
    request.actionID = ActionRequest::walk;
    // Starts at 1 for the kick request's own cycle; a kick that never ends returns 500.
    int cycles = 1;
    while (State() == NaoActionControl::Kicking && cycles < 500)
    {
        Cycle();
        ++cycles;
    }
    return cycles;
}

int ActionControlBench::State() const
{
    return control->GetActionControlState();
}

float ActionControlBench::AngleDeg(int joint) const
{
    return salt::gRadToDeg(nao().GetLink()[joint].q);
}

void ActionControlBench::SetAngleDeg(int joint, float degrees)
{
    nao().GetLink()[joint].q = salt::gDegToRad(degrees);
}
