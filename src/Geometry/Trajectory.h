// Walking pattern generator: hip and foot poses of a biped step from splines and a closed-form hip curve.
#pragma once

#include "Geometry/Spline.h"
#include "salt/Matrix.h"
#include "salt/Vector3f.h"

class Trajectory
{
  public:
    Trajectory();

    // step x, step y, Tc, Td, Tm, Xed, Xsd, hip height, highest swing-ankle height, turn (degrees).
    void SetParams(float const p[10]);
    // lan, laf, lab, thigh, shank, hgs, hge, hip pitch (degrees), hip offset, half hip width; first call
    // only.
    void InitModelParams(float const p[10]);
    bool General();

    // foot1 is the support foot, foot2 the swing foot; left says whether the support foot is the left one.
    bool GetTrajectoryMatrix(float t, salt::Matrix& hip, salt::Matrix& foot1, salt::Matrix& foot2, bool left);
    bool GetStartTrajectoryMatrix(float t, salt::Matrix& hip, salt::Matrix& foot1, salt::Matrix& foot2,
                                  bool left);
    bool GetEndTrajectoryMatrix(float t, salt::Matrix& hip, salt::Matrix& foot1, salt::Matrix& foot2,
                                bool left);

    bool ModelInited() const { return modelInited; }
    float GetDs() const { return Ds; }
    float GetTc() const { return Tc; }
    float GetTd() const { return Td; }
    float GetTs() const { return Ts; }
    float GetTe() const { return Te; }

    // Curves of the normal step; t is absolute time (k*Tc onwards).
    float GetHipX(float t, int der) const;
    float GetHipZ(float t, int der) const;
    float GetFootX(float t, int der) const;
    float GetFootZ(float t, int der) const;
    float GetFootTheta(float t, int der) const;
    float GetHipTheta(float t, int der) const;

  private:
    enum SplineID
    {
        SWING_X = 0,
        SWING_Z = 1,
        SWING_THETA = 2,
        HIP_Z = 4,
        START_SWING_X = 5,
        START_SWING_Z = 6,
        START_THETA = 7,
        START_HIP_X = 8,
        START_HIP_Z = 9,
        END_SWING_X = 10,
        END_SWING_Z = 11,
        END_HIP_X = 13,
        END_HIP_Z = 14,
        SPLINE_COUNT = 15
    };

    bool BuildSpline(SplineID id, float const* knots, float const* values, int n);
    // A foot curve after landing: its fixed value for der 0, an error for der < 0, else 0.
    float LandedValue(float value, int der, char const* derError) const;
    bool InStepRange(float t, char const* error) const;
    // Distance X along the step line at height z, as a position in the walking frame.
    salt::Vector3f OnStepLine(float X, float z) const;
    void NormalStepPoses(float t);
    void StartStepPoses(float t);
    void EndStepPoses(float t);
    void OutputPoses(bool left);
    // Builds the poses of time t (refused outside from..to) and hands them out, the first foot turned.
    bool HandOutPoses(float t, float from, float to, char const* error, void (Trajectory::*build)(float),
                      float turnDeg, bool left, salt::Matrix& hipPose, salt::Matrix& foot1,
                      salt::Matrix& foot2);

    bool modelInited;
    salt::Vector3f step; // m, walking frame (x right, y forward); z unused
    int k;               // index of the step the time base is built on
    float Ds;            // m, step length
    float Tc;            // s, step period
    float Td;            // s, double-support time
    float Tm;            // s, step start to the swing foot's highest point
    float qs;            // rad, foot pitch at the start of the step
    float qb;            // rad, foot pitch at toe-off
    float qf;            // rad, foot pitch at heel strike
    float qe;            // rad, foot pitch at the end of the step
    float Xed;           // m, hip ahead of the rear ankle at the start of the double support
    float Xsd;           // m, hip behind the front ankle at the end of the double support
    float hipHeight;     // m
    float lan;           // m, ankle height above the sole
    float laf;           // m, foot length ahead of the ankle
    float lab;           // m, foot length behind the ankle
    float Lao;           // m, forward distance of the swing foot's highest point from the step's start
    float thighLength;   // m, kept for the model only
    float shankLength;   // m, kept for the model only
    float hgs;           // m, ground height at the start of the step
    float hge;           // m, ground height at the end of the step
    float Hao;           // m, height of the swing ankle's highest point
    float Ts;            // s, starting step duration
    float Te;            // s, stopping step duration
    float turn;          // degrees, turn of the step
    float hipPitch;      // degrees, pitch of the hip pose
    float hipOffset;     // m, torso reference above the hip
    float halfHipWidth;  // m, sideways offset of each foot from the step line
    Spline splines[SPLINE_COUNT];
    salt::Matrix supportFoot;    // m, walking frame, on the step line
    salt::Matrix swingFoot;      // m, walking frame, on the step line
    salt::Matrix hip;            // m, walking frame, on the step line
    salt::Matrix supportFootOut; // m, walking frame, beside the step line at sole height
    salt::Matrix swingFootOut;   // m, walking frame, beside the step line at sole height
    salt::Matrix hipOut;         // m, walking frame, torso reference, pitched
};
