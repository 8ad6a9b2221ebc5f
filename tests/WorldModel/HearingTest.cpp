/*
 * Drives the world model's hear decoder with encoded team messages and checks which heard
 * positions, heading and forwards it stores and which log lines it writes. The first fixture fills
 * the hear list by hand and runs the decoder alone, while the two derived from recordings push
 * whole server messages through Update, with extra hear expressions appended. Heard fields are
 * preset to a marker value, so a field that still holds it was not written. The world model and
 * the logger are shared static modules that each fixture sets up again, and log output is captured
 * in a stream that the tests search.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Recording.h"
#include "RobotModel/Nao.h"
#include "Utilities/LogStream.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/TeamMessage.h"
#include "Utilities/XMLParser.h"
#include "WorldModel/WorldModel.h"
#include "WorldTestEnvironment.h"

namespace
{

const salt::Vector3f reportedPos(-2.0f, 1.0f, 0.0f); // m, field frame
// Seen from reportedPos this lies at (3, 3), a bearing of 45 degrees, which the heading test
// relies on.
const salt::Vector3f ballPos(1.0f, 4.0f, 0.0f);      // m, field frame
const salt::Vector3f untouched(42.0f, 42.0f, 42.0f); // marks heard positions the decoder must not write

// Encodes a message as the given side would send it; any letter other than 'l' counts as the right
// side. The text starts with the side letter, the target and the two forwards, one character each,
// so side 'l' with 3, 1, 2 begins "l312". Tests that damage single characters depend on this
// layout.
std::string teamMessage(char side, int target, int forward1, int forward2,
                        salt::Vector3f const& target_pos = reportedPos, salt::Vector3f const& ball = ballPos)
{
    TeamMessage m;
    m.target = target;
    m.forward1 = forward1;
    m.forward2 = forward2;
    m.targetPos = target_pos;
    m.ballPos = ball;
    return m.encode(side == 'l' ? 1 : 2);
}

// Works on a copy, so one good message can serve several damaged variants. The index must lie
// inside the text, because operator[] does not check it.
std::string withCharacter(std::string text, std::size_t index, char c)
{
    text[index] = c;
    return text;
}

// An empty team stands for a server that does not label its hears. The sender "self" also switches
// the direction to the constant for the agent's own messages, so both fields stay consistent.
HearInfo heard(std::string const& message, std::string const& sender = "others", std::string const& team = "")
{
    HearInfo h;
    h.team = team;
    h.time = 5.0f;
    h.sender = sender;
    h.direction = sender == "self" ? HearInfo::OWN_MESSAGE_DIRECTION : -30.0f;
    h.message = message;
    return h;
}

// Positions come back through the message text, so they are compared per axis to within 1 mm
// instead of exactly.
void expectNear(salt::Vector3f const& actual, salt::Vector3f const& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-3f);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-3f);
    EXPECT_NEAR(actual.z(), expected.z(), 1e-3f);
}

class HearingTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Puts the log into mLog, where tests look for the lines that tell an accepted message
        // from a dropped one.
        StaticModule<Logger>::getInstance().add("ActionLog", new LogStream(&mLog, false));
        StaticModule<WorldModel>::init();
        // Side and number are set by hand because no server message is parsed here. They make 'l'
        // our side letter and 3 the target that means the agent itself; every other target is a
        // teammate.
        wm().getFieldInfo().teamIndex = TI_LEFT;
        wm().getSelf().setUnum(3);
        wm().getBall().SetBallLocalPos(salt::Vector3f(0.0f, 2.0f, 0.0f)); // straight to the left
        markUntouched();
    }

    static WorldModel& wm() { return StaticModule<WorldModel>::getInstance(); }

    // The marker is 42 m on each axis, far outside the field, so no accepted report can produce it
    // by chance. Tests that decode more than once call this again, or a value left by an earlier
    // cycle could satisfy a later check.
    void markUntouched()
    {
        wm().getSelf().heardPos = untouched;
        wm().getSelf().heardYaw = 42.0f;
        wm().getBall().heardPos = untouched;
        for (int i = 0; i < WorldModel::TEAM_SIZE; ++i)
        {
            wm().getTmm(i).heardPos = untouched;
        }
    }

    // One cycle as the parser and the update run it: the hear lists, then the decoder.
    void hearCycle(std::vector<HearInfo> messages)
    {
        // ResetInfo runs once per cycle, before the list is filled, and HearingOn precedes each
        // entry. With an empty vector the decoder still runs, which is how a cycle without any
        // hear is played.
        wm().ResetInfo();
        for (HearInfo& h : messages)
        {
            wm().HearingOn();
            wm().setHearInfo(h);
        }
        wm().UpdateWithHearInfomation();
    }

    // Exact comparison is right here, since the markers are stored and read back without any
    // arithmetic. The last check expects player 1 as first forward, so this helper only fits tests
    // in which no accepted message has named another one.
    void expectNothingDecoded()
    {
        EXPECT_EQ(wm().getSelf().heardPos, untouched);
        EXPECT_EQ(wm().getSelf().heardYaw, 42.0f);
        EXPECT_EQ(wm().getBall().heardPos, untouched);
        for (int i = 0; i < WorldModel::TEAM_SIZE; ++i)
        {
            EXPECT_EQ(wm().getTmm(i).heardPos, untouched) << "teammate " << i + 1;
        }
        EXPECT_EQ(wm().getOurForward1(), &wm().getTmm(0));
    }

    WorldTestEnvironment mEnvironment;
    std::ostringstream mLog;
};
} // namespace

// Target 3 is the agent's own number, so the report goes to the agent itself and not to a teammate
// record. No vision was processed, which is the case where a heading is worked out from the heard
// agent and ball positions.
TEST_F(HearingTest, MessageAboutTheAgentGivesItsPositionHeadingAndTheBall)
{
    hearCycle({heard(teamMessage('l', 3, 1, 2))});

    expectNear(wm().getSelf().heardPos, reportedPos);
    expectNear(wm().getBall().heardPos, ballPos);
    // The ball lies at 45 degrees in the field frame and at 90 degrees in the agent frame.
    EXPECT_NEAR(wm().getSelf().heardYaw, -45.0f, 1e-2f);
    EXPECT_EQ(wm().getOurForward1(), &wm().getTmm(0));
    EXPECT_EQ(wm().getOurForward2(), &wm().getTmm(1));
    EXPECT_EQ(wm().getTmm(2).heardPos, untouched); // the agent's own teammate record stays as it was
    EXPECT_EQ(wm().getHearCycles(), 0);
    EXPECT_NE(mLog.str().find("Hear Successful!"), std::string::npos);
}

TEST_F(HearingTest, MessageAboutATeammateGivesItsPosition)
{
    // Uniform numbers 10 and 11 travel as ':' and ';'.
    const struct
    {
        int target;
        int forward1;
        int forward2;
    } cases[] = {{5, 9, 10}, {10, 11, 4}, {11, 10, 11}};
    // Every case names other players than the one before, and the last uses 11 as target and
    // second forward at once. Records are indexed from zero, so number 10 is found at index 9.
    for (auto const& c : cases)
    {
        markUntouched();
        hearCycle({heard(teamMessage('l', c.target, c.forward1, c.forward2))});
        expectNear(wm().getTmm(c.target - 1).heardPos, reportedPos);
        expectNear(wm().getBall().heardPos, ballPos);
        EXPECT_EQ(wm().getOurForward1(), &wm().getTmm(c.forward1 - 1));
        EXPECT_EQ(wm().getOurForward2(), &wm().getTmm(c.forward2 - 1));
        EXPECT_EQ(wm().getSelf().heardPos, untouched);
        EXPECT_EQ(wm().getSelf().heardYaw, 42.0f);
    }
}

// The agent is number 3 and the target is 6, so the report must reach a teammate record even
// though the sender is the agent.
TEST_F(HearingTest, AgentsOwnMessageIsDecodedLikeAnyOther)
{
    hearCycle({heard(teamMessage('l', 6, 1, 2), "self")});
    expectNear(wm().getTmm(5).heardPos, reportedPos);
}

TEST_F(HearingTest, UnusableMessagesAreDroppedBeforeAnythingIsStored)
{
    const std::string good = teamMessage('l', 3, 1, 2);
    std::string random = "l";
    for (int i = 0; i < 19; ++i)
    {
        // The bytes come from a formula, so each run gets the same text: 13, 110, 207, 48 and so
        // on. With the leading 'l' it is 20 characters long and passes as our side, but the
        // character in the target's place is 13, which is no player number.
        random += static_cast<char>((i * 97 + 13) % 256);
    }
    // The expected lines also fix the order of the checks: good.substr(4) is both too short and
    // without our side letter, and the side is what gets reported. Player characters run from '1'
    // to ';', so '0' (0) and '<' (12) are the nearest values outside. The byte 0xb1 is '1' (0x31)
    // with its top bit set and must not pass for it.
    const struct
    {
        std::string message;
        std::string logLine;
    } cases[] = {
        {teamMessage('r', 3, 1, 2), "Kestro3D Other Team's Message!"},
        {"a0010:reWjzRU0x5PKEk", "Kestro3D Other Team's Message!"},
        {good.substr(0, 19), "Can't Understand The heared Message!"},
        {good + "l3129", "Can't Understand The heared Message!"},
        {good.substr(4), "Kestro3D Other Team's Message!"},
        {"l", "Can't Understand The heared Message!"},
        {random, "Can't Understand The heared Message!"},
        {withCharacter(good, 1, '0'), "Can't Understand The heared Message!"},
        {withCharacter(good, 1, '<'), "Can't Understand The heared Message!"},
        {withCharacter(good, 2, 'A'), "Can't Understand The heared Message!"},
        {withCharacter(good, 3, '\x7f'), "Can't Understand The heared Message!"},
        {withCharacter(good, 3, '\xb1'), "Can't Understand The heared Message!"},
        {"", ""},
    };
    for (auto const& c : cases)
    {
        // Emptied for each case, or a line logged for an earlier message would satisfy the search
        // below.
        mLog.str("");
        hearCycle({heard(c.message)});
        SCOPED_TRACE("message '" + c.message + "'");
        // The markers are not renewed between the cases, so a write by any of them would also fail
        // the ones after it.
        expectNothingDecoded();
        EXPECT_EQ(mLog.str().find("Hear Successful!"), std::string::npos);
        if (!c.logLine.empty())
        {
            EXPECT_NE(mLog.str().find(c.logLine), std::string::npos);
        }
    }
}

// The side letter anyone can say: only the server's label says who spoke, and a report of ours lies on the
// field of the test configuration (30 x 20 m) or at most 2 m beyond its lines.
TEST_F(HearingTest, ForgedMessagesAreDroppedWithOneLogLine)
{
    // The trailing newline ties the match to the end of the log line.
    const std::string otherTeam = "Kestro3D Other Team's Message!\n";
    const std::string offField = "Kestro3D Team Message Off The Field!\n";
    // Half the field is 15 by 10 m, so with the 2 m margin the limits are 17 in x and 12 in y:
    // 16.9 and 11.9 pass, 17.1 and 12.1 do not. Target and ball are both checked, and either one
    // outside drops the whole message. A label must equal our team name in full and in case, while
    // an empty label skips that comparison but not the range check.
    const struct
    {
        std::string team;
        std::string sender;
        salt::Vector3f target;
        salt::Vector3f ball;
        std::string logLine; // empty: the message is used
    } cases[] = {
        {"Kestro3D", "others", reportedPos, ballPos, ""},
        {"Kestro3D", "self", reportedPos, ballPos, ""},
        {"", "others", reportedPos, ballPos, ""},
        {"Kestro3D", "others", {16.9f, -11.9f, 0}, {-16.9f, 11.9f, 0}, ""},
        {"ProbeB", "others", reportedPos, ballPos, otherTeam},
        {"kestro3d", "others", reportedPos, ballPos, otherTeam},
        {"Kestro3D2", "others", reportedPos, ballPos, otherTeam},
        {"Kestro3D", "others", {60000.0f, -60000.0f, 0}, ballPos, offField},
        {"Kestro3D", "others", reportedPos, {60000.0f, 60000.0f, 0}, offField},
        {"", "others", {17.1f, 0, 0}, ballPos, offField},
        {"Kestro3D", "others", {-17.1f, 0, 0}, ballPos, offField},
        {"Kestro3D", "others", reportedPos, {0, -12.1f, 0}, offField},
        {"Kestro3D", "others", reportedPos, {0, 12.1f, 0}, offField},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << "label '" << c.team << "' from " << c.sender << ", target " << c.target.x() << " "
                     << c.target.y() << ", ball " << c.ball.x() << " " << c.ball.y());
        markUntouched();
        mLog.str("");
        hearCycle({heard(teamMessage('l', 5, 9, 10, c.target, c.ball), c.sender, c.team)});
        if (c.logLine.empty())
        {
            expectNear(wm().getTmm(4).heardPos, c.target);
            expectNear(wm().getBall().heardPos, c.ball);
            continue;
        }
        EXPECT_EQ(wm().getTmm(4).heardPos, untouched);
        EXPECT_EQ(wm().getBall().heardPos, untouched);
        EXPECT_NE(mLog.str().find(c.logLine), std::string::npos);
        // The decoder's usual message dump must be missing too, so that a dropped message costs a
        // single line in the log.
        EXPECT_EQ(mLog.str().find("WorldModel::HearInfo-->"), std::string::npos);
    }
}

// Without a known side neither letter can be taken as ours, so both messages have to be ignored.
TEST_F(HearingTest, NothingIsUsedWhileTheSideIsUnknown)
{
    wm().getFieldInfo().teamIndex = TI_NONE;
    hearCycle({heard(teamMessage('l', 3, 1, 2)), heard(teamMessage('r', 3, 1, 2))});
    expectNothingDecoded();
}

TEST_F(HearingTest, AGoodMessageAmongBadOnesIsUsed)
{
    // The usable message stands second: a dropped one before it must not end the decoding, and the
    // dropped ones after it must not undo the result. Each names a different target, so a wrong
    // write can be traced to its message.
    hearCycle({heard(teamMessage('r', 5, 1, 2)), heard(teamMessage('l', 3, 9, 10)), heard("lgarbage"),
               heard(withCharacter(teamMessage('l', 4, 1, 2), 1, '<'))});
    expectNear(wm().getSelf().heardPos, reportedPos);
    EXPECT_EQ(wm().getOurForward1(), &wm().getTmm(8));
    EXPECT_EQ(wm().getTmm(4).heardPos, untouched);
    EXPECT_EQ(wm().getTmm(3).heardPos, untouched);
}

TEST_F(HearingTest, LaterHearListsDoNotReplayTheLastMessage)
{
    // Forward 9 differs from the 1 named by every later message, so the final check notices a
    // decoded bad message, while the renewed markers notice a replay of this one.
    hearCycle({heard(teamMessage('l', 3, 9, 10))});
    ASSERT_EQ(wm().getOurForward1(), &wm().getTmm(8));
    markUntouched();

    // A hear list of the other team, a cycle without any, then our own again after a bad one.
    hearCycle({heard(teamMessage('r', 3, 1, 2))});
    hearCycle({});
    hearCycle({heard(teamMessage('l', 3, 1, 2).substr(0, 19))});
    EXPECT_EQ(wm().getSelf().heardPos, untouched);
    EXPECT_EQ(wm().getBall().heardPos, untouched);
    EXPECT_EQ(wm().getOurForward1(), &wm().getTmm(8));
}

namespace
{
// The whole perception pipeline on real simulator messages of player 2 of the left side, whose
// teammates' talk there is random text.
class HearingInUpdateTest : public ::testing::Test
{
  protected:
    void SetUp() override { start("match-unlabelled-type1.txt", "Kestro3D"); }

    // Modules are created before the team name is set and the agent initialised, and all of that
    // comes before the first message is fed. A failed ASSERT leaves only this function, so a
    // derived SetUp that goes on afterwards has to check for it. The size check covers the fixed
    // indices used by the tests.
    void start(char const* recording, std::string const& team)
    {
        StaticModule<Logger>::getInstance().add("ActionLog", new LogStream(&mLog, false));
        StaticModule<Nao>::init();
        StaticModule<WorldModel>::init();
        wm().getFieldInfo().SetOurTeamName(team);
        ASSERT_TRUE(wm().getSelf().Init());
        mMessages = kestro::test::recordedMessages(recording);
        ASSERT_GT(mMessages.size(), 300u);
    }

    static WorldModel& wm() { return StaticModule<WorldModel>::getInstance(); }

    // Feeds the messages up to the first one after a localised vision that carries no vision itself.
    std::size_t feedUntilLocalised()
    {
        // Comparing i + 1 with the size keeps the look-ahead in range and also copes with an empty
        // recording. The returned message has not been fed yet; without vision in it, the
        // localised state lasts through the next update. On failure the size is returned, which
        // the callers' ASSERT_LT then catches.
        for (std::size_t i = 0; i + 1 < mMessages.size(); ++i)
        {
            wm().Update(mMessages[i]);
            if (wm().CanLocalize() && mMessages[i + 1].find("(See") == std::string::npos)
            {
                return i + 1;
            }
        }
        ADD_FAILURE() << "no localised vision in the recording";
        return mMessages.size();
    }

    // Appends an unlabelled hear: time, direction, text. A labelled one has the team name in front
    // of the time.
    static std::string withHeard(std::string const& message, std::string const& text)
    {
        return message + "(hear 12.00 -20.00 " + text + ")";
    }

    WorldTestEnvironment mEnvironment;
    std::ostringstream mLog;
    std::vector<std::string> mMessages;
};
} // namespace

TEST_F(HearingInUpdateTest, RecordedTalkOfBothTeamsIsNeverDecoded)
{
    wm().getSelf().heardPos = untouched;
    wm().getBall().heardPos = untouched;
    for (std::string const& message : mMessages)
    {
        wm().Update(message);
    }
    // Shows that the side became known during the recording, so the talk was really judged by its
    // side letter and not ignored for lack of one.
    EXPECT_EQ(wm().getFieldInfo().teamIndex, TI_LEFT);
    EXPECT_EQ(wm().getSelf().heardPos, untouched);
    EXPECT_EQ(wm().getBall().heardPos, untouched);
    EXPECT_NE(mLog.str().find("Kestro3D Other Team's Message!"), std::string::npos);
    EXPECT_EQ(mLog.str().find("Hear Successful!"), std::string::npos);
}

TEST_F(HearingInUpdateTest, LocalisedAgentTakesItsHeardPositionButKeepsItsHeading)
{
    const std::size_t next = feedUntilLocalised();
    ASSERT_LT(next + 5, mMessages.size());
    ASSERT_EQ(wm().getSelf().GetUnum(), 2);
    // While the agent is localised by vision, the heard heading must not be written, so this
    // marker has to survive an otherwise accepted message about the agent.
    wm().getSelf().heardYaw = 42.0f;

    wm().Update(withHeard(mMessages[next], teamMessage('l', 2, 9, 10)));
    ASSERT_TRUE(wm().CanLocalize());
    expectNear(wm().getSelf().heardPos, reportedPos);
    expectNear(wm().getBall().heardPos, ballPos);
    EXPECT_EQ(wm().getSelf().heardYaw, 42.0f);
}

TEST_F(HearingInUpdateTest, OnlyAnUnderstoodMessageRestartsTheHearingClock)
{
    std::size_t next = feedUntilLocalised();
    ASSERT_LT(next + 8, mMessages.size());
    // With forwards other than the goalkeeper, role assignment counts every update after the decoder.
    wm().Update(withHeard(mMessages[next++], teamMessage('l', 5, 9, 10)));
    ASSERT_EQ(wm().getHearCycles(), 1);
    const std::string bad[] = {teamMessage('r', 5, 9, 10), teamMessage('l', 5, 9, 10).substr(0, 19),
                               withCharacter(teamMessage('l', 5, 9, 10), 2, '0')};
    for (std::string const& text : bad)
    {
        wm().Update(withHeard(mMessages[next++], text));
    }
    // The accepted message set the count to 0 and the same update raised it to 1; three rejected
    // ones add one each, giving 4. The next accepted message brings it back to 1.
    EXPECT_EQ(wm().getHearCycles(), 4);
    wm().Update(withHeard(mMessages[next++], teamMessage('l', 5, 9, 10)));
    EXPECT_EQ(wm().getHearCycles(), 1);
}

namespace
{
// Player 1 of the left side "ProbeA" in a match with labelled hears, the server's default.
class LabelledHearingInUpdateTest : public HearingInUpdateTest
{
  protected:
    void SetUp() override
    {
        // Start can fail fatally and still return here, so the check below keeps the loop from
        // indexing a recording that was not loaded.
        start("match-labelled-type0.txt", "ProbeA");
        if (HasFatalFailure())
        {
            return;
        }
        for (std::size_t i = 0; i < kFirstMessageWithTalk; ++i)
        {
            wm().Update(mMessages[i]);
        }
        ASSERT_EQ(wm().getFieldInfo().teamIndex, TI_LEFT);
        ASSERT_EQ(wm().getSelf().GetUnum(), 1);
    }

    static constexpr std::size_t kFirstMessageWithTalk = 200; // well into the match, side and number known

    // Every heard value the decoder may write.
    static std::vector<salt::Vector3f> heardState()
    {
        // The heading is packed into a vector so that one comparison covers the whole state.
        // Forwards are not included and are compared separately.
        std::vector<salt::Vector3f> state = {wm().getSelf().heardPos, wm().getBall().heardPos,
                                             salt::Vector3f(wm().getSelf().heardYaw, 0, 0)};
        for (int i = 0; i < WorldModel::TEAM_SIZE; ++i)
        {
            state.push_back(wm().getTmm(i).heardPos);
        }
        return state;
    }
};
} // namespace

TEST_F(LabelledHearingInUpdateTest, ForgedMessagesChangeNothingAndARealOneIsStillUsed)
{
    const std::string ours = teamMessage('l', 5, 9, 10);
    // The first two carry a perfectly valid text under the other team's label, once even with the
    // direction "self". The last two have our label but a target or a ball far off the field; the
    // fourth is about player 1, the agent itself.
    const std::string forged[] = {
        "(hear ProbeB 4.00 -20.00 " + ours + ")",
        "(hear ProbeB 4.00 self " + ours + ")",
        "(hear ProbeA 4.00 -20.00 " + teamMessage('l', 5, 9, 10, {60000, -60000, 0}, ballPos) + ")",
        "(hear ProbeA 4.00 -20.00 " + teamMessage('l', 1, 2, 3, reportedPos, {60000, 60000, 0}) + ")",
    };
    std::size_t next = kFirstMessageWithTalk;
    const std::vector<salt::Vector3f> before = heardState();
    Player const* forward1 = wm().getOurForward1();
    Player const* forward2 = wm().getOurForward2();
    for (std::string const& hear : forged)
    {
        SCOPED_TRACE(hear);
        mLog.str("");
        // Each forged hear rides on the next recorded message, so it passes through the real
        // parser together with normal perception.
        wm().Update(mMessages[next++] + hear);
        EXPECT_EQ(heardState(), before);
        EXPECT_EQ(wm().getOurForward1(), forward1);
        EXPECT_EQ(wm().getOurForward2(), forward2);
        EXPECT_EQ(mLog.str().find("Hear Successful!"), std::string::npos);
    }

    mLog.str("");
    // The same text that was refused under the other label is accepted under ours, so the earlier
    // rejections leave nothing behind that blocks it.
    wm().Update(mMessages[next++] + "(hear ProbeA 4.00 -20.00 " + ours + ")");
    expectNear(wm().getTmm(4).heardPos, reportedPos);
    expectNear(wm().getBall().heardPos, ballPos);
    EXPECT_NE(mLog.str().find("Hear Successful!"), std::string::npos);
}
