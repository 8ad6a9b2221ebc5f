/*
 * Turns the requested motion type into neck yaw and head pitch targets in degrees. Apart from
 * LookForward, which writes zeros straight to the request, the looking and scanning modes either
 * add a seen direction to the perceived joint angles or play the next frame of the planner's path.
 * Both ways end in setJointsDirect, which also records the angles as the last command, the start
 * of the next path. One planner serves all modes, so a path begun in one mode can be played on by
 * a scan in another.
 */
#include "HeadControl/NaoHeadControl.h"

#include <cmath>
#include <iostream>

#include "HeadControl/HeadMotionRequest.h"
#include "RobotModel/Nao.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

namespace
{
constexpr int headPitchJoint = 2;     // link id of the head pitch joint
constexpr int neckYawJoint = 3;       // link id of the neck yaw joint
constexpr int keepSeeingLimit = 200;  // cycles of tracking before looking around for landmarks
constexpr int lostBallLimit = 20;     // cycles without the ball before searching again
constexpr float ownHalfMargin = 0.3f; // m, how far past the ball the agent must be to look back home
constexpr int forward1Role = 1;

WorldModel& world()
{
    return StaticModule<WorldModel>::getInstance();
}

LogStream& actionLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}

LogStream& outputLog()
{
    return StaticModule<Logger>::getInstance()["OutputLog"];
}

// Perceived joint angle in degrees; 0 before the robot model has its links.
float jointAngleDeg(int id)
{
    const auto links = StaticModule<Nao>::getInstancePtr()->GetLink();
    if (!links)
    {
        return 0.0f;
    }
    return salt::gRadToDeg(links[id].q);
}

// Takes pitch before yaw, the reverse of setJointsDirect, to match the planner's point layout.
salt::Vector3f headPosition(float pitch, float yaw)
{
    return salt::Vector3f(0.0f, pitch, yaw);
}

float mean(double a, double b)
{
    return static_cast<float>((a + b) / 2.0);
}
} // namespace

NaoHeadControl::NaoHeadControl(ModuleHandler& handler, HeadControlInterfaces const& interfaces)
    : HeadControl(interfaces), scanToRight(true), headPitchSpeed(1.5f), headYawSpeed(1.5f),
      yawRange(-120.0f, 120.0f), pitchRange(-45.0f, 45.0f), autoModeState(searching), ballLastSeenCycle(0),
      ballFirstSeenCycle(0), inScanModeOurGoal(false), inScanModeOppGoal(false), moduleHandler(handler)
{
    setupMainAngles();
    // The planner times its legs with its own copies of the speeds. At 1.5 degrees per ms a 120
    // degree turn needs at least 80 ms, or 4 frames.
    headPathPlanner.pitchSpeed = headPitchSpeed;
    headPathPlanner.yawSpeed = headYawSpeed;
}

NaoHeadControl::~NaoHeadControl() = default;

// Positive yaw is left and negative pitch is down. The outer corners lie on the limits of yawRange
// and pitchRange.
void NaoHeadControl::setupMainAngles()
{
    headLeft = headPosition(0.0f, 120.0f);
    headRight = headPosition(0.0f, -120.0f);
    headLeftHalf = headPosition(0.0f, 60.0f);
    headLeftHalfDown = headPosition(-45.0f, 60.0f);
    headRightHalf = headPosition(0.0f, -60.0f);
    headRightHalfDown = headPosition(-45.0f, -60.0f);
    headRightDown = headPosition(-45.0f, -120.0f);
    headLeftDown = headPosition(-45.0f, 120.0f);
    headUp = headPosition(45.0f, 0.0f);
    headDown = headPosition(-45.0f, 0.0f);
    headStraight = headPosition(0.0f, 0.0f);
}

