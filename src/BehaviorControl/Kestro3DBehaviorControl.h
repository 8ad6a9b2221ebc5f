// The match behaviour: role dispatch, role decisions, goalkeeping and the walking and ball skills they use.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "BehaviorControl/BehaviorControl.h"
#include "BehaviorControl/SetPlay/SetPlayAim.h"
#include "BehaviorControl/SetPlay/SetPlayReceiver.h"
#include "BehaviorControl/WaitingPlace.h"
#include "salt/Vector2f.h"
#include "salt/Vector3f.h"

class LogStream;
class ModuleHandler;
class Player;
class WorldModel;

// The phases, flags and way-points of the decisions and skills are members that keep their value from cycle
// to cycle and are never reset; every caller of a skill shares its state.
class Kestro3DBehaviorControl : public BehaviorControl
{
  public:
    enum GolieState
    {
        divingSave = 0,
        getReadyForDivingSave = 1,
        debarrass = 3,
        goAround = 4
    };

    static constexpr int kGoalieUnum = 1; // keeps goal whatever its role

    Kestro3DBehaviorControl(ModuleHandler& handler, BehaviorControlInterfaces const& interfaces);
    ~Kestro3DBehaviorControl() override;

    void execute() override;
    // The behaviour writes requests, never a command string.
    std::string GetActionCommand() override;

    void sendMsg2GuiDebugger();

    // Role dispatch.
    void Decision();
    // Our kick-in, corner, goal kick or free kick, the agent our player nearest to the ball: it lines up
    // behind the ball and kicks it on into the field (SetPlayAim), whatever its role. False for every other
    // player and play mode: the role decides.
    bool TakeOwnSetPlay();
    // Our set play as above, the agent our player next nearest to the ball: it goes to where the taker's kick
    // goes (set play 2). False for every other player and play mode.
    bool ReceiveOwnSetPlay();
    // The set play, as SetPlayAim::kSetPlayKey names it at the start.
    void selectSetPlay(int solution)
    {
        mSetPlayAim.SelectApproach(solution);
        mReceiveAim.SelectApproach(solution);
    }
    // A place to stand or walk to (m, field frame) moved just outside our penalty area, unless the agent is
    // our goalkeeper or our player nearest to the ball: the server allows three of a team in it and moves the
    // last to enter out, and the places of the guards, the cover and the backup reached into it together.
    salt::Vector2f outsideOwnArea(salt::Vector2f place) const;
    // What the set play's aim reckons with: the ball, the agent and the opponents, in the field frame.
    SetPlayAim::Scene setPlayScene() const;
    // After our set play's first touch: whether this agent plays the ball that its taker may not touch again.
    bool receivesAfterTheTouch() const;
    // The unums of our players nearest and next nearest to the ball (0: none) among the agent and the
    // team-mates seen lately.
    void rankForSetPlay(int& nearest, int& second) const;
    // The agent takes our set play with nearest (unum) our player nearest to the ball.
    bool claimsSetPlay(int nearest) const;
    void PrepareDecision();
    void OffensiveDecision();
    void DefensiveDecision();

    // Forwards.
    void Forward1OffDecision();
    void Forward2OffDecision();
    void Forward1DefDecision();
    void Forward2DefDecision();

    // Centre and guards.
    void CenterDefDecision();
    void Guard1DefDecision();
    void Guard2DefDecision();
    void KeepGuard2DefDecision();
    void Guard3DefDecision();
    void Guard4DefDecision();
    void Guard5DefDecision();
    void Guard6DefDecision();
    void Guard7DefDecision();
    void CenterOffDecision();
    void Guard1OffDecision();
    void Guard2OffDecision();
    void Guard3OffDecision();
    void Guard4OffDecision();
    void Guard5OffDecision();
    void Guard6OffDecision();
    void Guard7OffDecision();

    // Goalkeeper.
    void GoalieDecision();
    // The goalkeeper has gone without a pose for more than kGoalieLostCycles.
    bool goalieLost() const;
    void newgoliestatejudge();
    void DivingSave(bool left);
    void defencestatejudge();
    void goliestatejudge();

