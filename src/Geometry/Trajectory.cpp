/*
 * Computes hip and foot poses for a starting step, a repeating normal step and a closing step. The
 * parameter setters only store values; General turns them into splines and must run again after a
 * change, before poses are requested. A pose request checks its time range, fills the raw hip and
 * foot poses along the step line, derives shifted output copies and hands those out. The normal
 * step takes the forward hip motion from a closed formula that reads the parameters directly, the
 * other motions from the splines.
 */
#include "Geometry/Trajectory.h"

#include <iostream>

#include "salt/gmath.h"

namespace
{
// Time queries at the ends of a range are accepted within this tolerance.
constexpr float kTolerance = 1e-5f;
} // namespace

// With k = 1 and Tc = 0.13 the normal step covers t = 0.13 to 0.39 s. Tm lies between Td and Tc,
// as the swing knots need.
Trajectory::Trajectory()
    : modelInited(false), step(0.0f, 0.185f, 0.0f), k(1), Ds(0.185f), Tc(0.13f), Td(0.5f * 0.13f), Tm(0.1f),
      qs(0.0f), qb(0.22f), qf(0.22f), qe(0.0f), Xed(0.43f * 0.185f), Xsd(0.57f * 0.185f), hipHeight(0.83f),
      lan(0.035f), laf(0.08f), lab(0.08f), Lao(0.5f * 0.185f), thighLength(0.1201f), shankLength(0.1f),
      hgs(0.015f), hge(0.015f), Hao(0.087f), Ts(0.13f), Te(0.13f), turn(0.0f), hipPitch(-10.0f),
      hipOffset(0.115f), halfHipWidth(0.055f)
{
}

// Ds is the length of the step and carries no sign; the direction stays in step. The swing knots
// and the hip formula need 0 < Td < Tm < Tc, which is not checked here.
void Trajectory::SetParams(float const p[10])
{
    step = salt::Vector3f(p[0], p[1], 0.0f);
    Ds = salt::gSqrt(p[0] * p[0] + p[1] * p[1]);
    Tc = p[2];
    Td = p[3];
    Tm = p[4];
    Xed = p[5];
    Xsd = p[6];
    hipHeight = p[7];
    Hao = p[8];
    turn = p[9];
    Lao = 0.5f * Ds;
    Ts = Tc;
    Te = Tc;
}

// Only the first call takes effect; later calls return without changing anything.
void Trajectory::InitModelParams(float const p[10])
{
    if (modelInited)
    {
        return;
    }
    lan = p[0];
    laf = p[1];
    lab = p[2];
    thighLength = p[3];
    shankLength = p[4];
    hgs = p[5];
    hge = p[6];
    hipPitch = p[7];
    hipOffset = p[8];
    halfHipWidth = p[9];
    modelInited = true;
}

// Zero end slopes let each motion begin and end at rest.
bool Trajectory::BuildSpline(SplineID id, float const* knots, float const* values, int n)
{
    splines[id].SetBreakPoints(knots, values, n, 0.0f, 0.0f);
    return splines[id].General();
}

