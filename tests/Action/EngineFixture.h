// Fixtures of the kick and get-up suites: one engine on its own buffers, or the whole action control.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_array.hpp>

#include "Action/ActionInfo.h"
#include "Action/ActionRequest.h"
#include "Action/GetupEngineInterfaces.h"
#include "Action/KeyFrameGetupEngine.h"
#include "HeadControl/HeadMotionRequest.h"
#include "Module/ActionControlInterfaces.h"
#include "Module/ModuleHandler.h"
#include "MotionFixture.h"

class NaoActionControl;

// The engine under test receives these buffers and records through its interfaces record.
class EngineFixture : public MotionFixture
{
  protected:
    // Next cycle with zeroed velocities, as the action control hands them to an engine.
    void BeginCycle();
    std::vector<float> Velocities() const;
    void SetAngleDeg(int joint, float degrees);
    float AngleDeg(int joint) const;
    // Moves every joint 2..23 along its velocity for one 0.02 s cycle.
    void Integrate();

    ActionRequest::ActionID lastAction = ActionRequest::stand;
    ActionRequest request;
    ActionInfo info;
    boost::shared_array<float> angles{new float[24]()};     // rad
    boost::shared_array<float> velocities{new float[24]()}; // rad/s
};

// One engine of the given kind on the fixture's buffers.
template <typename Engine, typename Interfaces> class OneEngineFixture : public EngineFixture
{
  protected:
    void SetUp() override
    {
        Start();
        NewEngine();
    }

    // A fresh engine, as its selector creates it.
    void NewEngine()
    {
        engine = std::make_unique<Engine>(Interfaces(lastAction, request, info, angles, velocities));
    }

    // One call in the next cycle; true while the engine is busy.
    bool Call()
    {
        BeginCycle();
        return engine->executeParameterized();
    }

    std::unique_ptr<Engine> engine;
};

// One get-up engine; its phase is that of the sequence it runs.
template <typename Engine> class GetupEngineFixture : public OneEngineFixture<Engine, GetupEngineInterfaces>
{
  protected:
    int Phase() const
    {
        Engine const& getup = *this->engine;
        return getup.GetLyingState() == KeyFrameGetupEngine::OnBack ? getup.GetGetUpFromBackPhase()
                                                                    : getup.GetGetUpPhase();
    }
};

// The records that the action control reads and writes, and the control itself.
class ActionControlFixture : public MotionFixture
{
  protected:
    ~ActionControlFixture() override;

    unsigned long first = 0;
    unsigned long second = 0;
    bool flag = true;
    ActionRequest request;
    HeadMotionRequest head;
    ActionInfo info;
    ActionControlInterfaces interfaces{first, request, head, info, second, flag};
    ModuleHandler handler;
    std::unique_ptr<NaoActionControl> control;
};

// The action control with the configured engines; the robot model's joints move by the sent velocities.
class ActionControlBench : public ActionControlFixture
{
  protected:
    void StartControl(std::string const& getupSolution, std::string const& kickSolution);
    // One cycle: the world's clock ticks, the control runs, the joints follow the command.
    void Cycle();
    int State() const;
    float AngleDeg(int joint) const;
    void SetAngleDeg(int joint, float degrees);
    std::map<std::string, float> const& Command() const { return mCommand; }
    // Starts a kick, asks for a walk after its first cycle and counts the cycles until the control walks.
    int KickCyclesBeforeWalking();

  private:
    std::map<std::string, float> mCommand;
};
