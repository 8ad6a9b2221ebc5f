// The planning component: chooses a plan and runs path planning for it, or runs a configured test.
#pragma once

#include <string>

#include "AdvancedAgent/PlanManager.h"

class AdvancedAgent
{
  public:
    AdvancedAgent();

    void run();
    // Runs the mode the configuration selects; without one the process ends.
    void test();
    void selectRunModeByFile();
    void testPathPlanning();
    void testDecison();
    void matchPlan();
    int getTactics() const;
    void setTactics();
    void sendInfo2GuiDebugger();

    int getMode() const { return mMode; }

  private:
    int mMode; // 0 path-planning test, 1 decision test, 2 match plan, 3 none
    int mTactics;
    PlanManager mPlanManager;

  public:
    std::string mDebugMsg; // debugger command text, read by the walk-path debugging behaviour
    bool mSendDebugInfo;   // run sends the debugger state message while set; behaviours clear it
};
