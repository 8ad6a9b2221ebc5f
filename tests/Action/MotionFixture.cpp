/*
 * Brings up the singletons that a motion test runs on, and offers helpers to pose the robot and to
 * read its log and commands. Start and StartShipped both end in StartWith, which writes the
 * configuration into the test's own folder and enters it before the first module is initialised.
 * self() and nao() reach into those singletons, so a test has to start the fixture before it uses
 * them.
 */
#include "MotionFixture.h"

#include <fstream>

#include "RobotModel/Nao.h"
#include "Utilities/LogStream.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"
#include "WorldModel/WorldModel.h"

kestro::test::TestConfig MotionFixture::MotionConfig()
{
    kestro::test::TestConfig config;
    config.set("/Kestro/Module/WalkingEngine", "1");
    config.set("/Kestro/Module/SpecialAction", "1");
    config.set("/Kestro/Module/KickEngine", "0");
    config.set("/Kestro/Module/GetupEngine", "-1");
    return config;
}

void MotionFixture::Start(kestro::test::TestConfig const& config)
{
    StartWith(config.xml());
}

void MotionFixture::StartShipped()
{
    std::ifstream in(std::string(KESTRO_TEST_DATA) + "/../../Configs/configure.xml");
    // A failed ASSERT leaves only this function: StartWith is then skipped, but the calling test
    // body runs on.
    ASSERT_TRUE(in.good());
    std::ostringstream shipped;
    shipped << in.rdbuf();
    StartWith(shipped.str());
}

void MotionFixture::StartWith(std::string const& xml)
{
    mFolder.writeConfig(xml);
    mFolder.enter();
    StaticModule<XMLParser>::init();
    StaticModule<Logger>::init();
    StaticModule<Logger>::getInstance().add("ActionLog", new LogStream(&mActionLog, false));
    StaticModule<WorldModel>::init();
    StaticModule<Nao>::init();
    ASSERT_TRUE(StaticModule<Nao>::getInstancePtr()->Init());
}

Self& MotionFixture::self() const
{
    return StaticModule<WorldModel>::getInstance().getSelf();
}

void MotionFixture::LieAtPitch(float pitch) const
{
    self().acceleration = salt::Vector3f(0.0f, 0.0f, 0.0f);
    self().torsoPitch = pitch;
    self().UpdateBodyState();
}

Nao& MotionFixture::nao() const
{
    return *StaticModule<Nao>::getInstancePtr();
}

void MotionFixture::NextCycle() const
{
    ++self().CurrentCycle;
}

int MotionFixture::Count(std::string const& text, std::string const& part)
{
    int count = 0;
    // The search resumes behind each match, so overlaps count once: "aa" is found twice in "aaaa".
    // The part must not be empty, or the search would not advance.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    {
        ++count;
    }
    return count;
}

std::map<std::string, float> MotionFixture::ParseCommand(std::string const& command)
{
    std::map<std::string, float> values;
    std::istringstream in(command);
    char open = 0;
    while (in >> open && open == '(')
    {
        std::string name;
        float value = 0.0f;
        char close = 0;
        in >> name >> value >> close;
        // A name that comes twice keeps its first value, since emplace does not overwrite.
        values.emplace(name, value);
    }
    return values;
}
