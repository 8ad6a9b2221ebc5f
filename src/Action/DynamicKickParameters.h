// The named values of the dynamic kick for one robot type, read from the configuration under the type.
#pragma once

#include <string>

#include "Action/KickLimits.h"

class DynamicKickParameters
{
  public:
    // The values under "/Kestro/RobotType/Type<type>/Kick/"; a value that is not a finite number within its
    // range ends the process with status 1 after a line naming its key, as a missing key does.
    static DynamicKickParameters Read(int type);
    // The values under "Kick/Reach" and "Kick/Facing" of the type, read and checked alike.
    static KickLimits ReadLimits(int type);
    // The key of one value of the given type.
    static std::string Key(int type, char const* name);

    // Heights of the torso over the feet, for this type's own legs.
    float crouchHeight = 0.36f; // m, both feet below the torso in the crouch every kick starts from
    float torsoHeight = 0.366f; // m, the torso above the support foot through the swing
    // Timing.
    float planTime = 0.4f;  // s the crouch is held before the swing
    float swingTime = 1.0f; // s, the whole swing
    // s of the swing before the foot draws back, while the torso settles over the support foot; the draw back
    // and the stroke share the rest of the swing in fixed proportions.
    float shiftTime = 0.6f;
    // The kicking foot's path, kick frame (y forward, z up), from the support foot.
    float backSwing = 0.04f;     // m the foot draws back behind the support foot before the stroke
    float followThrough = 0.2f;  // m ahead of the support foot at the end of the stroke
    float strikeHeight = 0.029f; // m, the foot's lowest point in the stroke, where it meets the ball
    float liftHeight = 0.07f;    // m, the foot's height before the stroke
    // m, the foot's height at the stroke's end. The foot lags its path and meets the ball late, on its way
    // up to this height: rising into the ball above its centre, it pressed the ball down and rode over it.
    float followHeight = 0.07f;
    // Share of the way from the pass's laid-out stroke, which swings in toward the support foot, to the
    // ball's own line, from the draw back on: 0 the laid-out stroke, 1 straight along the ball's line.
    float ballLine = 0.0f;
    // m ahead of the right foot: the ball the pass's stroke is laid out for. A nearer ball draws the foot
    // path back and leaves the torso; a farther one moves both on.
    float passBall = 0.165f;
    // m the pass's torso leads its laid-out place from the draw back on: on the long legs the stroke struck
    // far only at a ball far enough ahead that the torso moved on with it.
    float passLead = 0.0f;
    // How hard the legs follow the path in the stroke: the time over which they would close the gap.
    float strikeTime = 0.04f;  // s, the kicking leg
    float supportTime = 0.02f; // s, the support leg
    float torsoSide = 0.0f;    // m, the torso moved toward the kicking foot from the laid-out lean
    // s the stroke's end is held, the legs as stiff as in the stroke, before the recovery or the kick's end:
    // the kicking foot lags its path and meets the ball only as the swing ends.
    float holdTime = 0.0f;
    // s after the stroke over which both feet come back down into the crouch before the kick ends; 0 ends it
    // at the stroke's end, the kicking foot still up and ahead.
    float recoverTime = 0.0f;
    // Share of the stroke's reach ahead at which the kicking foot comes down in the recovery, the torso over
    // the middle of the feet: 0 beside the support foot, 1 where the stroke ended.
    float recoverReach = 0.0f;
};
