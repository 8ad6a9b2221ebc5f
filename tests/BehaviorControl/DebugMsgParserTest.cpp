/*
 * Feeds command texts to the debug message parser and checks the values it keeps, the command type
 * and the lines it logs. A text is a row of bracketed commands: w fills way points, o obstacles, j
 * the joystick and d the destination, and types 2, 3 and 4 are expected after w, j and d. Each
 * test starts with a new parser, but messages within a test build on one another, so their order
 * matters.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BehaviorControl/DebugMsgParser.h"
#include "DebugLogCapture.h"

namespace
{
using salt::Vector2f;

// The log is declared before the parser, so the logger is initialised by the time the parser is
// constructed.
class DebugMsgParserTest : public testing::Test
{
  protected:
    DebugLogCapture log;
    DebugMsgParser parser;

    // Also fails the test, without stopping it, when a way point is already marked as passed.
    std::vector<Vector2f> wayPoints()
    {
        std::vector<Vector2f> points;
        for (DebugWayPoint const& w : parser.wayPointVect())
        {
            EXPECT_FALSE(w.passed());
            points.push_back(w.pos());
        }
        return points;
    }
};
} // namespace

TEST_F(DebugMsgParserTest, WayPointsUpToTheEndMarkReplaceTheOldOnes)
{
    parser.parseDebugMsg("(w (5 5) (6 6))");
    parser.parseDebugMsg("(w (1 0) (2 0) (NULL) (3 0))");
    EXPECT_EQ(parser.cmdType(), 2);
    EXPECT_EQ(wayPoints(), (std::vector<Vector2f>{Vector2f(1, 0), Vector2f(2, 0)}));
    EXPECT_TRUE(log.contains("DebugMsgParser::parseWayPoint-->mWayPointVect[1]=(2, 0)"));

    parser.parseDebugMsg("(w (4 1) NULL (3 0))");
    EXPECT_EQ(wayPoints(), (std::vector<Vector2f>{Vector2f(4, 1)}));
    // A command without elements still replaces the list, so the point (4, 1) has to go.
    parser.parseDebugMsg("(w)");
    EXPECT_TRUE(parser.wayPointVect().empty());
}

TEST_F(DebugMsgParserTest, EachCommandKeepsItsOwnValues)
{
    // The d command comes last and so decides the type. The obstacle behind (NULL) must not
    // appear, which leaves one.
    parser.parseDebugMsg("(j (0.05 0.01 3)) (o (1 0 0.2) (NULL) (5 5 1)) (d (3 -1.5))");
    EXPECT_EQ(parser.cmdType(), 4);
    EXPECT_FLOAT_EQ(parser.joyStickX(), 0.05f);
    EXPECT_FLOAT_EQ(parser.joyStickY(), 0.01f);
    EXPECT_FLOAT_EQ(parser.joyStickR(), 3.0f);
    ASSERT_EQ(parser.obstacleVect().size(), 1u);
    EXPECT_EQ(parser.obstacleVect()[0].pos(), Vector2f(1, 0));
    EXPECT_FLOAT_EQ(parser.obstacleVect()[0].radius(), 0.2f);
    EXPECT_EQ(parser.destination(), Vector2f(3, -1.5f));
    EXPECT_TRUE(log.contains("DebugMsgParser::parseObstacle-->mObstacleVect[0]=(1, 0)\t0.2"));
    EXPECT_TRUE(log.contains("DebugMsgParser::parseJoyStick-->mJoyStickR=3"));

    // Obstacles leave the type alone; the last joystick element and the last destination win.
    parser.parseDebugMsg("(d (7 8) (9 10) (NULL) (11 12)) (o) (j (1 2 3) (4 5 6))");
    EXPECT_EQ(parser.cmdType(), 3);
    EXPECT_FLOAT_EQ(parser.joyStickX(), 4.0f);
    EXPECT_FLOAT_EQ(parser.joyStickR(), 6.0f);
    EXPECT_TRUE(parser.obstacleVect().empty());
    EXPECT_EQ(parser.destination(), Vector2f(9, 10));
    // With the end mark in front, the type still changes to 4 but the previous destination stays.
    parser.parseDebugMsg("(d (NULL) (5 5))");
    EXPECT_EQ(parser.cmdType(), 4);
    EXPECT_EQ(parser.destination(), Vector2f(9, 10));
}

TEST_F(DebugMsgParserTest, CommandsWithoutEffectLeaveEverythingAsItWas)
{
    // Gives the parser a known state, type 2 and one point, so that a case with a side effect
    // shows up.
    parser.parseDebugMsg("(w (1 0))");
    struct Case
    {
        char const* text;
        bool invalid;
    };
    Case const cases[] = {
        {"(message_received)", false},
        {"((w (9 9)))", false},
        {"w", false},
        {"()", false},
        {"", false},
        {"(x 1 2)", true},
        {"(Wrong (9 9))", true},
        {"(  ) (9 9)", true},
    };
    for (Case const& c : cases)
    {
        log.clear();
        testing::internal::CaptureStdout();
        parser.parseDebugMsg(c.text);
        std::string const out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(parser.cmdType(), 2) << c.text;
        EXPECT_EQ(wayPoints(), std::vector<Vector2f>{Vector2f(1, 0)}) << c.text;
        // Comparing the whole output also demands that an invalid command prints its message
        // exactly once.
        EXPECT_EQ(out == "DebugMsgParser::parseDebugMsg-->Invalid command\n", c.invalid) << c.text << out;
        EXPECT_EQ(log.contains("DebugMsgParser::parseDebugMsg-->Invalid command"), c.invalid) << c.text;
    }
}

TEST_F(DebugMsgParserTest, ParsingGoesOnAfterAnInvalidCommand)
{
    testing::internal::CaptureStdout();
    parser.parseDebugMsg("(q 1 2) (j (1 2 3))");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(parser.cmdType(), 3);
    EXPECT_FLOAT_EQ(parser.joyStickY(), 2.0f);
}

TEST_F(DebugMsgParserTest, BadElementsAreSkippedWithALogLine)
{
    // Nine elements leave two points. From (3 4 5) the third number is ignored, and 1e400 is too
    // large even for a double.
    parser.parseDebugMsg("(w (1) 5 ((1) 2) (nan 1) (1e400 0) (inf 2) (abc 2) (3 4 5) ())");
    EXPECT_EQ(wayPoints(), (std::vector<Vector2f>{Vector2f(0, 2), Vector2f(3, 4)}));
    EXPECT_TRUE(log.contains("DebugMsgParser::parseWayPoint-->element skipped"));

    log.clear();
    // 1e39 fits a double but not a float. The second command holds only bad elements, so the
    // values 1, 2, 3 of the first remain.
    parser.parseDebugMsg("(j (1 2 3)) (j (1 2) (nan 0 0) (1 2 1e39))");
    EXPECT_EQ(parser.cmdType(), 3);
    EXPECT_FLOAT_EQ(parser.joyStickX(), 1.0f);
    EXPECT_FLOAT_EQ(parser.joyStickR(), 3.0f);
    EXPECT_TRUE(log.contains("DebugMsgParser::parseJoyStick-->element skipped"));

    parser.parseDebugMsg("(o (1 1 -inf) (2 2 0.5)) (d (1e308 1))");
    ASSERT_EQ(parser.obstacleVect().size(), 1u);
    EXPECT_EQ(parser.obstacleVect()[0].pos(), Vector2f(2, 2));
    EXPECT_EQ(parser.destination(), Vector2f(0, 0));
}

TEST_F(DebugMsgParserTest, JoystickBeforeAnyValuesStandsStill)
{
    parser.parseDebugMsg("(j)");
    EXPECT_EQ(parser.cmdType(), 3);
    EXPECT_EQ(parser.joyStickX(), 0.0f);
    EXPECT_EQ(parser.joyStickY(), 0.0f);
    EXPECT_EQ(parser.joyStickR(), 0.0f);
}

TEST_F(DebugMsgParserTest, UnbalancedTextEndsTheParse)
{
    parser.parseDebugMsg("(j (1 2 3))) (w (1 1))");
    EXPECT_EQ(parser.cmdType(), 3);
    EXPECT_TRUE(parser.wayPointVect().empty());
    EXPECT_TRUE(log.contains("DebugMsgParser::parseDebugMsg-->unbalanced rest skipped"));

    // Built from std::string pieces, because a plain literal would end at the null character. The
    // command is never closed properly, so type 3 from the message before stays.
    parser.parseDebugMsg(std::string("(w (1 0)") + std::string(1, '\0') + "(((");
    EXPECT_EQ(parser.cmdType(), 3);
    EXPECT_TRUE(parser.wayPointVect().empty());
}
