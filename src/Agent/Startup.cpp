#include "Agent/Startup.h"

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

#include "AdvancedAgent/AdvancedAgent.h"
#include "AdvancedAgent/MessageStorage.h"
#include "AdvancedAgent/PathPlanning.h"
#include "Agent/ConfigurationCheck.h"
#include "Net/NetManager.h"
#include "Parser/Parser.h"
#include "RobotModel/Nao.h"
#include "Utilities/LogFile.h"
#include "Utilities/LogNull.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"
#include "WorldModel/WorldModel.h"

volatile std::sig_atomic_t gLoop = 1;

namespace
{
// Longest team name that the simulator keeps.
constexpr std::size_t kMaxTeamNameLength = 15;

// An option's value: the text from its 4th (or, for "--host", 8th) character on.
bool hasValue(std::string const& arg, std::size_t optionLength)
{
    return arg.size() > optionLength + 1;
}

[[noreturn]] void exitWithHelp(int status)
{
    PrintHelp();
    std::exit(status);
}

// An argument as it goes into a message: a control character would break the one line or move the cursor.
std::string printable(std::string const& arg)
{
    static char const* const hex = "0123456789abcdef";
    std::string text;
    for (char c : arg)
    {
        auto const byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
        {
            text += std::string("\\x") + hex[byte >> 4] + hex[byte & 0xf];
        }
        else
        {
            text += c;
        }
    }
    return text;
}

[[noreturn]] void refuse(std::string const& arg, char const* rule)
{
    std::cerr << "refused option \"" << printable(arg) << "\": " << rule << std::endl;
    exitWithHelp(1);
}

// The text after "-u=" or "-t="; "-tBlue" would otherwise name the team "lue". A bare "-u" or "-t" ends
// with status 1 too, so that a launcher that lost the value sees a failure.
std::string optionValue(std::string const& arg)
{
    if (!hasValue(arg, 2) || arg[2] != '=')
    {
        refuse(arg, "it takes a value after '='");
    }
    return arg.substr(3);
}

// Only 1 to 11 have a place in the formations and a record in the team.
int uniformNumberValue(std::string const& arg)
{
    std::string const value = optionValue(arg);
    int unum = 0;
    if (value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos)
    {
        unum = std::stoi(value);
    }
    if (unum < 1 || unum > WorldModel::TEAM_SIZE)
    {
        refuse(arg, "a uniform number is 1 to 11");
    }
    return unum;
}

// The simulator's robot types are 0 to 4.
int robotTypeValue(std::string const& arg)
{
    std::string const value = arg.substr(7);
    if (value.size() != 1 || value[0] < '0' || value[0] > '4')
    {
        refuse(arg, "a robot type is 0 to 4");
    }
    return value[0] - '0';
}

// The simulator's port in place of the configured one.
int portValue(std::string const& arg)
{
    std::string const value = arg.substr(7);
    char const* const rule = "a port is a whole number from 1 to 65535";
    if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos)
    {
        refuse(arg, rule);
    }
    int const port = std::stoi(value);
    if (port < 1 || port > 65535)
    {
        refuse(arg, rule);
    }
    return port;
}

// The name goes into the init command and the log-file names, so it keeps to a plain alphabet.
std::string teamNameValue(std::string const& arg)
{
    std::string const value = optionValue(arg);
    bool plain = value.size() <= kMaxTeamNameLength;
    for (char c : value)
    {
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
    }
    if (!plain)
    {
        refuse(arg, "a team name is 1 to 15 letters, digits, '_' or '-'");
    }
    return value;
}
} // namespace

void PrintGreeting()
{
}

void PrintHelp()
{
    std::cout << "\nusage: Kestro3D [options]" << std::endl
              << "\noptions:" << std::endl
              << " --help      prints this message." << std::endl
              << " --debug   start with debug mode." << std::endl
              << " --host=IP   IP of the server." << std::endl
              << " -t  the name of the team. " << std::endl
              << "\n";
    std::cout.flush();
}

void handler(int signal)
{
    if (signal == SIGINT || signal == SIGTERM)
    {
        gLoop = 0;
    }
}

void setUniformNumber(int unum)
{
    StaticModule<WorldModel>::getInstance().getSelf().setUnum(unum);
}

void setOwnTeamName(std::string const& name)
{
    StaticModule<WorldModel>::getInstance().getFieldInfo().SetOurTeamName(name);
}

