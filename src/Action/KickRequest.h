// How behaviour asks for a kick: foot, direction and dynamic-kick variant.
#pragma once

class KickRequest
{
  public:
    enum KickType : int
    {
        kickright = 0,
        kickleft = 1
    };

    // Values of kickMode; any value above PassKick is a quick pass.
    enum KickMode : int
    {
        RightFootKick = 0,
        LeftFootKick = 1,
        PassKick = 2,
        QuickPassKick = 3
    };

    KickRequest()
        : kickType(kickright), kickAngle(0.0f), kickStrength(0.0f), kickMode(0), kickSpeed(0), withdraw(false)
    {
    }

    // Lives in the action-request module, not in the agent.
    static char const* getKickTypeName(KickType type);

    KickType kickType;
    float kickAngle;    // deg, kick direction relative to the agent
    float kickStrength; // written by the kick skills and the own kick-off, read by no engine
    int kickMode;       // dynamic-kick variant: 1 left foot, 0 right foot, 2 pass, any other value quick pass
    int kickSpeed;      // written by the own kick-off, read by no engine
    // The agent may not touch the ball now: a running kick draws its foot back and ends. Renewed every cycle,
    // whatever the action.
    bool withdraw;
};
