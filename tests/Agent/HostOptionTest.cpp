#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Agent/Startup.h"
#include "Net/Net.h"
#include "Net/NetManager.h"
#include "TempFolder.h"
#include "TestConfig.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"

using kestro::test::TempFolder;
using kestro::test::TestConfig;

// The host is the text from the option's eighth character on, whatever the seventh is, so a longer
// option name is read, not refused: "--hostname=x" names the host "ame=x".
TEST(HostOption, HostIsTheTextAfterTheSeventhCharacterAndThePortStays)
{
    TempFolder folder;
    folder.enter();
    folder.writeConfig(
        TestConfig().set("/Kestro/server/host", "127.0.0.1").set("/Kestro/server/port", "3456").xml());
    StaticModule<XMLParser>::init();
    StaticModule<NetManager>::init();
    StaticModule<NetManager>::getInstance().addNetwork("Main");
    Net const& link = StaticModule<NetManager>::getInstance().selectNetwork("Main");

    struct Case
    {
        std::string option;
        std::string host;
    };
    Case const cases[] = {
        {"--host=10.0.0.9", "10.0.0.9"},
        {"--hostname=x", "ame=x"},
        {"--host:localhost", "localhost"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.option);
        std::vector<std::string> args = {"kestro3d", c.option};
        std::vector<char*> argv;
        for (std::string& arg : args)
        {
            argv.push_back(arg.data());
        }
        EXPECT_EQ(scanCommandLine(static_cast<int>(argv.size()), argv.data()), "");
        EXPECT_EQ(link.GetHost(), c.host);
        EXPECT_EQ(link.GetPort(), 3456);
    }
}