bool Trajectory::General()
{
    const float t0 = k * Tc;
    const float t1 = (k + 1) * Tc;
    // Ankle shift when the foot pitches by qb about a point laf ahead of the ankle and lan below
    // it. With the defaults the ankle moves 0.0076 + 0.0019 = 0.0096 forward and, with hgs added,
    // stands at 0.0666. The heel strike terms mirror this about a point lab behind the ankle.
    const float toeOffX = lan * salt::gSin(qb) + laf * (1.0f - salt::gCos(qb));
    const float heelStrikeX = lan * salt::gSin(qf) + lab * (1.0f - salt::gCos(qf));
    const float toeOffZ = hgs + laf * salt::gSin(qb) + lan * salt::gCos(qb);
    const float heelStrikeZ = hge + lab * salt::gSin(qf) + lan * salt::gCos(qf);

    // Swing phases: flat on the ground, pitched up at Td, passing Hao at Tm, touching down pitched
    // at t1, flat again at t1 + Td. Meanwhile the foot travels two step lengths, from k * Ds to (k
    // + 2) * Ds.
    const float swingKnots[5] = {t0, t0 + Td, t0 + Tm, t1, t1 + Td};
    const float thetaKnots[4] = {t0, t0 + Td, t1, t1 + Td};
    const float thetaValues[4] = {qs, -qb, qf, -qe};
    const float swingX[5] = {k * Ds, k * Ds + toeOffX, k * Ds + Lao, (k + 2) * Ds - heelStrikeX,
                             (k + 2) * Ds};
    const float swingZ[5] = {hgs + lan, toeOffZ, Hao, heelStrikeZ, hge + lan};
    const float hipZKnots[3] = {t0 + 0.5f * Td, t0 + 0.5f * (Tc - Td), t1 + 0.5f * Td};
    // Equal values keep the hip at one height; the starting and closing steps reuse this array.
    const float hipZ[3] = {hipHeight, hipHeight, hipHeight};

    const float startKnots[2] = {0.0f, Ts};
    const float startTheta[2] = {0.0f, qf};
    // The starting step ends with the swing foot at Ds - heelStrikeX and the hip at Xed, which are
    // the normal step's support foot and hip positions at k * Tc, less the offset k * Ds.
    const float startSwingX[2] = {0.0f, Ds - heelStrikeX};
    const float startZKnots[3] = {0.0f, Td, Ts};
    const float startSwingZ[3] = {hgs + lan, toeOffZ, heelStrikeZ};
    const float startHipX[2] = {0.0f, Xed};
    const float startHipZKnots[3] = {0.0f, 0.5f * Td, Ts};

    const float endKnots[2] = {0.0f, Te};
    // The closing step starts from the normal step's state at k * Tc + Td, less the offset k * Ds,
    // and brings the swing foot level with the support foot at Ds.
    const float endSwingX[2] = {toeOffX, Ds};
    const float endSwingZ[2] = {toeOffZ, hge + lan};
    const float endHipX[2] = {Ds - Xsd, Ds};
    const float endHipZKnots[3] = {0.0f, 0.5f * Td, Te};

    // Evaluation stops at the first spline that fails, leaving the later ones with their previous
    // contents, so poses should not be used after false.
    return BuildSpline(SWING_THETA, thetaKnots, thetaValues, 4) &&
           BuildSpline(SWING_X, swingKnots, swingX, 5) && BuildSpline(SWING_Z, swingKnots, swingZ, 5) &&
           BuildSpline(HIP_Z, hipZKnots, hipZ, 3) && BuildSpline(START_THETA, startKnots, startTheta, 2) &&
           BuildSpline(START_SWING_X, startKnots, startSwingX, 2) &&
           BuildSpline(START_SWING_Z, startZKnots, startSwingZ, 3) &&
           BuildSpline(START_HIP_X, startKnots, startHipX, 2) &&
           BuildSpline(START_HIP_Z, startHipZKnots, hipZ, 3) &&
           BuildSpline(END_SWING_X, endKnots, endSwingX, 2) &&
           BuildSpline(END_SWING_Z, endKnots, endSwingZ, 2) && BuildSpline(END_HIP_X, endKnots, endHipX, 2) &&
           BuildSpline(END_HIP_Z, endHipZKnots, hipZ, 3);
}

// Covers a single step; NormalStepPoses shifts time and position for the following one. The second
// parameter is ignored, so the result is the position whatever derivative is asked for.
float Trajectory::GetHipX(float t, int) const
{
    if (t < k * Tc - kTolerance || t > (k + 1) * Tc + kTolerance)
    {
        std::cerr << "(Trajectory getHipX error)\n";
        return 0.0f;
    }
    const float tau = t - k * Tc;
    const float T2 = Tc - Td;
    const float G = Ds - Xed - Xsd;
    // A cubic spline through the three knots of the step, periodic up to the step offset Ds, so that the
    // hip speed is continuous where double and single support meet; m is its second derivative (m/s^2)
    // at the end of the double support and -m at both ends of the step.
    const float m = 6.0f * (Ds * Td - G * Tc) / (Tc * T2 * Td);
    // Double support takes the hip from k * Ds + Xed to (k + 1) * Ds - Xsd; single support takes
    // it on to (k + 1) * Ds + Xed, exactly Ds beyond the start.
    if (tau < Td)
    {
        const float s = Td - tau;
        return k * Ds + tau * (Ds - Xsd) / Td + s * Xed / Td +
               m * (tau * tau * tau - s * s * s + Td * Td * (s - tau)) / (6.0f * Td);
    }
    const float u = tau - Td;
    const float w = Tc - tau;
    return k * Ds + u * (Ds + Xed) / T2 + w * (Ds - Xsd) / T2 +
           m * (w * w * w - u * u * u - T2 * T2 * (w - u)) / (6.0f * T2);
}

