#include <gtest/gtest.h>

#include "Utilities/StaticModule.h"

namespace
{
// One service type per test, so that the tests also pass when run in one process.
template <int N> struct Service
{
    int value = 7;
};
} // namespace

TEST(StaticModuleTest, SameInstanceEveryTime)
{
    StaticModule<Service<0>>::init();
    StaticModule<Service<0>>::getInstance().value = 9;
    EXPECT_EQ(StaticModule<Service<0>>::getInstancePtr(), &StaticModule<Service<0>>::getInstance());
    EXPECT_EQ(StaticModule<Service<0>>::getInstancePtr()->value, 9);
}

TEST(StaticModuleTest, SecondInitStopsWithAssertion)
{
    StaticModule<Service<1>>::init();
    EXPECT_DEATH(StaticModule<Service<1>>::init(), "init called twice");
}

TEST(StaticModuleTest, UseBeforeInitStopsWithAssertion)
{
    EXPECT_DEATH(StaticModule<Service<2>>::getInstance(), "getInstance before init");
    EXPECT_DEATH(StaticModule<Service<2>>::getInstancePtr(), "getInstancePtr before init");
}