    // Movement skills; targets in field coordinates unless named relative.
    static constexpr double kWalkSpeed = 1.4; // GoToPoint's speed factor for most callers
    void GoToPoint(salt::Vector2f destination, double speed);
    void GoToRelativePoint(salt::Vector2f target);
    void TurnTo(salt::Vector2f destination, double heading);
    void Stand();
    // Walks to the point and turns to the heading (deg, field frame); true once there. Solution 1 walks to
    // within 0.5 m, then turns with short steps; solution 2 walks, steps sideways and turns at once, and
    // walks through a point passed on the way to another (passThrough) instead of stopping there; solution 3
    // is solution 2 within 1 m and farther off turns on the spot toward its way first, then walks straight
    // at full pace with small corrections, braking only near the point; solution 4 is solution 1 walking by
    // the walking engine's limits: full steps along the way until the engine's ramp must brake, sideways
    // while it turns, turning as fast as the engine turns, and nearer than 2.5 m turning over from its way
    // to the heading as solution 2 does.
    static constexpr int kGoToByTurning = 1;
    static constexpr int kGoToWalkingThrough = 2;
    static constexpr int kGoToTurningFirst = 3;
    static constexpr int kGoToByEngineLimits = 4;
    static constexpr char const* kGoToKey = "/Kestro/Movement/GoTo";
    bool GoToPointAndTurnTo(salt::Vector2f destination, double heading, bool passThrough = false);
    // The go-to solution, as kGoToKey names it at the start.
    void selectGoTo(int solution) { mGoTo = solution; }
    // How the attack is shared out: solution 1 keeps number 11 on its place and forward2 behind the ball;
    // solution 2 lets number 11 play a ball that it is our nearest player to, forward1 leaving it to it, and
    // sends forward2 ahead to where forward1's pass goes.
    static constexpr int kWrittenAttack = 1;
    static constexpr int kTeamAttack = 2;
    static constexpr char const* kAttackKey = "/Kestro/Play/Attack";
    // The attack solution, as kAttackKey names it at the start.
    void selectAttack(int solution) { mAttack = solution; }
    static constexpr int kWrittenLineUp = 1;
    static constexpr int kQuickLineUp = 2;
    static constexpr char const* kLineUpKey = "/Kestro/Play/LineUp";
    // The kick's line-up, as kLineUpKey names it at the start.
    void selectLineUp(int solution) { mLineUp = solution; }
    // How the player at the ball kicks out of a duel: solution 1 turns at most 50 degrees off the attack and
    // after 0.5 s kicks where it faces; solution 2 turns up to 90 degrees and never kicks along a way that
    // passes an opponent by the ball; solution 3, with an opponent within 1 m of the ball, kicks from where
    // it stands, turning on the spot to the way the ball's place gives, within a bounded time, and otherwise
    // plays as 1; solution 4 plays as 1, but after a second at the ball under pressure asks for the pass with
    // the ball within the quick duel's looser window; solution 5, the poke, plays as 1, but under pressure
    // asks at once for the quick pass, whose crouch is half the pass's, within the looser window and the
    // widest facing, and for the first half second only along a way clear of the opponents' legs (turning up
    // to 90 degrees, as 2).
    static constexpr int kWrittenDuel = 1;
    static constexpr int kClearDuel = 2;
    static constexpr int kQuickDuel = 3;
    static constexpr int kLooseDuel = 4;
    static constexpr int kPokeDuel = 5;
    static constexpr char const* kDuelKey = "/Kestro/Play/Duel";
    // The duel solution, as kDuelKey names it at the start.
    void selectDuel(int solution) { mDuel = solution; }
    // Forward1 with the ball within half a goal width of the goal's centre: solution 1 pushes it on toward
    // the goal line; solution 2 shoots it, the pass toward the goal's open side asked for in the looser
    // window.
    static constexpr int kGoalMouthPush = 1;
    static constexpr int kGoalMouthShot = 2;
    static constexpr char const* kGoalMouthKey = "/Kestro/Play/GoalMouth";
    // The goal-mouth solution, as kGoalMouthKey names it at the start.
    void selectGoalMouth(int solution) { mGoalMouth = solution; }
    // Forward1's shot near the goal: solution 1 between the keeper and a post; solution 2 along the way into
    // the goal with the most room from the opponents less the turn to it, or the way the agent faces where
    // that is a shot with room, kicked without a turn.
    static constexpr int kShotBesidePost = 1;
    static constexpr int kOpenShot = 2;
    static constexpr char const* kShotKey = "/Kestro/Play/Shot";
    // The shot solution, as kShotKey names it at the start.
    void selectShot(int solution) { mShot = solution; }
    // Where the open shot goes (m, field frame).
    salt::Vector2f openShotTarget() const;
    // Where the centre and the guards wait: solution 1 at their places; solution 2 moves the place aside
    // and back after each long wait there while the ball is in play (WaitingPlace).
    static constexpr int kWrittenWait = 1;
    static constexpr int kMovingWait = 2;
    static constexpr char const* kWaitKey = "/Kestro/Play/Wait";
    // The wait solution, as kWaitKey names it at the start.
    void selectWait(int solution) { mWait = solution; }
    // Where forward2 waits for forward1's pass (m, field frame): on from the ball toward the goal, beside the
    // pass's way on the agent's side.
    salt::Vector2f receivePoint();
    bool GoToBallToTargetLine();
    // The corner of the nearest robot hull across the way to the destination to walk to first, or the
    // destination itself; kept in wayPoints.
    salt::Vector2f detourTarget(salt::Vector2f destination);
    // Toward the detour corner, or the destination, at the detour's speed.
    void ObstacleAvoidanceTo(salt::Vector2f destination);
    // One step toward the pose: forward, sideways and turning together, braking to carry (m) before it.
    void walkToPose(salt::Vector2f destination, float heading, float carry);
    // One step toward the point along the way, forward or backward, whichever reaches it and then the heading
    // (deg, field frame) sooner, turned on the spot first when the way lies well off; braking to stop
    // `remaining` (m, along the path) on.
    void walkStraightTo(salt::Vector2f target, float remaining, float heading);
    // One step of go-to 4 toward the point (field frame) along its bearing, backward toward a point behind:
    // as long as the engine's limits allow along that way, braking to stop `remaining` (m) on; turn in deg
    // per step, held to the engine's turn limit.
    void stepByEngineLimits(salt::Vector2f target, float remaining, float turn);
    void Debug(double x, double y, double rotation);
    void MoveToDest(salt::Vector2f destination, double value);
    void TurnBeforeMoveToDest(salt::Vector2f destination, double value);
    void TurnAndMoveToDest(salt::Vector2f destination, double value);
    void FineTune(salt::Vector2f destination, double value);

