// Drill behaviour: plays the steps of a drill script one after the other, getting up after each fall, then
// stands. The real-server drills under bench/drills measure the motion engines with it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "Action/ActionRequest.h"
#include "BehaviorControl/DrillScript.h"
#include "BehaviorControl/Kestro3DBehaviorControl.h"

class ModuleHandler;

class DrillBehaviorControl : public Kestro3DBehaviorControl
{
  public:
    // Read once, from the working folder, when the behaviour is built; without it the robot only stands.
    static constexpr char const* kScriptFile = "drill.txt";

    DrillBehaviorControl(ModuleHandler& handler, BehaviorControlInterfaces const& interfaces);

    void execute() override;

    // The step being played; the number of steps once all are done.
    std::size_t currentStep() const;

  private:
    // One cycle of the step; true once it has ended.
    bool play(DrillStep const& step);
    void walk(DrillStep const& step);
    // The step's kick mode and a straight kick, when the step names one.
    void chooseKick(DrillStep const& step);
    // Asks for the action until its engine has run, then for standing; true once the engine has ended.
    bool playedOnce(ActionRequest::ActionID action, std::function<void()> const& request);

    DrillScript mScript;
    std::size_t mStep = 0;
    int mStepStartCycle = -1; // Self::CurrentCycle when the step began; -1 before
    bool mStarted = false;    // the action of a kick or fall step has begun
};
