// The agent's picture of the match: itself, ball, players, field and game state, what it saw and heard.
#pragma once

#include <functional>
#include <map>
#include <queue>
#include <string>

#include "WorldModel/Ball.h"
#include "WorldModel/ConvexHullManager.h"
#include "WorldModel/FieldInfo.h"
#include "WorldModel/HeadingTracker.h"
#include "WorldModel/HearInfo.h"
#include "WorldModel/Player.h"
#include "WorldModel/RoleRankHold.h"
#include "WorldModel/Self.h"
#include "WorldModel/SetPlayTakerTrack.h"
#include "WorldModel/VisionObject.h"
#include "WorldModel/VisionSense.h"
#include "salt/Matrix.h"

class Parser;

class WorldModel
{
  public:
    static constexpr int TEAM_SIZE = 11;
    // How the roles are chosen: 1 by the plain distances of each view, 2 held against the views' flicker
    // (RoleRankHold, and the goalkeeper keeps its forwards until another is clearly better placed), 3 as 2
    // with the forwards named afresh in every message, as 1 names them.
    static constexpr int kWrittenRoles = 1;
    static constexpr int kHeldRoles = 2;
    static constexpr int kHeldStandingRoles = 3;
    static constexpr char const* kRolesKey = "/Kestro/Play/Roles";
    // The role solution, as kRolesKey names it at the start.
    void selectRoles(int solution) { mRoles = solution; }

    // Creates every record it owns; the configuration reader must exist, the logger need not.
    WorldModel();
    WorldModel(const WorldModel&) = delete;
    WorldModel& operator=(const WorldModel&) = delete;

    void Init();

    // Once per perception message.
    void Update(std::string const& message);

    Self& getSelf();
    Ball& getBall();
    FieldInfo& getFieldInfo();
    // index = uniform number - 1 (0..10); any other index stops the process.
    Player& getTmm(int index);
    Player& getOpp(int index);
    Player* getOurForward1();
    Player* getOurForward2();
    Player* getOurTeamNearestToBall();
    Player* getOurTeamSecondToBall();
    // The unum of our player who took our last set play or kick-off while it may not play the ball, else 0.
    int getSetPlayTaker() const;
    Player* getOppTeamNearestToBall();
    Player* getPlayerNearestToBall();
    Player* getmOppTeamNearestToGoalie();
    bool SeeBall() const;
    bool CanLocalize() const;
    bool getVisionState() const;
    bool getHitout() const;
    // Set by the play cycle while the own team waits for the opponent's set play; read by the match
    // behaviour.
    void setPrepareFlag(bool prepare);
    bool getPrepareFlag() const;
    ConvexHullManager& getConvexHullManager();
    ConvexHullManager& getSafeConvexHullManager();
    float getMySimTime() const;
    // The ball, as last seen, lies within reach of the agent's feet.
    bool IsBallAtOwnFeet() const;
    // This cycle's vision shows a body point of another player within touching distance of the ball.
    bool IsBallTouchedByOther();
    // The record of an object; one that was emptied or never written holds its not-seen values.
    VisionSense& getVisionSense(VisionObject object);

    // Written by the parser.
    void setMySimTime(float time);
    void VisionOn();
    void HearingOn();
    // The id of a seen-object name; VO_UNKNOWN (and a "ParserLog" line) for a name outside the table.
    VisionObject setVisionObjectMap(std::string name);
    // The same without copying the name.
    VisionObject setVisionObjectMap(char const* name);
    // Ignored for VO_UNKNOWN.
    void setVisionSenseMap(VisionObject object, float distance, float theta, float phi);
    // Empties the seen objects and places the eight landmarks from the field sizes.
    void SetupVisionSenseMap();
    void SetupVisionObjectMap();
    // Only messages of the own side are kept.
    void setHearInfo(HearInfo& info);
    // Cycles since the last understood team message.
    int getHearCycles() const;

    // Steps of the cycle update.
    void ResetInfo();
    void CalculateVisionObjectLocalPos();
    void UpdateSelf();
    void UpdateBall();
    void UpdateWithHearInfomation();
    void UpdatePlayers();
    void UpdateFieldInfo();

