// Goalkeeper plan: a block point between the own goal and the ball, sent to the path planner.
#pragma once

#include "AdvancedAgent/Plan.h"
#include "salt/Vector2f.h"

class GoaliePlan : public Plan
{
  public:
    GoaliePlan();

    void run() override;
    bool isNeeded() override;
    // Writes "(Block (b x y))" for the path planner.
    void genMsg() override;

    void getBlockPoint();

  private:
    salt::Vector2f mLastBallPos;  // m, field frame, ball when the last block point was planned
    salt::Vector2f mBlockPoint;   // m, field frame
    salt::Vector2f mOurGoal;      // m, field frame, fixed centre of the own goal line
    salt::Vector2f mOurGoal2Ball; // m, field frame, from the goal centre to the ball
    salt::Vector2f mBallPos;      // m, field frame
};
