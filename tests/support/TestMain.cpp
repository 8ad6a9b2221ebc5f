// The main of every suite: a suite run whole stops, with one line saying how to run it, at the first test
// that would meet the process-wide services an earlier test created, which exist only once per process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "Utilities/StaticModule.h"

namespace
{
class ProcessPerTest : public testing::EmptyTestEventListener
{
  public:
    explicit ProcessPerTest(int createdAtStart) : mCreatedAtStart(createdAtStart) {}

    void OnTestStart(testing::TestInfo const& test) override
    {
        if (mTestsStarted++ > 0 && StaticModules::Created() > mCreatedAtStart)
        {
            std::fprintf(stderr,
                         "%s.%s and the tests after it need a process each: run this suite through ctest, or "
                         "one test at a time with --gtest_filter\n",
                         test.test_suite_name(), test.name());
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
        }
    }

  private:
    int mCreatedAtStart;
    int mTestsStarted = 0;
};
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ProcessPerTest(StaticModules::Created()));
    return RUN_ALL_TESTS();
}