    // Ball skills and shot choice.
    bool GoToBallForShoot(salt::Vector2f target);
    bool LocalViewGoToBallForShoot(salt::Vector2f target);
    void DribbleTo(salt::Vector2f destination);
    // Where a dribble at the opponent goal aims: aim itself, or, when a keeper stands in the ball's path to
    // it, just inside the post on the ball's side of the keeper.
    salt::Vector2f aimPastKeeper(salt::Vector2f aim);
    // loose: the pass (or the quick pass) is asked for within the quick duel's looser window.
    bool AdjustmentForKick(salt::Vector2f target, bool loose = false);
    // Keeps where the ball is seen from the foot on the ground; execute calls it once per cycle, before
    // deciding.
    void noteBallSighting();
    // deg: how far off the kick direction the agent at the ball may face and still kick; it grows with the
    // cycles in a row spent there.
    float kickFacingAllowance();
    // At the ball with an opponent close by: kicks out of the duel within a bounded time, the way with the
    // most room; false (nothing written) when not at the ball or nobody presses.
    bool KickUnderPressure();
    // At the ball, free of pressure: passes it on toward aim (m, field frame), or the way with the most room
    // when a robot stands in that way; false (nothing written) when not at the ball or not localised.
    bool PassOn(salt::Vector2f aim);
    // Where a kick under pressure goes (m, field frame): the way from the ball with the most room.
    salt::Vector2f pressureKickTarget() const;
    // The aim a kick at the ball goes for (m, field frame): near the goal the one taken first, for as long as
    // the agent stays at the ball, it lies still and that way is still to be played; else target.
    salt::Vector2f heldAim(salt::Vector2f target);
    // The quick duel's kick from where the agent stands: the way (deg, field frame) it kicks once turned on
    // the spot so that the ball lies where the pass takes it.
    float wayFromHere();
    // The quick duel at the ball: turns on the spot to the way from here and kicks once the ball lies in the
    // pass's window, looser after a second; false (nothing written) while that way is not to be played: out
    // over a line, back toward the own goal, or, for the first half second, into an opponent or with less
    // than half a metre of room.
    bool kickFromHere();
    // Whether the ball seen from the right foot (m, agent frame) lies where the quick duel asks for the pass:
    // the pass's window, or, loose, a little beyond it, short of the pass's reach.
    // aheadToo: loosened ahead and behind as well as aside.
    bool inQuickWindow(salt::Vector2f fromFoot, bool loose, bool aheadToo = true) const;
    // The way from the ball with the most room within maxTurn degrees of the attack direction, looked at in
    // steps of 25 degrees; an end point 5 m on from the ball (m, field frame).
    salt::Vector2f openKickTarget(float maxTurn) const;
    // How good a kick from the ball along the unit direction is (m): the room along it, plus bonus, less a
    // little per degree off the attack; far below zero when the ball would leave the field beside the goal.
    float kickWayScore(salt::Vector2f direction, float bonus) const;
    // Whether a team-mate seen lately stands on the way from the ball along the unit direction, to be passed
    // to.
    bool mateOnTheWay(salt::Vector2f ball, salt::Vector2f direction) const;
    void KickTo(salt::Vector2f target);
    void LocalKickTo(salt::Vector2f target);
    void LocalKickToForTest(salt::Vector2f target);
    void KickDecision();
    bool IsCanShoot();
    bool IsCanPassout();
    void GoAroundBall(bool clockwise);
    bool GoBeHindBall();
    void CoverTeammate(float distance);
    void CoverTeammate(float distance, salt::Vector2f offset);
    float FuzzyControl(float distance, float angle);
    void ManToManDef(Player& player, float value);
    void ClearanceKick();

