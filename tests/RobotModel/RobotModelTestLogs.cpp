#include <gtest/gtest.h>

#include "Utilities/LogStdOut.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"

namespace
{

// The model logs through the Logger singleton; "ParserLog" goes to standard output so tests can read it,
// every other log stays silent.
class RobotModelLogs : public testing::Environment
{
  public:
    void SetUp() override
    {
        StaticModule<Logger>::init();
        StaticModule<Logger>::getInstance().add("ParserLog", new LogStdOut);
    }
};

testing::Environment* const logs = testing::AddGlobalTestEnvironment(new RobotModelLogs);

} // namespace
