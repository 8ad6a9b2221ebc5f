#include <csignal>
#include <iostream>

#include "Agent/BaseAgent.h"
#include "Agent/Startup.h"
#include "Net/NetManager.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"

int main(int argc, char** argv)
{
    PrintGreeting();
    initStaticModules(argc, argv);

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
    if (!simulator.Init())
    {
        std::cout << "int main-->Main network not initialized successfully." << std::endl;
        return 1;
    }

    // Once the simulator has closed the link there is nothing left to answer.
    while (gLoop && !agent->IsConnectionClosed())
    {
        agent->run();
    }

    StaticModule<Logger>::getInstance().flush();
    simulator.Done();
    return 0;
}