float Trajectory::GetHipZ(float t, int der) const
{
    // The window is shifted by half of Td because the height spline's first knot lies there.
    if (t < k * Tc + 0.5f * Td - kTolerance || t > (k + 1) * Tc + 0.5f * Td + kTolerance)
    {
        std::cerr << "(Trajectory getHipZ error)\n";
        return 0.0f;
    }
    return splines[HIP_Z].GetYGivenX(t, der);
}

// Accepts the two steps that the foot motion spans. A null error rejects the time silently.
bool Trajectory::InStepRange(float t, char const* error) const
{
    if (t < k * Tc - kTolerance || t > (k + 2) * Tc + kTolerance)
    {
        if (error != nullptr)
        {
            std::cerr << error;
        }
        return false;
    }
    return true;
}

// A foot at rest has a constant value and zero derivatives; a negative order also prints derError.
float Trajectory::LandedValue(float value, int der, char const* derError) const
{
    if (der == 0)
    {
        return value;
    }
    if (der < 0)
    {
        std::cerr << derError;
    }
    return 0.0f;
}

float Trajectory::GetFootX(float t, int der) const
{
    if (!InStepRange(t, "(Trajectory) getFootX error\n"))
    {
        return 0.0f;
    }
    // The last knot lies here. Evaluating beyond it would extrapolate the end cubic and move a
    // foot that has already landed.
    if (t >= (k + 1) * Tc + Td)
    {
        return LandedValue((k + 2) * Ds, der, "(Trajectory getFootX der error)\n");
    }
    return splines[SWING_X].GetYGivenX(t, der);
}

float Trajectory::GetFootZ(float t, int der) const
{
    if (!InStepRange(t, "(Trajectory) getFootZ error\n"))
    {
        return 0.0f;
    }
    if (t >= (k + 1) * Tc + Td)
    {
        return LandedValue(lan + hge, der, "(Trajectory getFootZ der error)\n");
    }
    return splines[SWING_Z].GetYGivenX(t, der);
}

float Trajectory::GetFootTheta(float t, int der) const
{
    if (!InStepRange(t, nullptr))
    {
        return 0.0f;
    }
    if (t >= (k + 1) * Tc + Td)
    {
        return LandedValue(-qe, der, "(Trajectory getFootTheta der error)\n");
    }
    return splines[SWING_THETA].GetYGivenX(t, der);
}

float Trajectory::GetHipTheta(float, int der) const
{
    return LandedValue(0.5f * salt::gPI, der, "(Trajectory getHipTheta der error)\n");
}

// Scales the step vector to length X and sets the height separately. A step of (0.03, 0.04) has Ds
// = 0.05, so X = 0.1 gives (0.06, 0.08, z).
salt::Vector3f Trajectory::OnStepLine(float X, float z) const
{
    // A zero step has no direction: everything stays at the origin of the step line instead of 0/0.
    salt::Vector3f pos = Ds > 0.0f ? step * (X / Ds) : salt::Vector3f(0.0f, 0.0f, 0.0f);
    pos.z() = z;
    return pos;
}

// Extends motions defined for one step over two by shifting time by Tc and forward positions by
// Ds. Both feet follow the same swing curve, one step apart.
void Trajectory::NormalStepPoses(float t)
{
    const float t1 = (k + 1) * Tc;
    const float hipX = t < t1 ? GetHipX(t, 0) : Ds + GetHipX(t - Tc, 0);
    float hipZ;
    // Height repeats every step, so only the time is shifted, without any offset to the value.
    if (t < k * Tc + 0.5f * Td)
    {
        hipZ = GetHipZ(t + Tc, 0);
    }
    else if (t <= t1 + 0.5f * Td)
    {
        hipZ = GetHipZ(t, 0);
    }
    else
    {
        hipZ = GetHipZ(t - Tc, 0);
    }

    float swingX = (k + 2) * Ds;
    float swingZ = lan + hge;
    if (t < t1 + Td)
    {
        swingX = GetFootX(t, 0);
        swingZ = GetFootZ(t, 0);
    }

    float supportX;
    float supportZ;
    // During the first step this foot finishes its landing and then stands at (k + 1) * Ds. From
    // t1 on it swings itself, starting at that same place, so the position does not jump.
    if (t < t1)
    {
        supportX = GetFootX(t + Tc, 0) - Ds;
        supportZ = GetFootZ(t + Tc, 0);
    }
    else
    {
        supportX = Ds + GetFootX(t - Tc, 0);
        supportZ = GetFootZ(t - Tc, 0);
    }

    hip.SetPos(OnStepLine(hipX, hipZ));
    supportFoot.SetPos(OnStepLine(supportX, supportZ));
    swingFoot.SetPos(OnStepLine(swingX, swingZ));
}

