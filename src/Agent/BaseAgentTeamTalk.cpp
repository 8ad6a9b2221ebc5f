/*
 * Turns what player 1 knows of a teammate and the ball into a say command behind its motion
 * command. CommunicateWithTeammate picks the teammate by mSayCount, ReportTeamMatePosition fills
 * and encodes the message, and Say wraps it. The play-mode handlers assign mCommand afresh, so the
 * talk has to follow them within a cycle.
 */
#include <ostream>

#include "Agent/BaseAgent.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/TeamMessage.h"
#include "WorldModel/WorldModel.h"

namespace
{
constexpr int kSpeakerUnum = 1; // only the goalkeeper talks

LogStream& teamTalkLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}
} // namespace

void BaseAgent::CommunicateWithTeammate()
{
    if (StaticModule<WorldModel>::getInstance().getSelf().GetUnum() != kSpeakerUnum)
    {
        return;
    }
    const int teammate = TeamMessage::scheduledTeammate(mSayCount);
    if (teammate == 10)
    {
        teamTalkLog() << "report 10" << std::endl;
    }
    // An empty report still uses up its slot: the count moves on, and the teammate waits for its
    // next place in the schedule.
    mCommand += ReportTeamMatePosition(teammate);
    ++mSayCount;
    if (mSayCount >= TeamMessage::scheduleLength)
    {
        mSayCount = 0;
    }
}

std::string BaseAgent::ReportTeamMatePosition(int n)
{
    WorldModel& model = StaticModule<WorldModel>::getInstance();
    Player const* forward1 = model.getOurForward1();
    Player const* forward2 = model.getOurForward2();
    // Uniform numbers start at 1 and the team records at 0, so n = 10 reads record 9.
    Player const& teammate = model.getTmm(n - 1);
    // The forwards are chosen in every update of player 1; until then there is nothing to tell.
    if (!teammate.isValid() || !model.SeeBall() || forward1 == nullptr || forward2 == nullptr)
    {
        teamTalkLog() << "Say Failed" << std::endl;
        return "";
    }

    TeamMessage report;
    report.target = n;
    report.forward1 = forward1->GetUnum();
    report.forward2 = forward2->GetUnum();
    report.targetPos = teammate.pos;
    report.ballPos = model.getBall().pos;
    // The sum is formed before the output and printed as an integer: n = 3 logs "Number51".
    teamTalkLog() << "Number" << 48 + n << std::endl;
    teamTalkLog() << "pos: " << report.targetPos << " ballpos: " << report.ballPos << std::endl;
    const std::string message = report.encode(model.getFieldInfo().teamIndex);
    teamTalkLog() << "Say Successful." << std::endl;
    return Say(message);
}

std::string BaseAgent::Say(std::string const& message)
{
    const std::string command = "(say " + message + ")\n";
    teamTalkLog() << command << std::endl;
    return command;
}
