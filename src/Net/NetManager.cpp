/*
 * Creates the two known links by name and deletes them in its destructor. A link has to be added
 * before it is selected; adding only stores its settings, and connecting is left to the link's own
 * Init.
 */
#include "Net/NetManager.h"

#include <cassert>
#include <iostream>
#include <utility>

#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"

NetManager::NetManager() = default;

NetManager::~NetManager()
{
    for (auto& entry : mNetworks)
    {
        delete entry.second;
    }
}

void NetManager::addNetwork(std::string name)
{
    // Checked first, so that a repeated name does not allocate a link that emplace would refuse
    // and nobody would delete.
    if (mNetworks.count(name) != 0)
    {
        return;
    }
    if (name == "Main")
    {
        XMLParser& config = StaticModule<XMLParser>::getInstance();
        std::string host = config.getXMLValue("/Kestro/server/host")->asString();
        int const port = config.getXMLValue("/Kestro/server/port")->asInt();
        auto* link = new Net(std::move(host), port);
        link->SetConnectWait(config.getXMLValue("/Kestro/server/connectWait")->asFloat());
        mNetworks.emplace(std::move(name), link);
    }
    else if (name == "GuiDebugger")
    {
        mNetworks.emplace(std::move(name), new Net("127.0.0.1", 6300));
    }
    else
    {
        std::cout << "NetManager::addNetwork-->network name \"" << name << "\" is invalid name." << std::endl;
    }
}

Net& NetManager::selectNetwork(std::string name)
{
    auto const found = mNetworks.find(name);
    if (found == mNetworks.end())
    {
        // Printed because the assertion that follows does not show the name.
        std::cout << "NetManager::selectNetwork-->network \"" << name << "\" not found." << std::endl;
    }
    assert(found != mNetworks.end() && "link name never registered");
    return *found->second;
}
