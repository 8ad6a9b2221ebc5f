// Dynamic kick: crouch, plan torso and foot splines from the ball, swing through leg inverse kinematics.
#pragma once

#include "Action/DynamicKickParameters.h"
#include "Action/KickEngine.h"
#include "Geometry/Spline.h"
#include "salt/Matrix.h"

class NaoDynamicKickEngine : public KickEngine
{
  public:
    // The phases of every variant; no variant stays in Pose. Withdraw ends a kick early, off the ball;
    // Recover follows the swing when the type holds the stroke's end or has a recovery time, in place of the
    // end pose.
    enum TPhaseForKickLeft
    {
        Crouch = 0,
        Pose = 1,
        Plan = 2,
        Swing = 3,
        EndPose = 4,
        Withdraw = 5,
        Recover = 6
    };
    enum KickMode
    {
        KickLeft = 0,
        KickRight = 1,
        Passing = 2,
        PassingQuick = 3,
        NoKick = 4
    };
    // Order of mSplines: torso x, y, z, rotation about x, y, z, then the same for the kicking foot.
    enum SplineIndex
    {
        TorsoX = 0,
        TorsoY,
        TorsoZ,
        TorsoRotX,
        TorsoRotY,
        TorsoRotZ,
        FootX,
        FootY,
        FootZ,
        FootRotX,
        FootRotY,
        FootRotZ,
        SplineCount
    };
    static constexpr int KnotCount = 6;
    // Share of the swing's time at each spline knot, with the shift and the stroke of the standard lengths.
    static const float Knots[KnotCount];

    explicit NaoDynamicKickEngine(KickEngineInterfaces const& engineInterfaces);

    // One cycle; true while a kick runs, false in the cycle it ends.
    bool executeParameterized() override;
    // The own robot type's, from the configuration.
    KickLimits GetLimits() const override;

    int GetKickMode() const { return mKickMode; }
    int GetPhase() const { return mPhase; }
    Spline const& GetSpline(int index) const { return mSplines[index]; }

  private:
    struct Variant;

    void Init();
    Variant const& CurrentVariant() const;
    // Phase changes of the running variant.
    void Transition();
    void crouch();
    void plan();
    void swing();
    void endPose();
    void withdraw();
    void recover();
    // Both feet under the hips, the crouch height below the torso: the pose every kick starts from.
    void SolveCrouch();
    void ArmPose(float limit);
    // Sets the splines of this kick and computes them; false (logged) when the pass's ball is beyond its
    // reach or a spline cannot be computed.
    bool BuildSplines();
    salt::Matrix PoseAt(int firstSpline, float t) const;
    // A pose from x, y, z (m) and the rotations about x, y and z (degrees), applied in that order.
    static salt::Matrix PoseOf(float const values[6]);
    void ApplyJVel(bool left, float T);
    void CalculateVel(int joint, float target, float limit);
    int Elapsed() const;

    int PlanCycles() const;
    int SwingCycles() const;
    int HoldCycles() const;
    int RecoverCycles() const;
    // s from the start of the swing to knot k.
    float KnotTime(int k) const;

    DynamicKickParameters mParams; // of the own robot type, read at Init
    int mPhase;                    // a TPhaseForKickLeft of the running variant
    int mKickMode;                 // a KickMode, read from the request at Init
    int mPhaseStartCycle;          // CurrentCycle when the current phase began
    Spline mSplines[SplineCount];
    bool mSplinesReady; // all splines were computed for the running kick
    bool mInit;         // start a new kick on the next call
    bool mFinished;     // the running kick has ended
};
