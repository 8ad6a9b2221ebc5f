// Test scene for the match behaviour: a world model set up by hand and two behaviours with their own
// requests.
#pragma once

#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Action/ActionInfo.h"
#include "Action/ActionRequest.h"
#include "BehaviorControl/Kestro3DBehaviorControl.h"
#include "HeadControl/HeadMotionRequest.h"
#include "Module/ModuleHandler.h"
#include "WorldModel/WorldModel.h"

// Field of the scenes: 18 m by 12 m, goals 2.1 m wide, penalty area 1.8 m by 3.9 m.
constexpr float kFieldLength = 18.0f;
constexpr float kFieldWidth = 12.0f;
constexpr float kGoalWidth = 2.1f;
constexpr float kPenaltyLength = 1.8f;
constexpr float kPenaltyWidth = 3.9f;
constexpr char const* kOurTeam = "Kestro3D";
constexpr char const* kOppTeam = "Rivals";

// One behaviour with the records it writes.
struct BehaviorUnderTest
{
    BehaviorUnderTest();

    ActionInfo info;
    ActionRequest request;
    HeadMotionRequest head;
    ModuleHandler handler;
    Kestro3DBehaviorControl behaviour;
};

// Builds the process-wide singletons once (one scene per test process) in a fresh working folder.
class BehaviorScene
{
  public:
    BehaviorScene();

    WorldModel& wm;
    // The behaviour under test and a twin that runs the expected skill on the same world.
    BehaviorUnderTest main;
    BehaviorUnderTest twin;

    // The agent's field pose; the local positions of ball and goal are kept in step with it.
    void placeAgent(float x, float y, float yawDeg, int unum = 5);
    // The ball on the ground, seen from the agent at its distance with vertical angle 0.
    void placeBall(float x, float y);
    Player& addOpponent(int unum, float x, float y);
    Player& addTeammate(int unum, float x, float y);
    // Nearest players and roles as the world update finds them; the role is then set to `role`.
    void analyse(int role);
    // Localises the agent at its current pose from three seen corner flags; false when that failed.
    bool localise();
    // One accelerometer reading (m/s^2, torso frame), taken into the body state as a perception would.
    void feel(salt::Vector3f const& acceleration);

    // Fills both requests with values no skill writes, so an untouched request shows.
    void poison();
    static bool untouched(ActionRequest const& request);
    static bool sameWalk(ActionRequest const& a, ActionRequest const& b);
    // Whether the step, the turn and the kick angle are finite numbers.
    static bool finiteWalk(ActionRequest const& request);

    using Run = std::function<void(Kestro3DBehaviorControl&)>;
    // Runs `decision` on the main behaviour and `expected` on the twin: both must write the same walk, and
    // the twin's log lines must appear in the main one. The agent should stand far from every target, so that
    // the shared phases stay where they are. Afterwards the log holds the main run's lines.
    testing::AssertionResult matches(Run const& decision, Run const& expected);

    // Captures the behaviour log from here on.
    std::ostringstream& captureLog();

    salt::Vector2f toLocal(salt::Vector2f field) const;

  private:
    void syncLocal();

    std::ostringstream* mLog = nullptr;
};

// The runs that the decisions are compared with.
namespace SceneRuns
{
BehaviorScene::Run decision(void (Kestro3DBehaviorControl::*member)());
BehaviorScene::Run cover(float distance);
// GoToPoint to the field point (x, y).
BehaviorScene::Run goTo(float x, float y, double speed);
// GoToPointAndTurnTo the field point (x, y), heading in degrees.
BehaviorScene::Run goToFacing(float x, float y, double heading);
} // namespace SceneRuns
