/*
 * Sets up the modules that the trainer tests run on and supplies their test data. SetUp has to run
 * before the joint or time setters, since these write into the Nao and WorldModel singletons. The
 * text helpers fit together: stateText makes one state, and record puts a name, the counts and the
 * closing '#' around one or more of them.
 */
#include "TrainerFixture.h"

#include "RobotModel/Nao.h"
#include "TestConfig.h"
#include "Trainer_Client/trainer_common.h"
#include "Utilities/LogStream.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

void TrainerFixture::SetUp()
{
    // The configuration has to be in the folder, and the folder entered, before the parser starts.
    // The log is registered before the world and robot models are set up.
    mFolder.writeConfig(kestro::test::TestConfig().xml());
    mFolder.enter();
    StaticModule<XMLParser>::init();
    StaticModule<Logger>::init();
    // The log writes straight into the fixture's stream, so tests can search its text at once.
    StaticModule<Logger>::getInstance().add("TrainerLog", new LogStream(&mTrainerLog, false));
    StaticModule<WorldModel>::init();
    StaticModule<Nao>::init();
    ASSERT_TRUE(StaticModule<Nao>::getInstancePtr()->Init());
}

void TrainerFixture::setJointDeg(int trainerJoint, float degrees)
{
    // The trainer's joint number is not the link number: joint 0 is link 5. The link holds its
    // angle in radians.
    StaticModule<Nao>::getInstancePtr()->GetLink()[transJointAngle(trainerJoint)].q =
        salt::gDegToRad(degrees);
}

void TrainerFixture::setSimTime(float seconds)
{
    StaticModule<WorldModel>::getInstance().setMySimTime(seconds);
}

std::string TrainerFixture::stateText(double minTime, double maxTime, float angle, float gain,
                                      float precision, int important)
{
    std::ostringstream out;
    out << minTime << " " << maxTime << "\n";
    for (float value : {angle, gain, precision})
    {
        for (int i = 0; i < kTrainerJointCount; ++i)
        {
            out << value << " ";
        }
        out << "\n";
    }
    for (int i = 0; i < kTrainerJointCount; ++i)
    {
        out << important << " ";
    }
    out << "\n";
    return out.str();
}

// The count stands before the repeat index in the text, the reverse of the parameter order:
// record("kick", 1, states, 2) starts with "kick", then "2 1".
std::string TrainerFixture::record(std::string const& name, int repeat, std::string const& states, int count)
{
    return name + "\n" + std::to_string(count) + " " + std::to_string(repeat) + "\n" + states + "#";
}