  protected:
    // Asks for a get-up when the filtered accelerometer says the robot lies; true then.
    bool getUpWhenFallen();

  private:
    // The go-to solutions, given the distance (m) and the heading error (deg) to the pose.
    bool arriveByTurning(salt::Vector2f destination, double heading, float distance, float angleError);
    bool arriveWalkingThrough(salt::Vector2f destination, double heading, float distance, float angleError,
                              bool passThrough);

    // Phases of the arrive-and-face skill.
    enum ArrivePhase
    {
        kApproach,
        kTurn,
        kArrived
    };

    // Phases of the kick toward a point in the agent frame.
    enum KickPhase
    {
        kKickApproach,
        kKickAlign,
        kKickCheck,
        kKickShoot
    };

    // One row of the centre and guard positioning family.
    struct BallLinePlan
    {
        salt::Vector2f reference; // m, field frame: the point on the own goal line the player covers
        float distance;           // m, from the ball toward the reference
        float switchX;            // m, field x at or below which the player counts as near its goal
        bool supportWhenAhead;    // far from goal, the support point replaces the ball line once ahead
        float behindMargin;       // m, how far behind the ball x the player must be to keep the ball line
        bool nearPointOnBallLine; // near goal: the point on the reference-ball line, else on the centre ray
        float nearX;              // m, field x of the near-goal point
    };

    // A way-point of the forward's dribble round an opponent, frozen once committed to.
    struct CommittedWayPoint
    {
        salt::Vector2f point; // m, field frame
        bool committed;
    };

    // Log tags of the four outcomes of following a way-point; null tags are not logged.
    struct WayPointTags
    {
        char const* keep;
        char const* drop;
        char const* aim;
        char const* commit;
    };

    // Log tags of a permission that, once granted, holds until an opponent reaches the ball.
    struct PermissionTags
    {
        char const* flag; // printed before the flag's value
        char const* released;
        char const* held;
        char const* granted;
        char const* refused;
    };