std::string scanCommandLine(int argc, char** argv)
{
    // Team and number both name the logs, so that no two players of one folder share a file.
    std::string team;
    std::string number;
    for (int i = 0; i < argc; ++i)
    {
        std::string const arg = argv[i];
        if (arg == "--help")
        {
            exitWithHelp(0);
        }
        else if (arg == "--debug")
        {
        }
        else if (arg == "--sync")
        {
            StaticModule<NetManager>::getInstance().selectNetwork("Main").SetSyncMode(true);
        }
        else if (arg.compare(0, 7, "--type=") == 0)
        {
            StaticModule<WorldModel>::getInstance().getSelf().chosenRobotType = robotTypeValue(arg);
        }
        else if (arg.compare(0, 6, "--port") == 0)
        {
            if (arg.compare(0, 7, "--port=") != 0)
            {
                refuse(arg, "it takes a value after '='");
            }
            StaticModule<NetManager>::getInstance().selectNetwork("Main").SetPort(portValue(arg));
        }
        else if (arg.compare(0, 6, "--host") == 0)
        {
            if (!hasValue(arg, 6))
            {
                exitWithHelp(0);
            }
            StaticModule<NetManager>::getInstance().selectNetwork("Main").SetServer(arg.substr(7));
        }
        else if (arg.compare(0, 2, "-u") == 0)
        {
            setUniformNumber(uniformNumberValue(arg));
            number = arg.substr(3);
        }
        else if (arg.compare(0, 2, "-t") == 0)
        {
            team = teamNameValue(arg);
            setOwnTeamName(team);
            std::cout << "uninum = " << team << std::endl;
        }
        else if (i > 0)
        {
            // Ignored as before, but named: a misspelt option would otherwise go unnoticed.
            std::cerr << "unknown option \"" << printable(arg) << "\" ignored (--help lists the options)"
                      << std::endl;
        }
    }
    // "Kestro3D1" and "1" would otherwise read as "Kestro3D" and "11".
    return team.empty() || number.empty() ? team + number : team + "_" + number;
}

void openLogs(std::string const& suffix)
{
    static char const* const names[] = {"MainLog",    "ParserLog", "ActionLog", "BehaviorControlLog",
                                        "TrainerLog", "DebugLog",  "OutputLog"};
    Logger& logger = StaticModule<Logger>::getInstance();
    XMLParser& config = StaticModule<XMLParser>::getInstance();
    std::size_t const limit =
        static_cast<std::size_t>(config.getXMLValue(kLogSizeLimitKey)->asInt()) * 1024; // bytes
    for (std::string const name : names)
    {
        if (!config.getXMLValue(("/Kestro/Logger/" + name).c_str())->asBool())
        {
            logger.add(name, new LogNull);
            continue;
        }
        std::string const file = name == "DebugLog" ? std::string("Debug") : name;
        logger.add(name, new LogFile("./Logs/" + file + suffix + ".log", name != "OutputLog",
                                     LogFile::EACH_CYCLE, limit));
    }
}

void requireConfiguration(XMLParser const& config)
{
    if (config.isParsed())
    {
        return;
    }
    std::string folder = ".";
    if (char* const cwd = getcwd(nullptr, 0))
    {
        folder = cwd;
        std::free(cwd);
    }
    std::cerr << "no configuration at " << folder << "/" << config.getFileName() << " ("
              << config.getProblem() << "): kestro3d runs from the folder that holds Configs/" << std::endl;
    std::exit(1);
}

void initStaticModules(int argc, char** argv)
{
    StaticModule<XMLParser>::init();
    requireConfiguration(StaticModule<XMLParser>::getInstance());

    StaticModule<NetManager>::init();
    StaticModule<NetManager>::getInstance().addNetwork("Main");
    StaticModule<NetManager>::getInstance().addNetwork("GuiDebugger");

    StaticModule<WorldModel>::init();

    std::string const suffix = scanCommandLine(argc, argv);
    ConfigurationCheck::checkStartup();

    StaticModule<Logger>::init();
    openLogs(suffix);
    Logger& logger = StaticModule<Logger>::getInstance();
    logger["MainLog"].newCycle(0);
    logger["ParserLog"].newCycle(0);

    StaticModule<Parser>::init();
    StaticModule<Nao>::init();
    StaticModule<AdvancedAgent>::init();
    StaticModule<PathPlanning>::init();
    StaticModule<MessageStorage>::init();

    logger["MainLog"] << "initStaticModules-->All static modules are initialized." << std::endl;
    logger["MainLog"] << "**************************************************************" << std::endl;
    logger.flush();
}
