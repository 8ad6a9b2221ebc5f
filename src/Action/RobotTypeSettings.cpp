#include "Action/RobotTypeSettings.h"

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
