// Action control of the Nao: one motion engine per cycle by the action state, then the joint command.
#pragma once

#include <string>

#include <boost/shared_array.hpp>

#include "Action/ActionControl.h"
#include "Action/ActionRequest.h"
#include "Action/WalkRequest.h"

class GetupEngineSelector;
class KickEngineSelector;
class ModuleHandler;
class SpecialActionSelector;
class WalkingEngine;

class NaoActionControl : public ActionControl
{
  public:
    // Action states, one per requested action (state = action + 1).
    enum State
    {
        Standing = 1,
        Walking = 2,
        Kicking = 3,
        DoingSpecialAction = 4,
        GettingUp = 5,
        Stopping = 6
    };

    NaoActionControl(ModuleHandler& handler, ActionControlInterfaces const& actionControlInterfaces);
    ~NaoActionControl() override;

    NaoActionControl(NaoActionControl const&) = delete;
    NaoActionControl& operator=(NaoActionControl const&) = delete;

    void execute() override;
    std::string GetActionCommand() override;

    int GetActionControlState() const { return actionControlState; }

  private:
    void Init();
    void Update();
    void DoAction();
    void determineActionControlState();
    void setActionControlState();
    // Runs the walking engine and keeps its report for the next call.
    bool Walk(WalkRequest const& request, double argument);
    void CalculateVel(int joint, float targetDeg, float maxVelDeg);
    void GeneralActionCommand();

    ActionRequest::ActionID lastAction; // the action whose engine ran in the previous cycle
    WalkingEngine* walkingEngine;       // the walking-engine selector, owned
    SpecialActionSelector* specialActionSelector;
    GetupEngineSelector* getupEngineSelector;
    KickEngineSelector* kickEngineSelector;
    ModuleHandler& moduleHandler;
    bool interruptible;                         // false while the engine that ran last reported itself busy
    double walkEngineArgument;                  // second argument of the walking engine, which ignores it
    WalkRequest walkRequest;                    // the last walk request received
    int actionControlState;                     // a State
    boost::shared_array<float> jointAngles;     // rad, by link id
    boost::shared_array<float> jointVelocities; // rad/s, by link id
    std::string command;
};