void NaoHeadControl::execute()
{
    switch (headMotionRequest.headMotionType)
    {
    case HeadMotionRequest::IntelligenceMode:
        IntelligenceMode();
        break;
    case HeadMotionRequest::AutoMode:
        AutoMode();
        break;
    // Writes no angles, so the request keeps the yaw and pitch it already holds.
    case HeadMotionRequest::HandMode:
        break;
    case HeadMotionRequest::LookForward:
        LookForward();
        break;
    case HeadMotionRequest::LookLeft:
        LookLeft();
        break;
    case HeadMotionRequest::LookRight:
        LookRight();
        break;
    case HeadMotionRequest::LookAtBall:
        LookAtBall();
        break;
    case HeadMotionRequest::LookAtOurGoal:
        LookAtOurGoal();
        break;
    case HeadMotionRequest::LookAtOppGoal:
        LookAtOppGoal();
        break;
    default:
        std::cerr << "There is No Such headMotionType!" << std::endl;
        break;
    }
    // The mode has run, so that its scan and tracking go on as in any cycle.
    if (headMotionRequest.hold)
    {
        // The planner's last command stays as the mode left it, so a path under way continues from
        // the mode's own angles.
        headMotionRequest.yaw = headMotionRequest.holdYaw;
        headMotionRequest.pitch = headMotionRequest.holdPitch;
    }
}

std::string NaoHeadControl::GetActionCommand()
{
    return "";
}

void NaoHeadControl::setJointsDirect(float yaw, float pitch)
{
    // Angles derived from a garbled perception must not reach the joints.
    if (!std::isfinite(yaw))
    {
        yaw = headPathPlanner.lastYaw;
    }
    if (!std::isfinite(pitch))
    {
        pitch = headPathPlanner.lastPitch;
    }
    // The finite checks must come first: NaN fails both comparisons in limit and would pass
    // through unchanged. The ranges equal the planner's own, so init can take the stored command
    // as the start of a path.
    yaw = yawRange.limit(yaw);
    pitch = pitchRange.limit(pitch);
    headPathPlanner.lastYaw = yaw;
    headPathPlanner.lastPitch = pitch;
    headMotionRequest.yaw = yaw;
    headMotionRequest.pitch = pitch;
}

// The last sighting is recorded only inside this call, so it has to run in every cycle that should
// count. Seen last at cycle 500, the ball gives 21 at cycle 521.
int NaoHeadControl::BallTime_SinceLastSeen()
{
    const int now = world().getSelf().CurrentCycle;
    if (world().SeeBall())
    {
        ballLastSeenCycle = now;
    }
    return now - ballLastSeenCycle;
}

// Moves the start mark along while the ball is out of view. If it is missing at cycle 300 and seen
// from 301 on, cycle 501 gives 201.
int NaoHeadControl::BallTime_KeepSeeing()
{
    const int now = world().getSelf().CurrentCycle;
    if (!world().SeeBall())
    {
        ballFirstSeenCycle = now;
    }
    return now - ballFirstSeenCycle;
}

// Uses the perceived joint angle, not the command; exactly 0 counts as not left.
bool NaoHeadControl::headYawIsLeft() const
{
    return jointAngleDeg(neckYawJoint) > 0.0f;
}

int NaoHeadControl::getAutoModeState() const
{
    return autoModeState;
}

void NaoHeadControl::IntelligenceMode()
{
    // With the agent at x 2.0 and the ball at 1.6 the lead is 0.4, so it looks at its own goal; a
    // lead of 0.2 selects the other one.
    if (world().getSelf().pos.x() - world().getBall().pos.x() > ownHalfMargin)
    {
        LookAtOurGoal();
    }
    else
    {
        LookAtOppGoal();
    }
}

