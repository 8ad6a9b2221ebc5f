// Fixture of the planning suite: own folder and configuration, logs captured, the services planning reaches.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "TestConfig.h"
#include "salt/Vector2f.h"

class PlanningFixture : public ::testing::Test
{
  protected:
    // The scenario of the planning keys: straight from (0, 0) to (1, 0), no opponents.
    static kestro::test::TestConfig PlanningConfig();

    void Start(kestro::test::TestConfig const& config = PlanningConfig());
    // Replaces the configuration that the reader answers from.
    void Reconfigure(kestro::test::TestConfig const& config);

    static void setSimTime(float seconds);
    static void setBall(float x, float y);
    static void setSelf(int unum, float x, float y);

    std::string mainLog() const { return mMainLog.str(); }
    // The (x, y, dx, dy) groups of a way-point message.
    static std::vector<std::vector<float>> parseWayPoints(std::string const& message);

    kestro::test::TempFolder mFolder;
    std::ostringstream mMainLog;
    std::ostringstream mDebugLog;
};

::testing::AssertionResult Near(salt::Vector2f const& actual, salt::Vector2f const& expected,
                                float tolerance);
