/*
 * Turns a value's path into a per-type configuration key and reads the number there. The own-type
 * reads look up the scene's type on each call and cache nothing, so a value fetched before the
 * scene command stays type 0's in the caller. The range-checked read takes a full key instead, so
 * it works for any type.
 */
#include "Action/RobotTypeSettings.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"
#include "WorldModel/WorldModel.h"

std::string RobotTypeSettings::key(int type, std::string const& path)
{
    return "/Kestro/RobotType/Type" + std::to_string(type) + "/" + path;
}

int RobotTypeSettings::ownType()
{
    // The scene command chose the body: a number the server assigns later changes nothing about it.
    int const type = StaticModule<WorldModel>::getInstance().getSelf().sceneRobotType;
    // Type 4 stays 4, while -1 or 5 becomes 0, so the key always names one of the kTypeCount
    // types.
    return type >= 0 && type < kTypeCount ? type : 0;
}

std::string RobotTypeSettings::ownKey(std::string const& path)
{
    return key(ownType(), path);
}

float RobotTypeSettings::ownNumber(std::string const& path)
{
    return StaticModule<XMLParser>::getInstance().getXMLValue(ownKey(path).c_str())->asFloat();
}

float RobotTypeSettings::numberWithin(std::string const& key, float low, float high)
{
    std::string const text = StaticModule<XMLParser>::getInstance().getXMLValue(key.c_str())->asString();
    std::istringstream in(text);
    float value = 0.0f;
    in >> value;
    // Trailing blanks only: "0.1x" is no number.
    bool const whole = !in.fail() && (in >> std::ws).eof();
    // NaN compares false with both bounds, so only the isfinite test rejects it; the bounds
    // themselves are accepted.
    if (!whole || !std::isfinite(value) || value < low || value > high)
    {
        std::cerr << key << " holds \"" << text << "\": a number from " << low << " to " << high
                  << " is expected" << std::endl;
        std::exit(1);
    }
    return value;
}
