// Step-in kick: the support foot steps beside the ball and takes the weight, the kicking foot draws back and
// swings through the ball at its top speed, within the joints' speed caps, then sets down beside it.
#pragma once

#include <array>

#include "Action/KickEngine.h"
#include "Action/StepKickParameters.h"
#include "RobotModel/JointId.h"
#include "salt/Vector3f.h"

class StepKickEngine : public KickEngine
{
  public:
    enum Stage
    {
        Crouch = 0,
        Shift,    // the torso moves over the kicking foot
        Step,     // the support foot steps beside the ball
        Transfer, // the torso moves over the support foot
        DrawBack, // the kicking foot lifts and draws back
        Stroke,   // through the ball and on
        Land,     // the kicking foot sets down beside the support foot
        Settle,   // the torso returns between the feet
        StageCount
    };

    // Where the torso and both feet are planned, kick frame (m): x right, y forward, z up, from the middle
    // between the feet once crouched.
    struct Pose
    {
        salt::Vector3f torso;
        salt::Vector3f support;
        salt::Vector3f kicking;
    };

    explicit StepKickEngine(KickEngineInterfaces const& engineInterfaces);

    // One cycle; true while a kick runs, false in the cycle it ends.
    bool executeParameterized() override;
    // The own robot type's window, from the configuration.
    KickLimits GetLimits() const override;

    int GetStage() const { return mStage; }
    bool KicksWithLeft() const { return mLeft; }
    // s from the top of the back-swing to the contact, as planned for this kick.
    float StrokeTime() const { return mStrokeTime; }
    // The planned poses at the end of a stage of this kick; the stroke's is that of the contact.
    Pose const& StageEnd(int stage) const { return mEnds[stage]; }

    // m, kick frame: the kicking foot at the given s into the stroke.
    salt::Vector3f StrokeFoot(float t) const;
    // m, kick frame: the stroke's path at a share of the run up's way from the contact (-1 the back-swing).
    salt::Vector3f PathPoint(float share) const;

    using LegAngles = std::array<float, 2 * JointId::kLegJoints>; // rad, by leg link id from FirstLeg
    // The planned leg angles at the given s into the current stage.
    LegAngles PlannedAngles(float t) const;

  private:
    void Init();
    // From the ball as seen once crouched: the foot, the step and the stroke; false (logged) when the ball
    // lies beyond the step's reach.
    bool Plan();
    // Both legs bent, the feet under the hips: where every kick starts from.
    Pose CrouchPose() const;
    // The stroke from the top of the back-swing through the contact at its top speed, within the joints'
    // speed caps.
    void PlanStroke();

    void EnterStage(int stage);
    // The poses at the given s into the current stage, for the stages planned as poses.
    Pose PoseAt(float t) const;
    // Kick frame poses to joint angles, solved on the own legs.
    LegAngles Solve(Pose const& pose) const;
    void Follow(float t);
    void Withdraw();
    void HoldArms();
    // Index into LegAngles.
    int KickingAnkle() const;
    int Elapsed() const;

    StepKickParameters mParams; // of the own robot type, read at Init
    int mStage;
    int mStageStart; // CurrentCycle when the stage began
    bool mLeft;      // the left foot kicks
    Pose mEnds[StageCount];
    float mStageTimes[StageCount]; // s
    // The stroke: the angles at the contact, and the time to it.
    LegAngles mContact;
    float mStrokeTime;
    float mFollowShare;   // of the run up's way and time, the run on past the ball, within the leg's reach
    float mBackAnkleTurn; // rad the kicking ankle turns in the draw back beyond the flat foot's
    // The landing runs in joint space from where the stroke or a withdrawal left the legs.
    LegAngles mLandFrom;
    LegAngles mLandTo;
    // The planned angles of the last cycles, newest first: the joints show the plan a few cycles late.
    std::array<LegAngles, 3> mHistory;
    bool mInit;
    bool mFinished;
};