void Trajectory::StartStepPoses(float t)
{
    hip.SetPos(OnStepLine(splines[START_HIP_X].GetYGivenX(t, 0), splines[START_HIP_Z].GetYGivenX(t, 0)));
    supportFoot.SetPos(OnStepLine(0.0f, lan + hge));
    swingFoot.SetPos(
        OnStepLine(splines[START_SWING_X].GetYGivenX(t, 0), splines[START_SWING_Z].GetYGivenX(t, 0)));
}

void Trajectory::EndStepPoses(float t)
{
    hip.SetPos(OnStepLine(splines[END_HIP_X].GetYGivenX(t, 0), splines[END_HIP_Z].GetYGivenX(t, 0)));
    supportFoot.SetPos(OnStepLine(Ds, lan + hge));
    swingFoot.SetPos(
        OnStepLine(splines[END_SWING_X].GetYGivenX(t, 0), splines[END_SWING_Z].GetYGivenX(t, 0)));
}

// Works on copies, so the offsets do not add up over repeated calls. The feet move d to opposite
// sides, 0.11 apart with the default width, and left swaps the sides. Subtracting lan turns ankle
// height into sole height: a foot resting at lan + hge comes out at hge.
void Trajectory::OutputPoses(bool left)
{
    const float d = left ? halfHipWidth : -halfHipWidth;

    hipOut = hip;
    hipOut(2, 3) += hipOffset;
    hipOut.RotateX(salt::gDegToRad(hipPitch));

    supportFootOut = supportFoot;
    supportFootOut(0, 3) -= d;
    supportFootOut(2, 3) -= lan;

    swingFootOut = swingFoot;
    swingFootOut(0, 3) += d;
    swingFootOut(2, 3) -= lan;
}

// Runs the shared sequence for the three kinds of step, with build filling the raw poses. The
// range is checked first, so a rejected time leaves the caller's matrices untouched.
bool Trajectory::HandOutPoses(float t, float from, float to, char const* error,
                              void (Trajectory::*build)(float), float turnDeg, bool left,
                              salt::Matrix& hipPose, salt::Matrix& foot1, salt::Matrix& foot2)
{
    if (t < from - kTolerance || t > to + kTolerance)
    {
        std::cerr << error;
        return false;
    }
    (this->*build)(t);
    OutputPoses(left);
    hipPose = hipOut;
    foot1 = supportFootOut;
    // Only the support foot is turned, and on the caller's copy, so supportFootOut itself stays
    // unturned.
    foot1.RotateZ(salt::gDegToRad(turnDeg));
    foot2 = swingFootOut;
    return true;
}

bool Trajectory::GetTrajectoryMatrix(float t, salt::Matrix& hipPose, salt::Matrix& foot1, salt::Matrix& foot2,
                                     bool left)
{
    return HandOutPoses(t, k * Tc, (k + 2) * Tc, "Trajectory getTrajectoryMatrix error\n",
                        &Trajectory::NormalStepPoses, turn, left, hipPose, foot1, foot2);
}

// Time counts from 0 here and in the closing step, whereas the normal step counts from k * Tc.
// Neither of these two applies turn.
bool Trajectory::GetStartTrajectoryMatrix(float t, salt::Matrix& hipPose, salt::Matrix& foot1,
                                          salt::Matrix& foot2, bool left)
{
    return HandOutPoses(t, 0.0f, Ts, "Trajectory getStartTrajectoryMatrix error\n",
                        &Trajectory::StartStepPoses, 0.0f, left, hipPose, foot1, foot2);
}

bool Trajectory::GetEndTrajectoryMatrix(float t, salt::Matrix& hipPose, salt::Matrix& foot1,
                                        salt::Matrix& foot2, bool left)
{
    return HandOutPoses(t, 0.0f, Te, "Trajectory getEndTrajectoryMatrix error\n", &Trajectory::EndStepPoses,
                        0.0f, left, hipPose, foot1, foot2);
}