void NaoHeadControl::AutoMode()
{
    // These two log lines also update both ball timers in every cycle of this mode. The states
    // below call them only in some branches, so without these lines the marks would go stale.
    actionLog() << "BallTime_SinceLastSeen : " << BallTime_SinceLastSeen() << std::endl;
    actionLog() << "BallTime_KeepSeeing: " << BallTime_KeepSeeing() << std::endl;

    // A change of state costs one cycle without a head command.
    switch (autoModeState)
    {
    case searching:
        if (world().SeeBall())
        {
            autoModeState = tracking;
        }
        else
        {
            ScanAllDirection();
        }
        break;
    case tracking:
        // One cycle without the ball is enough to leave this state, as the head should be pointing
        // at it.
        if (!world().SeeBall())
        {
            autoModeState = searching;
        }
        else if (BallTime_KeepSeeing() > keepSeeingLimit)
        {
            autoModeState = trackingLookingAround;
        }
        else
        {
            LookAtBall();
        }
        break;
    case trackingLookingAround:
        // Looking aside can lose the ball on purpose, so a gap is tolerated: last seen at cycle
        // 500, it is given up at 521, not at 520.
        if (BallTime_SinceLastSeen() > lostBallLimit)
        {
            autoModeState = searching;
        }
        else if (!world().CanLocalize() && world().getSelf().roleinteam != forward1Role)
        {
            // Without a pose the player looks for landmarks; forward1 never takes its eyes off the ball.
            ScanAwayFromBall();
        }
        else
        {
            LookAtBall();
        }
        break;
    }
}

void NaoHeadControl::LookForward()
{
    headMotionRequest.pitch = 0.0f;
    headMotionRequest.yaw = 0.0f;
}

void NaoHeadControl::LookLeft()
{
    // Sends the next new scan to the side opposite the one looked at here.
    scanToRight = true;
    LookToward(headLeft, 240);
}

void NaoHeadControl::LookRight()
{
    scanToRight = false;
    LookToward(headRight, 240);
}

// The fresh 240 ms path has 12 frames and only its first is played, so each call covers a twelfth
// of the remaining way. From yaw 0 toward 120 the first call gives 10 degrees, the second about
// 19.2.
void NaoHeadControl::LookToward(const salt::Vector3f& target, long duration)
{
    headPathPlanner.oldInit(&target, 1, duration);
    followPath();
}

void NaoHeadControl::LookAtBall()
{
    if (!world().SeeBall())
    {
        ScanAllDirection();
        return;
    }
    const Ball& ball = world().getBall();
    // Normalised before the joint angle is added, so that a direction of 350 degrees counts as
    // -10.
    float pitch = salt::gNormalizeDeg(static_cast<float>(ball.GetBallPhi()));
    float yaw = salt::gNormalizeDeg(static_cast<float>(ball.GetBallTheta()));
    actionLog() << "yaw : " << yaw << "  pitch : " << pitch << std::endl;
    // The ball's angles are relative to the camera: add where the head points now.
    pitch += jointAngleDeg(headPitchJoint);
    // A ball 30 degrees to the left with the neck at 20 gives a target of 50; setJointsDirect then
    // limits the sum.
    yaw += jointAngleDeg(neckYawJoint);
    actionLog() << "yaw : " << yaw << "  pitch : " << pitch << std::endl;
    setJointsDirect(yaw, pitch);
}

void NaoHeadControl::LookAtOurGoal()
{
    // Each goal has its own scan flag, so an unfinished scan for one does not force a scan for the
    // other.
    LookAtGoal(VO_G1L, VO_G2L, inScanModeOurGoal);
}

void NaoHeadControl::LookAtOppGoal()
{
    LookAtGoal(VO_G1R, VO_G2R, inScanModeOppGoal);
}

