// The named values of the step-in kick for one robot type, read from the configuration under the type.
#pragma once

#include <string>

#include "Action/KickLimits.h"

class StepKickParameters
{
  public:
    // The values under "/Kestro/RobotType/Type<type>/StepKick/"; a value that is not a finite number within
    // its range ends the process with status 1 after a line naming its key, as a missing key does.
    static StepKickParameters Read(int type);
    // The window the walk up lines up with, read and checked alike.
    static KickLimits ReadLimits(int type);
    static std::string Key(int type, char const* name);

    // Kick frame: x right, y forward, z up, from the middle between the feet at the start; "inward" is toward
    // the kicking foot's side.
    float height = 0.34f;     // m, torso above the soles, crouched and stepping
    float kickHeight = 0.37f; // m, risen over the support foot for the stroke
    // s of each stage: both legs bend, the torso moves over the kicking foot, the support foot steps beside
    // the ball, the torso moves over it, the kicking foot draws back, the stroke (at least; slowed to the
    // joints' speed caps), the kicking foot sets down, the torso returns between the feet.
    float crouchTime = 0.2f;
    float shiftTime = 0.3f;
    float stepTime = 0.25f;
    float transferTime = 0.3f;
    float drawBackTime = 0.25f;
    float strokeTime = 0.12f; // s from the top of the back-swing to the contact, at least
    float landTime = 0.25f;
    float settleTime = 0.3f;
    float sway = 0.005f;        // m the torso stays inward of the foot it stands on
    float stepHeight = 0.02f;   // m, the support foot's lift while it steps
    float maxStep = 0.1f;       // m forward the support foot steps at most
    float torsoLead = 0.01f;    // m the torso leads the support foot once over it
    float ballAhead = 0.06f;    // m, the ball's centre ahead of the planted support foot's
    float footGap = 0.1f;       // m, the swinging foot's line beside the support foot, where the ball lies
    float backSwing = 0.12f;    // m behind the support foot at the top of the back-swing
    float liftHeight = 0.06f;   // m, the kicking foot's height there
    float contactBack = 0.1f;   // m, the foot's centre behind the ball's at the contact
    float strikeHeight = 0.03f; // m, the foot's height at the contact, its lowest in the stroke
    float followShare = 0.6f;   // of the time to the contact, the stroke runs on past the ball, slowing
    float speedShare = 0.9f;    // of the joints' speed caps the stroke may plan for
};