    // Where a destination lies from the agent, shared by the walking skills.
    struct Bearing
    {
        float distance;       // m
        salt::Vector2f local; // m, agent frame: the destination's direction scaled by the distance
        float folded;         // deg, bearing folded into [-90, 90]: a point behind is walked to backwards
        float gain;           // 0..1, less the farther the bearing is from straight ahead or behind
    };

    // An opponent this far from the ball (m, inclusive) is walked onto by a player ahead of the ball.
    static constexpr float kMeetOpponentMin = 0.5f;
    static constexpr float kMeetOpponentMax = 3.0f;

    static LogStream& log();
    static WorldModel& world();

    salt::Vector2f selfPos() const;   // m, field frame
    salt::Vector2f ballPos() const;   // m, field frame
    salt::Vector2f ballLocal() const; // m, agent frame (x forward, y left)
    float torsoYaw() const;           // deg, field frame

    // The role switches use it for "facing the ball".
    double headingToBall() const;
    bool isTeammate(Player const& player) const;
    bool isOurGoalKick() const;
    // Tested as either corner kick while our side is not known to be the other one.
    bool ourCornerKick() const;
    // Where the centre and guards 3 to 5 wait at our corner kick; false for the other roles.
    bool cornerKickPoint(int role, salt::Vector2f& point) const;
    // Guards 1 to 7 (roles 4 to 10); while the opponent takes a set piece guard2 plays its plain decision. A
    // role without a decision is logged.
    void guardDecision(int role, bool setPiece);
    // Forward1 while our team is nearest: its offensive decision, the missing opponent logged.
    void forward1Offensive();
    // Number 11: our set play when it is nearest, the ball it is to play on, or its place before the goal.
    void strikerDecision();
    // With the team attack in play on: number 11 is our player nearest to the ball, which lies within its
    // reach.
    bool strikerHasTheBall() const;
    // Whether number 11, the agent, plays the ball: it has it, and no team-mate is at it.
    bool strikerPlaysTheBall() const;
    // Whether forward1 leaves the ball to number 11, which is nearer to it.
    bool leavesTheBallToTheStriker() const;
    // Plays the ball as forward1 does: attacking while our team is nearest, else winning it back.
    void playTheBall();

    Bearing bearingTo(salt::Vector2f destination, float minDistance) const;
    // translation as the walking engine reads it (x forward, y to the right), rotation in degrees; the step
    // keeps clear of the robots around. atBall: the line-up's creep at the ball, which keeps off an upright
    // robot only to where two torsos touch.
    void writeWalk(salt::Vector2f translation, double rotation, bool atBall = false);
    // A walk request without a step or a turn: the walking engine stands, and walks on when asked.
    void standStillInTheWalk();
    // The step (walk frame) slowed or turned aside where it heads at a robot seen lately close by; atBall:
    // the line-up's keep-off from an upright robot.
    salt::Vector2f keepClearOfRobots(salt::Vector2f translation, bool atBall) const;
    // The longest step (m per step) along the unit direction (agent frame) that the walking engine's ramp
    // eases down to nothing within gap (m).
    float stepToStopWithin(salt::Vector2f direction, float gap) const;
    // The walk of the skills that steer by a bearing: step in the agent frame (x forward, y left), scaled
    // into the engine's axes and clamped to 0.1 m forward and 0.05 m sideways; turn in degrees, clamped to
    // +-turnLimit.
    void walkAlongBearing(salt::Vector2f step, float folded, float scale, float turn, float turnLimit);
    void requestKick();
    // The kick request after a line-up, with a log line of when and where the ball was seen.
    void askForKick();
    // GoToBallForShoot with the stand point moved aside m to the right of the way from the ball to target.
    bool goToBallBehind(salt::Vector2f target, float aside);
    // Where the right foot will stand once the kick has begun (m, agent frame), from the feet as seen.
    salt::Vector2f stanceRightFoot();
    // The ball as seen (m, agent frame) moved on by how far it still rolls away before the kick engine plans
    // its stroke, lead s after the request.
    salt::Vector2f ballAtKickPlan(float lead) const;
    // The quick line-up's step (agent frame, at most maxStep) and turn (deg per step) toward the kick's place
    // offset (m, agent frame) and way (deg off it).
    void quickLineUpStep(salt::Vector2f offset, float headingError, float maxStep, salt::Vector2f& step,
                         float& rotation) const;
    // The quick line-up's walk up near the stand point (m, field frame), behind the ball (back: the unit way
    // from the target through it) facing the kick's heading (deg); false where the go-to skill walks.
    // arrived: at the stand point, facing the heading.
    bool quickApproach(salt::Vector2f ball, salt::Vector2f back, salt::Vector2f standPoint, float heading,
                       bool& arrived);
    // The pass toward a field target: lines up behind the ball on the way there, then kicks.
    void passToward(salt::Vector2f target, bool loose = false);
    // The kick of the request's mode and angle toward a field target: walks up behind the ball on the way
    // there, lines up by the ball as seen, then kicks.
    void kickFromBall(salt::Vector2f target, bool loose = false);
    // Whether the agent stands at the ball to line up for a kick toward a field target: by the ball as seen,
    // within reach and behind it along the kick's way; once lining up it keeps at it a little farther out.
    bool atBallFor(salt::Vector2f target);
    // The shared latch of the shot and pass permissions: without an opponent it is granted; once granted it
    // is released when the nearest opponent is within 0.1 m of the ball, else grant (self to ball, ball to
    // opponent, m, field frame) decides.
    bool latchPermission(bool& flag, PermissionTags const& tags,
                         std::function<bool(salt::Vector2f, salt::Vector2f)> const& grant);

