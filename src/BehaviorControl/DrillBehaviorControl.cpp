/*
 * Plays a script read at construction, step by step, by writing action requests each cycle. A
 * fallen robot gets up first; otherwise execute checks the step's time and lets play ask for its
 * action, moving on when either says the step is over. The step index, its start cycle and the
 * mStarted flag belong together and change together at each step change. Walks and holds end only
 * by time, while go-to, dribble, kick and fall steps can also end by themselves.
 */
#include "BehaviorControl/DrillBehaviorControl.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "Action/ActionInfo.h"
#include "Action/ActionRequest.h"
#include "BehaviorControl/ThinkCycle.h"
#include "HeadControl/HeadMotionRequest.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"

namespace
{
constexpr float kDribbleArrival = 0.3f; // m: a ball this near the point ends a dribble

LogStream& drillLog()
{
    return StaticModule<Logger>::getInstance()["BehaviorControlLog"];
}

// A file that cannot be opened gives an empty text, not an error.
std::string readScript()
{
    std::ifstream in(DrillBehaviorControl::kScriptFile);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

DrillBehaviorControl::DrillBehaviorControl(ModuleHandler& handler,
                                           BehaviorControlInterfaces const& interfaces)
    : Kestro3DBehaviorControl(handler, interfaces), mScript(DrillScript::parse(readScript()))
{
    // Errors in the script are only logged; the steps that were understood are still played.
    for (std::string const& error : mScript.errors)
    {
        drillLog() << "Drill: skipped " << error << std::endl;
    }
}

std::size_t DrillBehaviorControl::currentStep() const
{
    return mStep;
}

void DrillBehaviorControl::execute()
{
    int const now = StaticModule<WorldModel>::getInstance().getSelf().CurrentCycle;
    // The first step's time starts with the first cycle played, not with the construction.
    if (mStepStartCycle < 0)
    {
        mStepStartCycle = now;
    }
    // A fall interrupts the step, whose time runs on: a drill measures how long the robot lies too.
    if (getUpWhenFallen())
    {
        return;
    }
    mInterfaces.headMotionRequest.headMotionType = HeadMotionRequest::AutoMode;
    // When a step ends, the next is tried in the same cycle, so no cycle passes without a request
    // in between.
    while (mStep < mScript.steps.size())
    {
        DrillStep const& step = mScript.steps[mStep];
        // The duration is turned into whole cycles: with a cycle of 0.02 s, 3 s would be 150.
        // Since this is tested before play, a step out of time makes no further request.
        bool const overTime = now - mStepStartCycle >= std::lround(step.duration / ThinkCycle::kSeconds);
        if (!overTime && !play(step))
        {
            return;
        }
        drillLog() << "Drill: step " << mStep << (overTime ? " timed out" : " done") << std::endl;
        ++mStep;
        mStepStartCycle = now;
        // Left set, it would make a following kick or fall step count as ended before its action
        // had begun.
        mStarted = false;
    }
    // Reached once all steps are done, and from the first cycle on when the script has none.
    mInterfaces.actionRequest.actionID = ActionRequest::stand;
}

bool DrillBehaviorControl::play(DrillStep const& step)
{
    WorldModel& world = StaticModule<WorldModel>::getInstance();
    switch (step.kind)
    {
    case DrillStep::kStand:
        mInterfaces.actionRequest.actionID = ActionRequest::stand;
        return false;
    case DrillStep::kWalk:
        walk(step);
        return false;
    // Passes the step's point on as it stands, whereas kWalk scales it by the walk limits.
    case DrillStep::kAsk:
    {
        ActionRequest& request = mInterfaces.actionRequest;
        request.actionID = ActionRequest::walk;
        // The walking engine's y points to the right.
        request.walkRequest.translation = salt::Vector2f(step.point.x(), -step.point.y());
        request.walkRequest.rotation = step.angle;
        return false;
    }
    case DrillStep::kGoTo:
    {
        // A point followed by another is one on the way: walked through, not stopped at.
        bool const onTheWay =
            mStep + 1 < mScript.steps.size() && mScript.steps[mStep + 1].kind == DrillStep::kGoTo;
        return GoToPointAndTurnTo(step.point, step.angle, onTheWay);
    }
    case DrillStep::kHold:
        // The result is dropped on purpose: having arrived does not end a hold, so the robot keeps
        // correcting its place until time runs out.
        GoToPointAndTurnTo(step.point, step.angle);
        return false;
    case DrillStep::kDribble:
        if ((world.getBall().pos.To2D() - step.point).Length() < kDribbleArrival)
        {
            return true;
        }
        DribbleTo(step.point);
        return false;
    case DrillStep::kKick:
        return playedOnce(ActionRequest::kick,
                          [this, &step]
                          {
                              chooseKick(step);
                              KickTo(step.point);
                          });
    // Asks for the kick directly, without KickTo and hence without using the step's point.
    case DrillStep::kStrike:
        return playedOnce(ActionRequest::kick,
                          [this, &step]
                          {
                              chooseKick(step);
                              mInterfaces.actionRequest.actionID = ActionRequest::kick;
                          });
    case DrillStep::kFall:
        return playedOnce(ActionRequest::specialAction,
                          [this, &step]
                          {
                              mInterfaces.actionRequest.actionID = ActionRequest::specialAction;
                              mInterfaces.actionRequest.specialActionRequest.specialActionID = step.fall;
                          });
    }
    return true;
}

// A negative mode means the step names none, and the kick request then keeps what it holds.
void DrillBehaviorControl::chooseKick(DrillStep const& step)
{
    if (step.kickMode >= 0)
    {
        KickRequest& kick = mInterfaces.actionRequest.kickRequest;
        kick.kickMode = step.kickMode;
        kick.kickAngle = 0.0f;
    }
}

// Goes through three phases: it repeats the request until the engine reports the action as
// running, asks for standing while it runs, and returns true in the first cycle it no longer runs.
// If the action never starts, the request is repeated until the step times out.
bool DrillBehaviorControl::playedOnce(ActionRequest::ActionID action, std::function<void()> const& request)
{
    bool const running = mInterfaces.actionInfo.runningAction == action;
    if (mStarted && !running)
    {
        return true;
    }
    // Stays set once the action was seen running; this tells "not yet begun" from "already over",
    // as the engine reports neither as running.
    mStarted = mStarted || running;
    if (!mStarted)
    {
        request();
    }
    else
    {
        // Asked for again once done, the action would start over.
        mInterfaces.actionRequest.actionID = ActionRequest::stand;
    }
    return false;
}

void DrillBehaviorControl::walk(DrillStep const& step)
{
    WalkLimits const& limits = mInterfaces.actionInfo.walkLimits;
    // The step gives a share of the top speed, and each direction has its own limit: -0.5 with a
    // maxBackward of 0.4 gives -0.2. The rotation is not scaled.
    float const forward = step.point.x() * (step.point.x() >= 0.0f ? limits.maxForward : limits.maxBackward);
    ActionRequest& request = mInterfaces.actionRequest;
    request.actionID = ActionRequest::walk;
    // The walking engine's y points to the right.
    request.walkRequest.translation = salt::Vector2f(forward, -step.point.y() * limits.maxSide);
    request.walkRequest.rotation = step.angle;
}
