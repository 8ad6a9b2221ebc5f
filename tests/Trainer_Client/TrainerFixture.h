// Fixture of the trainer suite: own folder, "TrainerLog" captured, world model and robot model set up.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "TempFolder.h"
#include "Trainer_Client/action.h"

class TrainerFixture : public ::testing::Test
{
  protected:
    void SetUp() override;

    // Current angle of the link that trainer joint i drives.
    static void setJointDeg(int trainerJoint, float degrees);
    static void setSimTime(float seconds);

    // One state in record form: both times, then every angle, gain, precision and flag equal.
    static std::string stateText(double minTime, double maxTime, float angle, float gain, float precision,
                                 int important);
    static std::string record(std::string const& name, int repeat, std::string const& states, int count);

    kestro::test::TempFolder mFolder;
    std::ostringstream mTrainerLog;
};