    // Self-localisation from three landmarks.
    bool Localize();
    bool LocalizeWithThreeFlagsTriangle(VisionObject a, VisionObject b, VisionObject c);
    bool LocalizeWithThreeFlagsLine(VisionObject a, VisionObject b, VisionObject c);

    // Nearest players, roles and the ball-opponent window.
    void AnalysePlayerPosition();
    void RoleAssignment_forward1();
    void RoleAssignment_forward2();
    void IsCanHitout();
    void updatedBetweenBallandOpp();
    bool Oppshooting();
    bool Oppreadyforshoot();

  private:
    // Cost of a player's way to the ball from position (m, field frame), logged under title.
    float pathCost(const salt::Vector2f& position, const std::string& title);
    float pathCost(const Player& player, const std::string& title);
    // A valid teammate record other than the agent's own number.
    bool isTeammateInPlay(const Player& mate) const;
    // Where a teammate other than the agent is (m, field frame): where it is seen, or else where the
    // goalkeeper reported it lately; false when neither is known.
    bool knownTeammatePosition(const Player& mate, salt::Vector2f& position) const;
    // How many forwards the last team message named that the roles by rank leave out: 0 while the count
    // alone decides, 1 when only forward1 is a field player, 2 when both are.
    int namedForwards() const;
    bool isNamedForward(int unum) const;
    // The field players nearer to the ball than the agent, own distance to the ball own (m), that count for
    // its role: in the held roles only those the team message does not name forwards.
    int rankForRole(float own);
    // Roles 2 and 3 hold each teammate's standing and rank after the named forwards.
    bool holdsStandings() const { return mRoles == kHeldRoles || mRoles == kHeldStandingRoles; }
    // rank: as rankForRole gives it.
    void assignOwnRole(int rank);
    // Follows who of ours took the last own set play: the uniform number of our player nearest to the ball
    // when play went on after it, until another player reaches the ball; 0 for nobody.
    void trackSetPlayTaker();
    double ballOppDistanceMean() const;

    bool mPrepareFlag; // the own team waits for the opponent's kick-in, corner kick or goal kick
    Parser* mParser;
    Self* mSelf;
    Ball* mBall;
    FieldInfo* mFieldInfo;
    HearInfo mHearInfo; // last team message of the own side
    Player* mOurTeamNearestToBall;
    Player* mOurTeamSecondToBall;
    Player* mOppTeamNearestToBall; // null until one has been found
    Player* mOppTeamNearestToGoalie;
    Player* mPlayerNearestToBall;
    Player* mRoleForward1;
    Player* mRoleForward2;
    Player* mTmm[TEAM_SIZE]; // index = uniform number - 1
    Player* mOpp[TEAM_SIZE]; // index = uniform number - 1
    // Indexed by object id; the spare last record answers any id outside the table, as a record of its own.
    VisionSense mVisionSenses[VISION_OBJECT_COUNT + 1];
    std::map<std::string, VisionObject, std::less<>> mVisionObjectMap;
    float mSimTime;                 // s, simulation time of the current message
    float mPrevSimTime;             // s, simulation time of the previous message
    salt::Matrix mRobotPose;        // agent frame to field frame
    salt::Matrix mFlagLocalRows;    // localisation: local positions of the three landmarks, one per row
    salt::Matrix mFlagGlobalRows;   // localisation: their offsets from the agent in the field frame
    int mHearCycles;                // cycles since the last understood team message
    bool mVisionOn;                 // this message carried a "See" list
    bool mHearingOn;                // this message carried a "hear" list
    bool mHeardTeamMessage = false; // a team message of the own side was stored since the last decoding
    bool mHeardOwnPosition = false; // a team message has given the agent its heard position
    bool mCanLocalize;              // the last vision message gave a pose
    HeadingTracker mHeading;        // the torso yaw between poses
    bool mSeeBall;                  // the ball was seen in the last vision message
    bool mCanHitout;
    SetPlayTakerTrack mSetPlayTaker;      // trackSetPlayTaker
    int mRoles;                           // as kRolesKey names it at the start
    RoleRankHold mRankHold;               // rankForRole, roles 2 and 3
    ConvexHullManager mObstacleHulls;     // bodies of the valid players
    ConvexHullManager mSafeHulls;         // safe areas: the ball, valid players, opponents seen lately
    std::queue<double> mBallOppDistances; // m, last distances between the ball and its nearest opponent
};
