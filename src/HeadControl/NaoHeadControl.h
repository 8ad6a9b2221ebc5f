// Head control of the Nao: searches and tracks the ball, scans for landmarks and aims at the goals.
#pragma once

#include <string>

#include "HeadControl/HeadControl.h"
#include "HeadControl/HeadPathPlanner.h"
#include "HeadControl/Range.h"
#include "WorldModel/VisionObject.h"
#include "salt/Vector3f.h"

class ModuleHandler;

class NaoHeadControl : public HeadControl
{
  public:
    // States of AutoMode.
    enum AutoModeState
    {
        tracking = 1,
        searching = 2,
        trackingLookingAround = 3
    };

    NaoHeadControl(ModuleHandler& handler, HeadControlInterfaces const& interfaces);
    ~NaoHeadControl() override;

    void execute() override;
    std::string GetActionCommand() override;

    // Limits both angles (degrees) to what the joints reach and makes them the head command.
    void setJointsDirect(float yaw, float pitch);
    // Cycles since the ball was last seen; 0 while it is seen.
    int BallTime_SinceLastSeen();
    // Cycles the ball has been seen without a break; 0 while it is not seen.
    int BallTime_KeepSeeing();
    bool headYawIsLeft() const;
    int getAutoModeState() const;

  private:
    void IntelligenceMode();
    void AutoMode();
    void LookForward();
    void LookLeft();
    void LookRight();
    void LookAtBall();
    void LookAtOurGoal();
    void LookAtOppGoal();
    // Aims midway between two goal posts and the ball once all three are seen, and scans until then.
    void LookAtGoal(VisionObject firstPost, VisionObject secondPost, bool& inScanMode);
    void ScanAllDirection();
    void ScanAwayFromBall();
    // Restarts a one-point path toward target each call: the head covers a part of the remaining way.
    void LookToward(const salt::Vector3f& target, long duration);
    // Plays the next frame of the current path.
    void followPath();
    void setupMainAngles();

    HeadPathPlanner headPathPlanner;
    bool scanToRight; // side of the next scan: true the negative-yaw side

    // Main head positions, (0, pitch, yaw) in degrees: the corner points of the scans.
    salt::Vector3f headLeft;
    salt::Vector3f headRight;
    salt::Vector3f headLeftHalf;
    salt::Vector3f headLeftHalfDown;
    salt::Vector3f headRightHalf;
    salt::Vector3f headRightHalfDown;
    salt::Vector3f headRightDown;
    salt::Vector3f headLeftDown;
    salt::Vector3f headUp;
    salt::Vector3f headDown; // scans start and end here
    salt::Vector3f headStraight;

    float headPitchSpeed;    // degrees per ms
    float headYawSpeed;      // degrees per ms
    Range<float> yawRange;   // degrees
    Range<float> pitchRange; // degrees
    int autoModeState;
    int ballLastSeenCycle;  // Self::CurrentCycle of the last sighting
    int ballFirstSeenCycle; // Self::CurrentCycle just before the current run of sightings
    // Whether the goal-looking modes are still scanning for both posts and the ball.
    bool inScanModeOurGoal;
    bool inScanModeOppGoal;
    ModuleHandler& moduleHandler;
};
