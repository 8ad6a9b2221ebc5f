// The named TCP links of the agent: "Main" (simulator) and "GuiDebugger" (debugger).
#pragma once

#include <map>
#include <string>

#include "Net/Net.h"

class NetManager
{
  public:
    NetManager();
    ~NetManager();

    NetManager(NetManager const&) = delete;
    NetManager& operator=(NetManager const&) = delete;

    // Only "Main" and "GuiDebugger" are known; a name registered twice keeps its first link.
    void addNetwork(std::string name);
    // An unregistered name is a programming error and stops the process with an assertion.
    Net& selectNetwork(std::string name);

  private:
    std::map<std::string, Net*> mNetworks;
};
