/*
 * Brings up the services that planning uses inside the test's own folder, and lets tests write
 * ball, player and time straight into the world model instead of sending perceptions. Start has to
 * run first, because the setters and Reconfigure work on the service instances it creates.
 */
#include "PlanningFixture.h"

#include "AdvancedAgent/AdvancedAgent.h"
#include "AdvancedAgent/MessageStorage.h"
#include "AdvancedAgent/PathPlanning.h"
#include "Net/NetManager.h"
#include "Parser/Parser.h"
#include "Utilities/LogStream.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"
#include "WorldModel/WorldModel.h"

kestro::test::TestConfig PlanningFixture::PlanningConfig()
{
    std::string const pp = "/Kestro/AdvancedAgent/PathPlanning/";
    kestro::test::TestConfig config;
    config.set(pp + "hasOpp", "0");
    config.set(pp + "MyStartPos/x", "0");
    config.set(pp + "DestPos/x", "1");
    config.set(pp + "simCycleMax", "400");
    return config;
}

void PlanningFixture::Start(kestro::test::TestConfig const& config)
{
    mFolder.writeConfig(config.xml());
    mFolder.write("matlab/.keep", "");
    // Relative paths such as Configs/configure.xml lead to this test's files only once the folder
    // is entered, so this comes before the first service.
    mFolder.enter();
    StaticModule<XMLParser>::init();
    StaticModule<NetManager>::init();
    StaticModule<NetManager>::getInstance().addNetwork("GuiDebugger");
    StaticModule<WorldModel>::init();
    StaticModule<Logger>::init();
    // Both logs are attached before the later services are created, so that what their
    // constructors write is captured too.
    StaticModule<Logger>::getInstance().add("MainLog", new LogStream(&mMainLog, false));
    StaticModule<Logger>::getInstance().add("DebugLog", new LogStream(&mDebugLog, false));
    StaticModule<Parser>::init();
    StaticModule<AdvancedAgent>::init();
    StaticModule<PathPlanning>::init();
    StaticModule<MessageStorage>::init();
}

void PlanningFixture::Reconfigure(kestro::test::TestConfig const& config)
{
    mFolder.writeConfig(config.xml());
    // The reader has to load the rewritten file again. A failed ASSERT_TRUE returns from this
    // function only; the calling test body goes on.
    ASSERT_TRUE(StaticModule<XMLParser>::getInstance().readXMLFile("Configs/configure.xml"));
}

void PlanningFixture::setSimTime(float seconds)
{
    StaticModule<WorldModel>::getInstance().setMySimTime(seconds);
}

void PlanningFixture::setBall(float x, float y)
{
    StaticModule<WorldModel>::getInstance().getBall().pos = salt::Vector3f(x, y, 0.0f);
}

void PlanningFixture::setSelf(int unum, float x, float y)
{
    // Bound by reference, since changes to a copy would not reach the world model.
    Self& self = StaticModule<WorldModel>::getInstance().getSelf();
    self.setUnum(unum);
    self.pos = salt::Vector3f(x, y, 0.0f);
}

std::vector<std::vector<float>> PlanningFixture::parseWayPoints(std::string const& message)
{
    std::vector<std::vector<float>> points;
    // Each match starts a group and the text after its three characters is read as four numbers:
    // "(w 0 0 1 0)" gives {0, 0, 1, 0}. Numbers missing from a group stay 0, so "(w 1 2)" gives
    // {1, 2, 0, 0}.
    for (std::size_t at = message.find("(w "); at != std::string::npos; at = message.find("(w ", at + 1))
    {
        std::istringstream in(message.substr(at + 3));
        std::vector<float> values(4);
        in >> values[0] >> values[1] >> values[2] >> values[3];
        points.push_back(values);
    }
    return points;
}

::testing::AssertionResult Near(salt::Vector2f const& actual, salt::Vector2f const& expected, float tolerance)
{
    // The tolerance itself still counts as near; a NaN distance fails the comparison and is
    // reported as a failure.
    if ((actual - expected).Length() <= tolerance)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}