    void localKickTo(salt::Vector2f target, KickPhase& phase);
    // The point between ball and own goal centre, and the heading that faces the ball from there.
    void coverPoint(float distance, salt::Vector2f& point, double& heading);
    // Moves a place to stand (m, field frame) out to 0.6 m from each opponent seen lately and each team-mate
    // seen in the last 3 s nearer than that.
    void clearOfRobots(salt::Vector2f& point);
    // Whether the ball as seen is known: in view now, or seen since the agent last lost it.
    bool ballAsSeen() const;
    // The ball from the agent (m, agent frame): as seen while in view, else from the field poses.
    salt::Vector2f ballFromAgent() const;
    // The opponent nearest the ball within radius (m) of it, seen lately; null when none.
    Player const* pressingOpponent(float radius) const;
    // Whether the player at the ball may play it out of the duel or on: localised, the ball within reach,
    // both a little looser while it is at it (playingOut).
    bool canPlayOut();
    bool playingOut() const;
    // Whether the pose was found in the last second: at the ball the camera looks down on few landmarks.
    bool localisedLately();
    // The least distance (m) of an opponent seen lately from the kick path from the ball along the unit
    // direction.
    float kickSpace(salt::Vector2f ball, salt::Vector2f direction) const;
    // Whether an opponent seen lately stands so near ahead on the kick path from the ball along the unit
    // direction that the ball meets its legs.
    bool bodyInTheWay(salt::Vector2f ball, salt::Vector2f direction) const;
    // Shrinks the walk's step near an opponent that stands at or on the given point.
    void creepByOpponentAt(salt::Vector2f point);
    void logMissingOpponent(Player const* ourNearest, char const* otherLabel, Player const* other);

    void followWayPoint(CommittedWayPoint& wayPoint, salt::Vector2f fresh, float commitDistance,
                        float ballAngle, float nearestDistance, float headingError, WayPointTags const& tags);
    void forward2Decision(bool offensive);
    void positionOnBallLine(char const* entry, float coverDistance, BallLinePlan const& plan);
    // Logs the entry and requests stand, leaving the walk request as it was.
    void standAfter(char const* entry);
    void blockShotLine(char const* entry, float coverDistance, float referenceY, float blockX);
    // Guards 6 and 7: behind the ball toward the own goal and to the field's middle, facing the ball; stand
    // once there.
    void holdBackupPlace();
    // The role's waiting place as the wait solution moves it.
    salt::Vector2f waitingPlace(salt::Vector2f const& place);

    ModuleHandler& mModuleHandler;
    std::vector<salt::Vector2f> wayPoints; // m, field frame: the last detour of the movement skills
    int defenceState;                      // 0 opponent shooting, 1 ready to shoot, 2 otherwise
    GolieState golieState;

