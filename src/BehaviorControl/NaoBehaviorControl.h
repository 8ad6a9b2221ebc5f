// The simple ball chaser: walks at the ball, lines the left foot up behind it and kicks; gets up after a
// fall.
#pragma once

#include <string>
#include <vector>

#include "BehaviorControl/BehaviorControl.h"
#include "salt/Vector2f.h"
#include "salt/Vector3f.h"

class ModuleHandler;

class NaoBehaviorControl : public BehaviorControl
{
  public:
    NaoBehaviorControl(ModuleHandler& handler, BehaviorControlInterfaces const& interfaces);
    ~NaoBehaviorControl() override;

    void execute() override;
    // The behaviour writes requests, never a command string.
    std::string GetActionCommand() override;

    // target in the agent frame (x forward, y left); z is ignored.
    void GoToRelativePoint(salt::Vector3f const& target);
    // True in the cycle the left foot is lined up along the axis of the current state.
    bool ArriveKickPosition();
    void Stop();
    void sendMsg2GuiDebugger();

    void GoToBall();
    void GoToBallByCommunication();
    void GoToBallWithoutTurning();
    // destination in the field frame.
    void GoToPoint(salt::Vector2f const& destination);
    // dx, dy in the agent frame (x forward, y left).
    void AdjustmentForKick(float dx, float dy);
    // angle in degrees, left positive.
    void TurnTo(double angle);
    void Stand();

  private:
    // translation = local * gain, turned into the request's axes (y to the right).
    void writeStep(salt::Vector2f const& local, float gain);
    // The largest step: 0.12 m forward or back, 0.04 m sideways.
    void clampWalkStep();
    // Small bearings walk on at up to 0.12 m and turn 5 degrees; larger ones creep and turn up to 10.
    void limitByBearing(float bearing);
    // The walk of the two ball approaches: bearing folded so a target behind is walked to backwards.
    void approach(salt::Vector2f const& target, float distance, float bearing);

    ModuleHandler& mModuleHandler;
    std::vector<salt::Vector2f> wayPoints; // m, field frame; this behaviour plans none
    int adjustState;                       // 0 lining up along x, 1 along y
};
