// Fixture of the motion suites: own folder and configuration, "ActionLog" captured, world model and Nao set
// up.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "TempFolder.h"
#include "TestConfig.h"

class Nao;
class Self;

class MotionFixture : public ::testing::Test
{
  protected:
    // Module solutions of the motion kinds that the suites use: walking 1, special action 1, no kick
    // or get-up engine.
    static kestro::test::TestConfig MotionConfig();

    void Start(kestro::test::TestConfig const& config = MotionConfig());
    // With the shipped Configs/configure.xml.
    void StartShipped();

    Self& self() const;
    // The robot lies at this torso pitch (degrees) with no accelerometer reading, so that the pitch tells
    // how it lies.
    void LieAtPitch(float pitch) const;
    Nao& nao() const;
    void NextCycle() const;
    std::string actionLog() const { return mActionLog.str(); }
    static int Count(std::string const& text, std::string const& part);

    // Effector name to value, from a joint command string.
    static std::map<std::string, float> ParseCommand(std::string const& command);

    kestro::test::TempFolder mFolder;
    std::ostringstream mActionLog;

  private:
    void StartWith(std::string const& xml);
};
