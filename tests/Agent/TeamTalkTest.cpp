/*
 * Drives team talk inside the test process, with no simulator: the fixture builds player 1, a seen
 * ball and ten placed teammates, and talk() runs one cycle and returns the command it leaves.
 * Player 1's calls step through a schedule of two cycles for each teammate, even when nothing is
 * said, so the number and order of talk() calls decide whom a message is about. The tests take the
 * message out of the say command and check its characters or decode it.
 */
#include <gtest/gtest.h>

#include <string>

#include "Agent/BaseAgent.h"
#include "Agent/Startup.h"
#include "TempFolder.h"
#include "TestConfig.h"
#include "Utilities/StaticModule.h"
#include "Utilities/TeamMessage.h"
#include "WorldModel/WorldModel.h"

using kestro::test::TempFolder;
using kestro::test::TestConfig;

namespace
{
const salt::Vector3f kBallPos(2.5f, -1.25f, 0.0f); // m, field frame

// Player 1 with every module disabled, so that a cycle's command holds only what team talk adds.
class TeamTalk : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        TestConfig config;
        config.disableModules();
        mFolder.writeConfig(config.xml());
        mFolder.enter();
        char program[] = "kestro3d";
        char* argv[] = {program, nullptr};
        initStaticModules(1, argv);
        world().getSelf().setUnum(1);
        ASSERT_TRUE(world().getSelf().Init());
        mAgent = new BaseAgent;
        // A vision of the ball alone: seen, but the agent cannot place anything itself.
        world().Update("(time (now 1.00))(GS (t 0.00) (pm GameOver))(See (B (pol 2.00 0.00 -20.00)))");
        world().getFieldInfo().teamIndex = TI_LEFT;
        world().getBall().pos = kBallPos;
        for (int unum = 2; unum <= 11; ++unum)
        {
            // The index is one less than the uniform number: getTmm(1) is teammate 2.
            Player& mate = world().getTmm(unum - 1);
            mate.setIsValid(true);
            // Each position gives away its owner, so a decoded report shows whom it is about:
            // teammate 8 stands at (8, -2).
            mate.pos = salt::Vector3f(static_cast<float>(unum), -static_cast<float>(unum) / 4.0f, 0.3f);
        }
    }

    void TearDown() override { delete mAgent; }

    static WorldModel& world() { return StaticModule<WorldModel>::getInstance(); }

    // The command that one cycle's team talk leaves.
    std::string talk()
    {
        // Cleared first, so that a silent cycle gives an empty string and not the previous
        // message.
        mAgent->SetCommand("");
        mAgent->CommunicateWithTeammate();
        return mAgent->GetCommand();
    }

    TempFolder mFolder;
    BaseAgent* mAgent = nullptr;
};

// Gives the text between "(say " and the closing bracket with its line end, or an empty string
// when the command is not exactly one say command.
std::string messageOf(std::string const& command)
{
    const std::string head = "(say ";
    const std::string tail = ")\n";
    if (command.size() < head.size() + tail.size() || command.compare(0, head.size(), head) != 0 ||
        command.compare(command.size() - tail.size(), tail.size(), tail) != 0)
    {
        return "";
    }
    return command.substr(head.size(), command.size() - head.size() - tail.size());
}
} // namespace

TEST_F(TeamTalk, PlayerOneReportsEveryTeammateTwiceInTwentyCycles)
{
    ASSERT_TRUE(world().SeeBall());
    ASSERT_NE(world().getOurForward1(), nullptr);
    ASSERT_NE(world().getOurForward2(), nullptr);
    // Forty cycles are two full rounds, which also checks the return from teammate 11 to teammate
    // 2.
    for (int cycle = 0; cycle < 40; ++cycle)
    {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        // Integer division gives each teammate two cycles: 0 and 1 give 2, 13 gives 8, 19 gives
        // 11, and 20 gives 2 again.
        const int expected = 2 + (cycle % 20) / 2;
        const std::string message = messageOf(talk());
        ASSERT_EQ(message.size(), 20u);
        EXPECT_EQ(message[0], 'l');
        // Numbers stay one character wide by counting on from '0': 10 becomes ':' and 11 becomes
        // ';'.
        EXPECT_EQ(message[1], "23456789:;"[expected - 2]);
        EXPECT_EQ(message[2], '0' + world().getOurForward1()->GetUnum());
        EXPECT_EQ(message[3], '0' + world().getOurForward2()->GetUnum());
        TeamMessage heard;
        ASSERT_TRUE(heard.decode(message));
        EXPECT_NEAR(heard.targetPos.x(), static_cast<float>(expected), 1e-4f);
        EXPECT_NEAR(heard.targetPos.y(), -static_cast<float>(expected) / 4.0f, 1e-4f);
        EXPECT_NEAR(heard.ballPos.x(), kBallPos.x(), 1e-4f);
        EXPECT_NEAR(heard.ballPos.y(), kBallPos.y(), 1e-4f);
    }
}

TEST_F(TeamTalk, WithTheSideUnknownOnlyThePositionsAreSaid)
{
    world().getFieldInfo().teamIndex = TI_NONE;
    const std::string message = messageOf(talk());
    // The four leading characters, which are 'l', the teammate and the two forwards, are left out.
    ASSERT_EQ(message.size(), 16u);
    world().getFieldInfo().teamIndex = TI_LEFT;
    // The same report with the side known (still teammate 2 in the schedule) ends in the same 16.
    EXPECT_EQ(messageOf(talk()).substr(4), message);
}

TEST_F(TeamTalk, NothingToReportSaysNothingButTheScheduleAdvances)
{
    // Teammate 2 has the first two cycles, so both are silent and the third call is about teammate
    // 3.
    world().getTmm(1).setIsValid(false);
    EXPECT_EQ(talk(), "");
    EXPECT_EQ(talk(), "");
    EXPECT_EQ(messageOf(talk())[1], '3');

    // A cycle whose vision misses the ball.
    world().Update("(time (now 1.02))(GS (t 0.02) (pm GameOver))(See (F1L (pol 20.00 50.00 -5.00)))");
    ASSERT_FALSE(world().SeeBall());
    EXPECT_EQ(talk(), "");
    // This call falls in teammate 4's turn. Marking that player valid again leaves the unseen ball
    // as the reason for silence.
    world().getTmm(3).setIsValid(true);
    EXPECT_EQ(talk(), "");
}

TEST_F(TeamTalk, OtherPlayersNeverTalk)
{
    for (int unum = 2; unum <= 11; ++unum)
    {
        world().getSelf().setUnum(unum);
        for (int cycle = 0; cycle < 20; ++cycle)
        {
            EXPECT_EQ(talk(), "") << "player " << unum;
        }
    }
    // The schedule did not move meanwhile: player 1 starts with teammate 2.
    world().getSelf().setUnum(1);
    EXPECT_EQ(messageOf(talk())[1], '2');
}
