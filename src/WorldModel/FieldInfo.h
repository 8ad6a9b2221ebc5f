// Field and goal sizes from the configuration, team names and sides, and the game state of the match.
#pragma once

#include <map>
#include <string>

#include "salt/Vector3f.h"

// Play modes as the simulator's game state names them (FieldInfo::playModeMap).
enum TPlayMode
{
    PM_BeforeKickOff = 0,
    PM_KickOff_Left = 1,
    PM_KickOff_Right = 2,
    PM_PlayOn = 3,
    PM_KickIn_Left = 4,
    PM_KickIn_Right = 5,
    PM_Corner_Kick_Left = 6,
    PM_Corner_Kick_Right = 7,
    PM_Goal_Kick_Left = 8,
    PM_Goal_Kick_Right = 9,
    PM_Offside_Left = 10,
    PM_Offside_Right = 11,
    PM_GameOver = 12,
    PM_Goal_Left = 13,
    PM_Goal_Right = 14,
    PM_Free_Kick_Left = 15,
    PM_Free_Kick_Right = 16,
    PM_Unknown = 17,
    PM_Direct_Free_Kick_Left = 18,
    PM_Direct_Free_Kick_Right = 19,
    PM_Pass_Left = 20,
    PM_Pass_Right = 21
};

// Side of the own team.
enum TeamIndex
{
    TI_NONE = 0,
    TI_LEFT = 1,
    TI_RIGHT = 2
};

class FieldInfo
{
  public:
    // Reads the seven sizes from the configuration; the configuration reader must exist.
    FieldInfo();

    void Init();
    void SetupPlayModeMap();
    void SetOurTeamName(std::string name);
    void setOppTeamName(std::string name);
    // The play mode is the given left-side mode or its right-side twin (the next mode), and ours.
    bool IsOwnPlay(TPlayMode leftMode) const;
    // A set play of the own side, kick-off included, after whose first touch its taker may not touch the
    // ball again.
    bool IsOwnSetPlay() const;

    std::map<std::string, TPlayMode> playModeMap; // game-state names to play modes
    float gameTime;                               // s, game time of the match
    std::string ourTeamName;
    std::string oppTeamName; // empty until a player of another team is seen
    TeamIndex teamIndex;
    TPlayMode playMode;
    float fieldLength;                 // m, x extent
    float fieldWidth;                  // m, y extent
    float goalWidth;                   // m, between the two posts of a goal
    float goalDepth;                   // m
    float goalHeight;                  // m, also the height of the goal-post landmarks
    float penaltyLength;               // m, along x
    float penaltyWidth;                // m, along y
    salt::Vector3f ourGoalCenter;      // m, field frame, centre of the own goal line
    salt::Vector3f oppGoalCenter;      // m, field frame, centre of the opponent goal line
    salt::Vector3f oppGoalPost1Local;  // m, agent frame, post G1R as last seen
    salt::Vector3f oppGoalPost2Local;  // m, agent frame, post G2R as last seen
    salt::Vector3f oppGoalCenterLocal; // m, agent frame, midpoint of the opponent posts
    salt::Vector3f ourGoalPost1Local;  // m, agent frame, post G1L
    salt::Vector3f ourGoalPost2Local;  // m, agent frame, post G2L
    salt::Vector3f ourGoalCenterLocal; // m, agent frame, midpoint of the own posts
    bool seeOppGoalPost1;              // G1R was seen in the last vision cycle
    bool seeOppGoalPost2;              // G2R was seen in the last vision cycle
};
