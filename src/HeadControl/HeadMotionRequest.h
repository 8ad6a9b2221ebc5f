// Where the head should look: the motion type chosen by behaviour and the targets head control derives from
// it.
#pragma once

class HeadMotionRequest
{
  public:
    enum HeadMotionType
    {
        IntelligenceMode = 0,
        AutoMode = 1,
        HandMode = 2,
        LookForward = 3,
        LookLeft = 4,
        LookRight = 5,
        LookAtBall = 6,
        LookAtOurGoal = 7,
        LookAtOppGoal = 8
    };

    HeadMotionRequest();

    float pitch; // deg, target of the head pitch joint (link 2)
    float yaw;   // deg, target of the neck yaw joint (link 3)
    // A HeadMotionType; other values are kept here and rejected by head control.
    int headMotionType;
    // Set by behaviour for one cycle: after its mode has run, head control holds the head at these instead.
    bool hold;
    float holdPitch; // deg
    float holdYaw;   // deg
};
