/*
 * Holds the field's dimensions, the team names and the state of play, and tells whether a set play
 * belongs to our side. Construction runs Init, which fills the play mode table and reads the sizes
 * from the configuration through XMLParser, so building the object needs a readable configuration
 * with all seven sizes. IsOwnSetPlay then combines playMode and teamIndex by way of IsOwnPlay.
 */
#include "WorldModel/FieldInfo.h"

#include <algorithm>

#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"

namespace
{
float ConfiguredSize(const char* xpath)
{
    // Converted at once, because the pointer is valid only until the next lookup.
    return StaticModule<XMLParser>::getInstance().getXMLValue(xpath)->asFloat();
}
} // namespace

FieldInfo::FieldInfo()
    : gameTime(0.0f), ourTeamName("Kestro3D"), teamIndex(TI_NONE), playMode(PM_Unknown), fieldLength(-1.0f),
      fieldWidth(-1.0f), goalWidth(-1.0f), goalDepth(-1.0f), goalHeight(-1.0f), penaltyLength(-1.0f),
      penaltyWidth(-1.0f), seeOppGoalPost1(false), seeOppGoalPost2(false)
{
    // Replaces the -1 placeholders of all seven sizes; a missing entry ends the process instead of
    // leaving one behind.
    Init();
}

void FieldInfo::Init()
{
    SetupPlayModeMap();
    fieldLength = ConfiguredSize("/Kestro/WorldModel/FieldInfo/FieldSize/FieldLength");
    fieldWidth = ConfiguredSize("/Kestro/WorldModel/FieldInfo/FieldSize/FieldWidth");
    goalWidth = ConfiguredSize("/Kestro/WorldModel/FieldInfo/GoalSize/GoalWidth");
    goalDepth = ConfiguredSize("/Kestro/WorldModel/FieldInfo/GoalSize/GoalDepth");
    goalHeight = ConfiguredSize("/Kestro/WorldModel/FieldInfo/GoalSize/GoalHeight");
    penaltyLength = ConfiguredSize("/Kestro/WorldModel/FieldInfo/PenaltySize/PenaltyLength");
    penaltyWidth = ConfiguredSize("/Kestro/WorldModel/FieldInfo/PenaltySize/PenaltyWidth");
    // Our goal lies on the negative x side whatever teamIndex says: a length of 30 puts the goals
    // at x = -15 and x = 15.
    ourGoalCenter = salt::Vector3f(-fieldLength / 2, 0, 0);
    oppGoalCenter = salt::Vector3f(fieldLength / 2, 0, 0);
    seeOppGoalPost1 = false;
    seeOppGoalPost2 = false;
}

void FieldInfo::SetupPlayModeMap()
{
    // The assignment replaces the whole table, so Init can run again. The keys mix spellings such
    // as KickIn_Left and corner_kick_left, and case matters in comparing them.
    playModeMap = {{"BeforeKickOff", PM_BeforeKickOff},
                   {"KickOff_Left", PM_KickOff_Left},
                   {"KickOff_Right", PM_KickOff_Right},
                   {"PlayOn", PM_PlayOn},
                   {"KickIn_Left", PM_KickIn_Left},
                   {"KickIn_Right", PM_KickIn_Right},
                   {"corner_kick_left", PM_Corner_Kick_Left},
                   {"corner_kick_right", PM_Corner_Kick_Right},
                   {"goal_kick_left", PM_Goal_Kick_Left},
                   {"goal_kick_right", PM_Goal_Kick_Right},
                   {"offside_left", PM_Offside_Left},
                   {"offside_right", PM_Offside_Right},
                   {"GameOver", PM_GameOver},
                   {"Goal_Left", PM_Goal_Left},
                   {"Goal_Right", PM_Goal_Right},
                   {"free_kick_left", PM_Free_Kick_Left},
                   {"free_kick_right", PM_Free_Kick_Right},
                   {"unknown", PM_Unknown},
                   {"direct_free_kick_left", PM_Direct_Free_Kick_Left},
                   {"direct_free_kick_right", PM_Direct_Free_Kick_Right},
                   {"pass_left", PM_Pass_Left},
                   {"pass_right", PM_Pass_Right}};
}

void FieldInfo::SetOurTeamName(std::string name)
{
    ourTeamName = std::move(name);
}

void FieldInfo::setOppTeamName(std::string name)
{
    oppTeamName = std::move(name);
}

bool FieldInfo::IsOwnPlay(TPlayMode leftMode) const
{
    // Relies on each right-hand mode directly following its left-hand one in TPlayMode, so new
    // modes must keep that pairing. With teamIndex at TI_NONE the answer is false.
    return (playMode == leftMode && teamIndex == TI_LEFT) ||
           (playMode == leftMode + 1 && teamIndex == TI_RIGHT);
}

bool FieldInfo::IsOwnSetPlay() const
{
    // Holds left-hand modes only, as IsOwnPlay derives the right-hand ones. Goal and pass modes
    // are not in the list.
    static TPlayMode const leftModes[] = {PM_KickOff_Left,         PM_KickIn_Left,  PM_Corner_Kick_Left,
                                          PM_Goal_Kick_Left,       PM_Offside_Left, PM_Free_Kick_Left,
                                          PM_Direct_Free_Kick_Left};
    return std::any_of(std::begin(leftModes), std::end(leftModes),
                       [this](TPlayMode leftMode) { return IsOwnPlay(leftMode); });
}