    ArrivePhase mArrivePhase = kApproach;     // GoToPointAndTurnTo
    bool mArrivedAtPlace = false;             // GoToPointAndTurnTo arrived in its last call, as logged
    bool mBackingUp = false;                  // go-to 3 walks backward to a far point
    bool mHolding = false;                    // go-to 1 is on its point: it turns there without a step
    int mGoTo;                                // GoToPointAndTurnTo's solution
    int mAttack;                              // the attack's solution
    int mLineUp;                              // the kick's line-up solution
    int mDuel;                                // the duel's solution
    int mWait;                                // the centre's and guards' wait solution
    int mGoalMouth;                           // forward1's goal-mouth solution
    int mShot;                                // forward1's shot solution
    WaitingPlace mWaitingPlace;               // positionOnBallLine and holdBackupPlace, wait 2
    bool mPushingBall = false;                // DribbleTo: pushing the ball on toward the destination
    KickPhase mKickPhase = kKickApproach;     // LocalKickTo
    KickPhase mTestKickPhase = kKickApproach; // LocalKickToForTest
    bool mShootFlag = false;                  // IsCanShoot: shooting allowed
    bool mPassFlag = false;                   // IsCanPassout: clearing allowed
    int mPressureCycles = 0;                  // KickUnderPressure: cycles in a row at the ball under pressure
    bool mFromHere = false;                   // kickFromHere: the quick duel kicks the way from here
    int mPlayedOutCycle = -2;                 // Self::CurrentCycle of the last pressure kick or pass on
    salt::Vector2f mAim;                      // heldAim: m, field frame
    salt::Vector2f mAimBall;                  // heldAim: m, field frame, the ball when the aim was taken
    int mAimCycle = -2;                       // heldAim: Self::CurrentCycle of its last call
    int mLocalisedCycle = -1000;              // localisedLately: Self::CurrentCycle of the last pose
    int mAtBallCycles = 0;                    // AdjustmentForKick: cycles in a row lining up at the ball
    int mAtBallLastCycle = -2;                // Self::CurrentCycle of its last call
    int mLinedUpCycle = -2;                   // atBallFor: Self::CurrentCycle of its last cycle at the ball
    SetPlayAim mSetPlayAim;                   // TakeOwnSetPlay: the way the running set play is kicked
    SetPlayAim mReceiveAim;                   // ReceiveOwnSetPlay: that way as the receiver reckons it
    // Forward1OffDecision's way-points round the opponent: dest3, bottom1 and bottom2 in the middle lane,
    // bottom4 and dest5 in the left one (ball y above 4.5 m), bottom6 and dest7 in the right one (below -4.5
    // m).
    CommittedWayPoint mDest3 = {salt::Vector2f(), false};
    CommittedWayPoint mBottom1 = {salt::Vector2f(), false};
    CommittedWayPoint mBottom2 = {salt::Vector2f(), false};
    CommittedWayPoint mBottom4 = {salt::Vector2f(), false};
    CommittedWayPoint mDest5 = {salt::Vector2f(), false};
    CommittedWayPoint mBottom6 = {salt::Vector2f(), false};
    CommittedWayPoint mDest7 = {salt::Vector2f(), false};
    bool mGoalieGatePassed = false; // GoalieDecision: GoBeHindBall found nothing to do
    bool mGoalieClearing = false;   // newgoliestatejudge: clearing the ball out of the own penalty area
    int mGoalieLocalisedCycle = 0;  // execute: Self::CurrentCycle of the goalkeeper's last cycle with a pose
    float mGoalieLocalisedYaw = 0.0f; // deg, field frame: its torso yaw then
    // The ball as seen from the foot on the ground over the last cycles, oldest first: a foot on the ground
    // stays where it is, so the ball's moves from it are its own, not the walk's.
    struct BallSighting
    {
        int cycle;               // Self::CurrentCycle
        salt::Vector2f fromFoot; // m, agent frame
        bool rightFoot;          // the foot it is seen from
    };
    std::deque<BallSighting> mBallSightings;
};