void NaoHeadControl::LookAtGoal(VisionObject firstPost, VisionObject secondPost, bool& inScanMode)
{
    WorldModel& wm = world();
    outputLog() << "Time: " << wm.getFieldInfo().gameTime;

    const VisionSense& first = wm.getVisionSense(firstPost);
    const VisionSense& second = wm.getVisionSense(secondPost);
    const VisionSense& ball = wm.getVisionSense(VO_BALL);
    const bool vision = wm.getVisionState();

    // A negative distance counts as not seen. While getVisionState is false no scan is opened, but
    // one already open goes on.
    if (inScanMode || (vision && (first.distance < 0 || second.distance < 0 || ball.distance < 0)))
    {
        ScanAllDirection();
        // Sets the caller's flag for the next call: even when all three are found now, this cycle
        // still scans and aiming begins with the next one.
        inScanMode = !(vision && first.distance > 0 && second.distance > 0 && ball.distance > 0);
        return;
    }

    outputLog() << "Can See Both of the Goals" << std::endl;
    const float ballTheta = salt::gNormalizeDeg(static_cast<float>(ball.theta));
    const float ballPhi = salt::gNormalizeDeg(static_cast<float>(ball.phi));
    // The ball weighs as much as both posts together: posts at 10 and 30 and the ball at -40 give
    // (20 - 40) / 2 = -10, still relative to the camera.
    float yaw = (mean(first.theta, second.theta) + ballTheta) / 2.0f;
    float pitch = (mean(first.phi, second.phi) + ballPhi) / 2.0f;
    yaw = jointAngleDeg(neckYawJoint) + salt::gNormalizeDeg(yaw);
    pitch = jointAngleDeg(headPitchJoint) + salt::gNormalizeDeg(pitch);
    setJointsDirect(yaw, pitch);

    outputLog() << "yaw: " << yaw << " pitch: " << pitch << std::endl;
    outputLog() << "oppLeftGoal.phi: " << first.phi << " oppLeftGoal.theta: " << first.theta << std::endl;
    outputLog() << "oppRightGoal.phi: " << second.phi << " oppRightGoal.theta: " << second.theta << std::endl;
    outputLog() << jointAngleDeg(headPitchJoint) << " " << jointAngleDeg(neckYawJoint) << std::endl;
}

void NaoHeadControl::ScanAllDirection()
{
    actionLog() << "ScanAllDirection" << std::endl;
    // A path under way is played to its end before a new scan is built.
    if (headPathPlanner.isLastPathFinished())
    {
        const bool right = scanToRight;
        // The repeated headDown makes the second leg a pause of 3 frames.
        const salt::Vector3f points[] = {
            headDown,
            headDown,
            right ? headRightHalfDown : headLeftHalfDown,
            right ? headRightDown : headLeftDown,
            right ? headRight : headLeft,
            right ? headRightHalf : headLeftHalf,
            headStraight,
            headDown,
        };
        // Only the first leg, which starts at the last command, can be raised by the speed check.
        // From straight ahead the sum is 630 ms, played as 31 frames.
        long durations[] = {45, 60, 60, 120, 120, 120, 60, 45};
        headPathPlanner.init(points, durations, 8, true);
        // Flipped once per path, so that successive scans alternate sides.
        scanToRight = !scanToRight;
    }
    followPath();
}

void NaoHeadControl::ScanAwayFromBall()
{
    if (headPathPlanner.isLastPathFinished())
    {
        const float side = scanToRight ? -1.0f : 1.0f;
        // Lifts the head at its present yaw, sweeps to one side, drops there and returns to the
        // middle.
        const salt::Vector3f points[] = {
            headPosition(45.0f, headPathPlanner.lastYaw),
            headPosition(45.0f, 120.0f * side),
            headPosition(-45.0f, 120.0f * side),
            headDown,
        };
        // The first leg gets the least time the lift needs and the other three 600 / 4 = 150 ms
        // each, or more where the speed limit demands it.
        headPathPlanner.oldInit(points, 4, 600);
        scanToRight = !scanToRight;
    }
    followPath();
}

void NaoHeadControl::followPath()
{
    float yaw = 0.0f;
    float pitch = 0.0f;
    // Advances the path by one frame, so it must run only once per cycle. The result is ignored
    // because the scans ask isLastPathFinished at their next call.
    headPathPlanner.getAngles(yaw, pitch);
    setJointsDirect(yaw, pitch);
}
