/*
 * Checks what FieldInfo holds right after its creation: sizes and goal centres from the
 * configuration, an empty game state and the table of play modes. A WorldTestEnvironment supplies
 * the configuration and must exist before the FieldInfo, whose constructor reads the sizes. A size
 * that is missing or not a number ends the process with status 1, which the death tests check.
 */
#include <string>

#include <gtest/gtest.h>

#include "WorldModel/FieldInfo.h"
#include "WorldTestEnvironment.h"

using kestro::test::TestConfig;

namespace
{
// Ends with a slash, so the rest of a key is simply appended.
const std::string SIZES = "/Kestro/WorldModel/FieldInfo/";

// All seven values differ, so a field filled from the wrong key fails its comparison.
TestConfig DistinctSizes()
{
    TestConfig config;
    config.set(SIZES + "FieldSize/FieldLength", "18");
    config.set(SIZES + "FieldSize/FieldWidth", "12");
    config.set(SIZES + "GoalSize/GoalWidth", "2.1");
    config.set(SIZES + "GoalSize/GoalDepth", "0.6");
    config.set(SIZES + "GoalSize/GoalHeight", "0.8");
    config.set(SIZES + "PenaltySize/PenaltyLength", "1.8");
    config.set(SIZES + "PenaltySize/PenaltyWidth", "3.9");
    return config;
}
} // namespace

TEST(FieldInfo, ReadsTheSevenSizesWhenCreated)
{
    WorldTestEnvironment environment(DistinctSizes());
    FieldInfo field;
    EXPECT_FLOAT_EQ(18.0f, field.fieldLength);
    EXPECT_FLOAT_EQ(12.0f, field.fieldWidth);
    EXPECT_FLOAT_EQ(2.1f, field.goalWidth);
    EXPECT_FLOAT_EQ(0.6f, field.goalDepth);
    EXPECT_FLOAT_EQ(0.8f, field.goalHeight);
    EXPECT_FLOAT_EQ(1.8f, field.penaltyLength);
    EXPECT_FLOAT_EQ(3.9f, field.penaltyWidth);
    // The goal centres are derived, not configured: half the field length of 18 puts them at x =
    // -9 and x = 9, with our own goal on the negative side.
    EXPECT_EQ(salt::Vector3f(-9, 0, 0), field.ourGoalCenter);
    EXPECT_EQ(salt::Vector3f(9, 0, 0), field.oppGoalCenter);
}

TEST(FieldInfo, StartsWithoutGameState)
{
    WorldTestEnvironment environment;
    FieldInfo field;
    // Until a message arrives, mode and side are unknown and the time is 0. Our team already has a
    // default name, while the opponent has none.
    EXPECT_EQ(PM_Unknown, field.playMode);
    EXPECT_EQ(TI_NONE, field.teamIndex);
    EXPECT_EQ(0.0f, field.gameTime);
    EXPECT_EQ("", field.oppTeamName);
    EXPECT_EQ("Kestro3D", field.ourTeamName);
    EXPECT_FALSE(field.seeOppGoalPost1);
    EXPECT_FALSE(field.seeOppGoalPost2);
    field.SetOurTeamName("Blue");
    field.setOppTeamName("Red");
    EXPECT_EQ("Blue", field.ourTeamName);
    EXPECT_EQ("Red", field.oppTeamName);
}

TEST(FieldInfo, PlayModeNamesAndNumbers)
{
    WorldTestEnvironment environment;
    FieldInfo field;
    // The server's modes beyond the first eighteen follow after "unknown".
    const std::pair<const char*, int> table[] = {
        {"BeforeKickOff", 0},
        {"KickOff_Left", 1},
        {"KickOff_Right", 2},
        {"PlayOn", 3},
        {"KickIn_Left", 4},
        {"KickIn_Right", 5},
        {"corner_kick_left", 6},
        {"corner_kick_right", 7},
        {"goal_kick_left", 8},
        {"goal_kick_right", 9},
        {"offside_left", 10},
        {"offside_right", 11},
        {"GameOver", 12},
        {"Goal_Left", 13},
        {"Goal_Right", 14},
        {"free_kick_left", 15},
        {"free_kick_right", 16},
        {"unknown", 17},
        {"direct_free_kick_left", 18},
        {"direct_free_kick_right", 19},
        {"pass_left", 20},
        {"pass_right", 21},
    };
    // The table below has 22 rows, numbered 0 to 21. Together with the size, finding each row
    // proves that the map holds no further names.
    ASSERT_EQ(22u, field.playModeMap.size());
    for (const auto& entry : table)
    {
        SCOPED_TRACE(entry.first);
        const auto found = field.playModeMap.find(entry.first);
        // Stops the test before the next line would read through an end iterator.
        ASSERT_NE(field.playModeMap.end(), found);
        EXPECT_EQ(entry.second, found->second);
    }
    // Names are exact: other spellings are not in the table, and looking them up adds nothing.
    for (const char* name : {"playon", "Play_On", "KickOff", "", "free_kick_Left"})
    {
        EXPECT_EQ(field.playModeMap.end(), field.playModeMap.find(name)) << name;
    }
    // Filling the map a second time must neither drop nor add names.
    field.SetupPlayModeMap();
    EXPECT_EQ(22u, field.playModeMap.size());
}

TEST(FieldInfoDeathTest, SizeThatIsNotANumberEndsTheProcessNamingItsKey)
{
    WorldTestEnvironment environment(DistinctSizes().set(SIZES + "GoalSize/GoalDepth", "deep"));
    // The constructor runs in the child process. The pattern covers the whole error output, so the
    // key and the refused text must both appear in that single line.
    EXPECT_EXIT(FieldInfo(), ::testing::ExitedWithCode(1),
                "^/Kestro/WorldModel/FieldInfo/GoalSize/GoalDepth holds \"deep\": a finite decimal number is "
                "expected\n$");
}

TEST(FieldInfoDeathTest, MissingSizeEndsTheProcess)
{
    // Erasing one key leaves the other six valid, so the exit is due to this size alone: a missing
    // size gets no default.
    WorldTestEnvironment environment(DistinctSizes().erase(SIZES + "PenaltySize/PenaltyWidth"));
    EXPECT_EXIT(FieldInfo(), ::testing::ExitedWithCode(1), "");
}
