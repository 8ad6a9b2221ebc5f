/*
 * Turns polar sightings of field objects into positions the rest of the world model can use. Names
 * are resolved to ids through mVisionObjectMap, readings are stored per id in mVisionSenses, and
 * each reading is then converted to a camera position and a robot-local one. Both setup methods
 * come first, and SetupVisionSenseMap needs the field sizes in mFieldInfo. Within a cycle the
 * order is store, CalculateVisionObjectLocalPos, UpdateFieldInfo, because the last one only copies
 * and averages local positions.
 */
#include "WorldModel/WorldModel.h"

#include <algorithm>
#include <iterator>

#include "RobotModel/Nao.h"
#include "Utilities/Logger.h"
#include "salt/gmath.h"

void WorldModel::SetupVisionObjectMap()
{
    // emplace does not replace an existing entry, so a repeated setup has to start from an empty
    // map.
    mVisionObjectMap.clear();
    for (int id = 0; id < VISION_OBJECT_COUNT; ++id)
    {
        const VisionObject object = static_cast<VisionObject>(id);
        mVisionObjectMap.emplace(VisionObjectName(object), object);
    }
}

namespace
{
// std::less<> lets find compare a char const* with the stored strings directly, so that overload
// needs no temporary std::string. An unknown name is logged and answered with VO_UNKNOWN; the map
// itself is not changed.
template <typename Name>
VisionObject lookUpVisionObject(std::map<std::string, VisionObject, std::less<>> const& names,
                                Name const& name)
{
    const auto found = names.find(name);
    if (found == names.end())
    {
        StaticModule<Logger>::getInstance()["ParserLog"] << "[WorldModel] unknown object name: " << name
                                                         << std::endl;
        return VO_UNKNOWN;
    }
    return found->second;
}
} // namespace

VisionObject WorldModel::setVisionObjectMap(std::string name)
{
    return lookUpVisionObject(mVisionObjectMap, name);
}

VisionObject WorldModel::setVisionObjectMap(char const* name)
{
    return lookUpVisionObject(mVisionObjectMap, name);
}

void WorldModel::setVisionSenseMap(VisionObject object, float distance, float theta, float phi)
{
    // Without this check getVisionSense would hand back its spare slot and the reading would land
    // there.
    if (object < VO_F1L || object >= VISION_OBJECT_COUNT)
    {
        return;
    }
    VisionSense& sense = getVisionSense(object);
    sense.distance = distance;
    sense.theta = theta;
    sense.phi = phi;
}

// Out-of-range ids share the element at index VISION_OBJECT_COUNT, so the array must hold one
// element more than there are objects. What a caller writes through that reference is seen by the
// next out-of-range caller.
VisionSense& WorldModel::getVisionSense(VisionObject object)
{
    if (object < VO_F1L || object >= VISION_OBJECT_COUNT)
    {
        return mVisionSenses[VISION_OBJECT_COUNT];
    }
    return mVisionSenses[object];
}

void WorldModel::SetupVisionSenseMap()
{
    // The fill resets whole entries, the spare slot included, so the global positions must be set
    // after it.
    std::fill(std::begin(mVisionSenses), std::end(mVisionSenses), VisionSense());
    // The origin is the field centre and the R side has positive x: on a field of 30 by 20, VO_F1L
    // is at (-15, 10, 0).
    const float x = mFieldInfo->fieldLength / 2;
    const float y = mFieldInfo->fieldWidth / 2;
    const float post = mFieldInfo->goalWidth / 2;
    const float height = mFieldInfo->goalHeight;
    getVisionSense(VO_F1L).globalPos = salt::Vector3f(-x, y, 0);
    getVisionSense(VO_F1R).globalPos = salt::Vector3f(x, y, 0);
    getVisionSense(VO_F2L).globalPos = salt::Vector3f(-x, -y, 0);
    getVisionSense(VO_F2R).globalPos = salt::Vector3f(x, -y, 0);
    getVisionSense(VO_G1L).globalPos = salt::Vector3f(-x, post, height);
    getVisionSense(VO_G1R).globalPos = salt::Vector3f(x, post, height);
    getVisionSense(VO_G2L).globalPos = salt::Vector3f(-x, -post, height);
    getVisionSense(VO_G2R).globalPos = salt::Vector3f(x, -post, height);
}

void WorldModel::UpdateFieldInfo()
{
    FieldInfo& field = *mFieldInfo;
    const VisionSense& oppPost1 = getVisionSense(VO_G1R);
    const VisionSense& oppPost2 = getVisionSense(VO_G2R);
    const VisionSense& ourPost1 = getVisionSense(VO_G1L);
    const VisionSense& ourPost2 = getVisionSense(VO_G2L);

    // While a post is unseen, its opponent post field keeps the value of the last sighting.
    field.seeOppGoalPost1 = oppPost1.distance > 0;
    if (field.seeOppGoalPost1)
    {
        field.oppGoalPost1Local = oppPost1.localPos;
    }
    field.seeOppGoalPost2 = oppPost2.distance > 0;
    if (field.seeOppGoalPost2)
    {
        field.oppGoalPost2Local = oppPost2.localPos;
    }
    // An unseen post still contributes its last computed position.
    field.oppGoalCenterLocal = (oppPost1.localPos + oppPost2.localPos) * 0.5f;
    // Own posts are copied whether seen or not.
    field.ourGoalPost1Local = ourPost1.localPos;
    field.ourGoalPost2Local = ourPost2.localPos;
    field.ourGoalCenterLocal = (ourPost1.localPos + ourPost2.localPos) * 0.5f;

    LogStream& log = StaticModule<Logger>::getInstance()["ActionLog"];
    log << "******************************UpdateFieldInfo*******************************" << std::endl;
    log << "oppleftgoallocal: " << field.oppGoalPost1Local << std::endl;
    log << "opprightgoallocal: " << field.oppGoalPost2Local << std::endl;
    log << "oppgoalcenterlocal: " << field.oppGoalCenterLocal << std::endl;
}

void WorldModel::CalculateVisionObjectLocalPos()
{
    LogStream& log = StaticModule<Logger>::getInstance()["ActionLog"];
    Nao* robot = StaticModule<Nao>::getInstancePtr();
    for (int id = 0; id < VISION_OBJECT_COUNT; ++id)
    {
        VisionSense& sense = getVisionSense(static_cast<VisionObject>(id));
        // A negative distance means there is nothing to convert; both positions stay as last
        // computed.
        if (sense.distance < 0)
        {
            continue;
        }
        const float d = static_cast<float>(sense.distance);
        const float theta = static_cast<float>(salt::gDegToRad(salt::gNormalizeDeg(sense.theta)));
        const float phi = static_cast<float>(salt::gDegToRad(salt::gNormalizeDeg(sense.phi)));
        // With d = 2, theta = 90 and phi = 0 this gives (0, 2, 0); with theta = 0 and phi = 30 it
        // gives about (1.73, 0, 1).
        sense.cameraPos = salt::Vector3f(d * salt::gCos(phi) * salt::gCos(theta),
                                         d * salt::gCos(phi) * salt::gSin(theta), d * salt::gSin(phi));
        sense.localPos = robot->GetRobotCameraMatrix(2).Transform(sense.cameraPos);
        log << "Object:" << id << " x:" << sense.cameraPos.x() << " y:" << sense.cameraPos.y()
            << " z:" << sense.cameraPos.z() << std::endl;
        log << "Object:" << id << " x:" << sense.localPos.x() << " y:" << sense.localPos.y()
            << " z:" << sense.localPos.z() << std::endl;
    }
    log << "**************************************************" << std::endl;
}
