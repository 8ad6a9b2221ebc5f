// Test scene for the simple and the walk-path debugging behaviours: singletons, shared records, a hand-set
// world.
#pragma once

#include <string>

#include "Action/ActionInfo.h"
#include "Action/ActionRequest.h"
#include "AdvancedAgent/AdvancedAgent.h"
#include "DebugLogCapture.h"
#include "HeadControl/HeadMotionRequest.h"
#include "Module/BehaviorControlInterfaces.h"
#include "Module/ModuleHandler.h"
#include "WorldModel/WorldModel.h"
#include "salt/Vector2f.h"

// Builds the process-wide singletons once (one scene per test process) in a fresh working folder; the
// debugger link is registered and stays closed.
class DebugScene
{
  public:
    DebugScene();

    DebugLogCapture log;
    WorldModel& wm;
    AdvancedAgent& planning;
    ActionInfo info;
    ActionRequest request;
    HeadMotionRequest head;
    ModuleHandler handler;

    BehaviorControlInterfaces interfaces();
    // The agent's field pose, yaw in degrees.
    void placeAgent(float x, float y, float yawDeg);
    // The ball as the agent sees it, agent frame (x forward, y left).
    void placeBallLocal(float x, float y);
    void layOnBack();
    // The text the planning component hands the walk-path behaviour.
    void command(std::string const& text);
    WalkRequest const& walk() const;
};

// The walk request holds the step (x, y as the request takes them) and the turn in degrees.
void expectWalk(WalkRequest const& walk, float x, float y, double rotation, char const* what);
