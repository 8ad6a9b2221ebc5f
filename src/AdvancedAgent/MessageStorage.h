// Mailbox of the planning component's text messages, each stamped with the simulation time of its last write.
#pragma once

#include <string>

class MessageStorage
{
  public:
    MessageStorage();

    void resetAll();

    void setPlan2PathPlanningMsg(std::string msg);
    void setPathPlanning2ActionMsg(std::string msg);

    // Despite the name, a simulation time in s; -1 until the first write.
    float getPlan2PathPlanningUpdateCycle() const { return mPlan2PathPlanningTime; }
    std::string getPlan2PathPlanningMsg() const { return mPlan2PathPlanningMsg; }
    std::string getPathPlanning2ActionMsg() const { return mPathPlanning2ActionMsg; }

  private:
    std::string mPlan2PathPlanningMsg;
    std::string mPathPlanning2ActionMsg;
    float mPlan2PathPlanningTime;   // s, simulation time
    float mPathPlanning2ActionTime; // s, simulation time
    std::string mUnused;            // cleared with the others; nothing writes or reads it
};
