// The configuration keys of the motion values that may differ by robot type, and the agent's own type.
//
// Each such value has one key per robot type: "/Kestro/RobotType/Type<N>/" followed by its path below the
// type, e.g. "/Kestro/RobotType/Type4/WalkingEngine/OtherPlayer/Tc". An engine reads the value of the robot
// it drives by its path alone:
//
//     float const period = RobotTypeSettings::ownNumber("WalkingEngine/OtherPlayer/Tc");
//
// A new value needs its key under all five types in Configs/configure.xml and in
// tests/support/TestConfig.cpp, and a check for every type, key(type, path), in
// ConfigurationCheck::checkStartup.
#pragma once

#include <string>

class RobotTypeSettings
{
  public:
    static constexpr int kTypeCount = 5; // the simulator's robot types, 0 to 4

    // The key of the value at path (below the type, no leading '/') for the given type.
    static std::string key(int type, std::string const& path);
    // The type the scene command named; before any scene command, the standard robot (type 0).
    static int ownType();
    static std::string ownKey(std::string const& path);
    // The own type's value, as the configuration reader converts a number; a missing key ends the process.
    static float ownNumber(std::string const& path);
    // The number at key when it lies within [low, high]; anything else, a missing key too, ends the process
    // with status 1 after a line naming the key and the range.
    static float numberWithin(std::string const& key, float low, float high);
};
