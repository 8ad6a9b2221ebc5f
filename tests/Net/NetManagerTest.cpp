/*
 * Registers links by name in a NetManager and checks the endpoint each known name gets, and what
 * happens with unknown, repeated or unregistered names. The fixture first writes a config holding
 * the simulator's host and port, then sets up the XML parser; the tests call addNetwork and read
 * the result back through selectNetwork. No test opens a connection, so the links stay invalid.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "Net/NetManager.h"
#include "TempFolder.h"
#include "TestConfig.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"

using kestro::test::TempFolder;
using kestro::test::TestConfig;

namespace
{
class NetManagerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        mFolder.enter();
        // The port text starts with a blank; the first test still expects the number 3201.
        mFolder.writeConfig(
            TestConfig().set("/Kestro/server/host", "sim.example").set("/Kestro/server/port", " 3201").xml());
        StaticModule<XMLParser>::init();
    }

    TempFolder mFolder;
    NetManager mLinks;
};
} // namespace

TEST_F(NetManagerTest, RegistersKnownLinksWithTheirEndpoints)
{
    mLinks.addNetwork("Main");
    mLinks.addNetwork("GuiDebugger");
    Net& main = mLinks.selectNetwork("Main");
    EXPECT_EQ(main.GetHost(), "sim.example");
    EXPECT_EQ(main.GetPort(), 3201);
    EXPECT_FALSE(main.isValid());
    Net& debugger = mLinks.selectNetwork("GuiDebugger");
    EXPECT_EQ(debugger.GetHost(), "127.0.0.1");
    EXPECT_EQ(debugger.GetPort(), 6300);
    EXPECT_FALSE(debugger.isValid());
}

TEST_F(NetManagerTest, SecondRegistrationKeepsFirstLink)
{
    mLinks.addNetwork("Main");
    Net* const first = &mLinks.selectNetwork("Main");
    first->SetServer("10.0.0.2");
    mLinks.addNetwork("Main");
    EXPECT_EQ(&mLinks.selectNetwork("Main"), first);
    EXPECT_EQ(first->GetHost(), "10.0.0.2");
}

TEST_F(NetManagerTest, UnknownNameIsNotRegistered)
{
    testing::internal::CaptureStdout();
    mLinks.addNetwork("Trainer");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "NetManager::addNetwork-->network name \"Trainer\" is invalid name.\n");
    EXPECT_DEATH(mLinks.selectNetwork("Trainer"), "link name never registered");
}

TEST_F(NetManagerTest, UnregisteredNameStopsWithAssertion)
{
    mLinks.addNetwork("Main");
    // Death tests match stderr only, so the child sends cout there to make the printed message
    // visible to the pattern.
    EXPECT_DEATH(
        {
            std::cout.rdbuf(std::cerr.rdbuf());
            mLinks.selectNetwork("GuiDebugger");
        },
        "NetManager::selectNetwork-->network \"GuiDebugger\" not found\\.\n.*Assertion");
}
