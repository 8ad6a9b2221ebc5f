// Start-up of the agent: the services in their order of creation, the command line and the logs.
#pragma once

#include <csignal>
#include <string>

// Main-loop flag; only the handler of SIGINT and SIGTERM clears it.
extern volatile std::sig_atomic_t gLoop;

void PrintGreeting();
void PrintHelp();
void handler(int signal);

class XMLParser;

// Ends the process with status 1 and one line naming the file and the folder when the configuration could
// not be read.
void requireConfiguration(XMLParser const& config);

// Creates the services, scans the command line and opens the logs.
void initStaticModules(int argc, char** argv);

// Applies the options to the links and the agent, and returns the log-file suffix: the team name of
// "-t" and the number of "-u", each when given, joined by "_" when both are. Ends the process
// after the usage text for "--help" or a "--host" without its value (status 0), and for a "-u" or "-t"
// without a value after '=' or whose value is no uniform number from 1 to 11 or no plain team name, or a
// "--type=" whose value is no robot type from 0 to 4 (status 1). "--sync" ends every message to the
// simulator with "(syn)"; "--type=N" plays robot type N whatever the uniform number.
std::string scanCommandLine(int argc, char** argv);

// The number and name given on the command line; the agent's own record takes them once the world
// model exists.
void setUniformNumber(int unum);
void setOwnTeamName(std::string const& name);

// Registers the seven named logs, each a file when its key is true and silent otherwise.
void openLogs(std::string const& suffix);

// What one log file may take from one run, KiB.
inline constexpr char kLogSizeLimitKey[] = "/Kestro/Logger/SizeLimitKiB";
