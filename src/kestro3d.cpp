#include <csignal>
#include <iostream>
#include <string>

#include "Agent/BaseAgent.h"
#include "Agent/Startup.h"
#include "Net/NetManager.h"
#include "Utilities/BoundedOutput.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"

namespace
{
// Status 0 only for a requested stop or the end of the game; every other end says why on one line.
int reportEnding(BaseAgent const& agent, Net const& simulator)
{
    if (!gLoop || !agent.IsConnectionClosed())
    {
        return 0;
    }
    WorldModel& model = StaticModule<WorldModel>::getInstance();
    FieldInfo const& field = model.getFieldInfo();
    if (agent.IsRefused())
    {
        int const unum = model.getSelf().GetUnum();
        std::cerr << "the simulator refused "
                  << (unum == 0 ? std::string("a player") : "player " + std::to_string(unum)) << " of team "
                  << field.ourTeamName << ": the number is taken or the team is full" << std::endl;
        return 1;
    }
    // At the end of the game the simulator quits, which closes the link.
    if (field.playMode == PM_GameOver)
    {
        std::cout << "the game is over" << std::endl;
        return 0;
    }
    std::cerr << simulator.GetFailure() << std::endl;
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    // The agent prints every cycle; a launcher that does not read its output must not stop it.
    BoundedOutput::install();
    PrintGreeting();
    initStaticModules(argc, argv);
    // A reader that has gone away makes those prints fail instead of ending the process.
    signal(SIGPIPE, SIG_IGN);

    // No SA_RESTART: the wait for the simulator sees the interruption and gives up once the flag is clear.
    struct sigaction interrupt = {};
    interrupt.sa_handler = handler;
    sigemptyset(&interrupt.sa_mask);
    sigaction(SIGINT, &interrupt, nullptr);
    sigaction(SIGTERM, &interrupt, nullptr);

    // The one agent lives as long as the process; the static keeps it reachable to the end.
    static BaseAgent* const agent = new BaseAgent;

    Net& simulator = StaticModule<NetManager>::getInstance().selectNetwork("Main");
    simulator.SetRunFlag(&gLoop);
    // Init has said why on one line; a stop asked for while it still tried to connect is no failure.
    if (!simulator.Init())
    {
        return gLoop ? 1 : 0;
    }

    // Once the simulator has closed the link there is nothing left to answer.
    while (gLoop && !agent->IsConnectionClosed())
    {
        agent->run();
    }

    int const status = reportEnding(*agent, simulator);
    Logger& logger = StaticModule<Logger>::getInstance();
    if (BoundedOutput::droppedSoFar() > 0)
    {
        logger["MainLog"] << BoundedOutput::droppedSoFar()
                          << " bytes of standard output and error were dropped: nobody read them in time"
                          << std::endl;
    }
    logger.flush();
    simulator.Done();
    return status;
}
