/*
 * Turns body point sightings into a robot's position, motion state and two polygons, a body area
 * and a larger safe area. The Set methods store points and raise seen flags; once per cycle renew
 * ages the sighting, settles the position, updates the history, then picks the state and from it
 * the polygons. Each step uses the result of earlier ones, so their order matters. Flags stay up
 * until BlindEye lowers them, while the stored points outlive it. Two counts run apart: lostCycles
 * decides when validity ends, unseenCycles measures how long the head has been out of sight.
 */
#include "WorldModel/Player.h"

#include "Utilities/Logger.h"
#include "salt/gmath.h"

namespace
{
// Speeds in m/s that separate the motion states; the gaps between them give the hysteresis.
constexpr float STILL_TO_WALKING = 0.2f;
// Between this and STILL_TO_WALKING the state stays as it was: at 0.15 m/s a still robot stays
// still and a walking one keeps walking.
constexpr float WALKING_TO_STILL = 0.1f;
constexpr float WALKING_TO_RUNNING = 0.4f;
constexpr float RUNNING_TO_WALKING = 0.3f;
// Head height above a foot (m) below which a robot counts as lying, and above which it is up again.
constexpr float LYING_GAP = 0.3f;
constexpr float STANDING_GAP = 0.4f;
// History of 40 renewals spans 0.8 s.
constexpr std::size_t HISTORY_WINDOW = 40;
constexpr float HISTORY_SPAN = 0.8f;
constexpr float BODY_HALF_WIDTH = 0.3f; // m
// Reach ahead and behind at rest (m), growing by half the speed in m/s.
constexpr float BASE_REACH = 0.3f;
// This and SAFE_REACH_FACTOR both give 1.5 times the body value (0.45 = 1.5 * 0.3), so the safe
// rhombus is the body rhombus enlarged evenly; changing one alone alters its shape.
constexpr float SAFE_HALF_WIDTH = 0.45f; // m
constexpr float SAFE_REACH_FACTOR = 1.5f;
constexpr float BODY_LYING_SCALE = 2.0f;
constexpr float SAFE_LYING_SCALE = 3.0f;
// Fewer seen points than this span no area.
constexpr std::size_t MIN_LYING_POINTS = 3;

// Square standing on a corner around pos, corners r from it, counter-clockwise from +x.
std::vector<salt::Vector3f> SquareAround(const salt::Vector3f& pos, float r)
{
    return {pos + salt::Vector3f(r, 0, 0), pos + salt::Vector3f(0, r, 0), pos + salt::Vector3f(-r, 0, 0),
            pos + salt::Vector3f(0, -r, 0)};
}

// Chooses without hysteresis, for a robot just come into sight or just up from lying: 0.15 m/s
// gives walking here, though a robot already still would stay still at that speed.
PlayerState StateBySpeed(float speed)
{
    if (speed > WALKING_TO_RUNNING)
    {
        return PS_RUNNING;
    }
    if (speed > WALKING_TO_STILL)
    {
        return PS_WALKING;
    }
    return PS_STILL;
}
} // namespace

Player::Player()
    : DynamicObject(LOST_LIMIT), unum(0), unseenCycles(NEVER_SEEN), localSeen{}, globalSeen{},
      name("<unnamed>"), state(PS_UNSEEN)
{
    // Gives both polygons four corners before the first renew.
    area = SquareAround(pos, BASE_REACH);
    safeArea = SquareAround(pos, SAFE_HALF_WIDTH);
}

Player::~Player() = default;

// Does not raise localSeen, the flag updateState asks for, so this call alone does not take a
// player out of PS_UNSEEN.
void Player::setPos(const salt::Vector3f& v)
{
    pos = v;
    valid = true;
    lostCycles = 0;
    unseenCycles = 0;
    globalLimbs.head = v;
    globalSeen[LIMB_HEAD] = true;
}

// Touches neither pos nor the two counts: seeing a foot or an arm does not keep a player valid.
void Player::setLimb(LimbIndex limb, const salt::Vector3f& local, const salt::Vector3f& global)
{
    localLimbs[limb] = local;
    localSeen[limb] = true;
    globalLimbs[limb] = global;
    globalSeen[limb] = true;
}

void Player::SetHead(const salt::Vector3f& local, const salt::Vector3f& global)
{
    setPos(global);
    setLimb(LIMB_HEAD, local, global);
}

void Player::SetLeftArm(const salt::Vector3f& local, const salt::Vector3f& global)
{
    setLimb(LIMB_LEFT_ARM, local, global);
}

void Player::SetRightArm(const salt::Vector3f& local, const salt::Vector3f& global)
{
    setLimb(LIMB_RIGHT_ARM, local, global);
}

void Player::SetLeftFoot(const salt::Vector3f& local, const salt::Vector3f& global)
{
    setLimb(LIMB_LEFT_FOOT, local, global);
}

void Player::SetRightFoot(const salt::Vector3f& local, const salt::Vector3f& global)
{
    setLimb(LIMB_RIGHT_FOOT, local, global);
}

void Player::BlindEye()
{
    localSeen.fill(false);
    globalSeen.fill(false);
}

bool Player::ICanSeeHead() const
{
    return localSeen[LIMB_HEAD];
}

bool Player::ICanSeeLeftFoot() const
{
    return localSeen[LIMB_LEFT_FOOT];
}

bool Player::ICanSeeRightFoot() const
{
    return localSeen[LIMB_RIGHT_FOOT];
}

// The reference is to the stored point, seen or not; writing through it raises no flag.
salt::Vector3f& Player::GetHeadLocalPosition()
{
    return localLimbs.head;
}

salt::Vector3f& Player::GetLeftArmLocalPosition()
{
    return localLimbs.leftArm;
}

salt::Vector3f& Player::GetRightArmLocalPosition()
{
    return localLimbs.rightArm;
}

salt::Vector3f& Player::GetLeftFootLocalPosition()
{
    return localLimbs.leftFoot;
}

salt::Vector3f& Player::GetRightFootLocalPosition()
{
    return localLimbs.rightFoot;
}

salt::Vector3f& Player::GetHeadGloblePosition()
{
    return globalLimbs.head;
}

salt::Vector3f& Player::GetLeftArmGloblePosition()
{
    return globalLimbs.leftArm;
}

salt::Vector3f& Player::GetRightArmGloblePosition()
{
    return globalLimbs.rightArm;
}

salt::Vector3f& Player::GetLeftFootGloblePosition()
{
    return globalLimbs.leftFoot;
}

salt::Vector3f& Player::GetRightFootGloblePosition()
{
    return globalLimbs.rightFoot;
}

void Player::setName(std::string teamName)
{
    name = std::move(teamName);
}

std::string Player::GetName() const
{
    return name;
}

int Player::GetUnum() const
{
    return unum;
}

void Player::setUnum(int number)
{
    unum = number;
}

PlayerState Player::GetState() const
{
    return state;
}

std::vector<salt::Vector3f>& Player::GetSafeArea()
{
    return safeArea;
}

// One foot within the gap is enough, so a result of false needs both feet at least `gap` away in
// height. A foot not seen still enters with its stored height.
bool Player::headNearFeet(float gap) const
{
    return salt::gAbs(globalLimbs.head.z() - globalLimbs.leftFoot.z()) < gap ||
           salt::gAbs(globalLimbs.head.z() - globalLimbs.rightFoot.z()) < gap;
}

void Player::updateState(float speed)
{
    if (!ICanSeeHead())
    {
        state = PS_UNSEEN;
        return;
    }
    // Lying goes before any speed. A seen foot is required because stored heights may be old.
    if ((ICanSeeLeftFoot() || ICanSeeRightFoot()) && headNearFeet(LYING_GAP))
    {
        state = PS_LYING;
        return;
    }
    switch (state)
    {
    case PS_STILL:
        if (speed > STILL_TO_WALKING)
        {
            state = PS_WALKING;
        }
        break;
    case PS_WALKING:
        if (speed < WALKING_TO_STILL)
        {
            state = PS_STILL;
        }
        else if (speed > WALKING_TO_RUNNING)
        {
            state = PS_RUNNING;
        }
        break;
    case PS_RUNNING:
        if (speed < RUNNING_TO_WALKING)
        {
            state = PS_WALKING;
        }
        break;
    case PS_LYING:
        // A gap of 0.35 m keeps a lying robot down, though it would not make a standing one count
        // as lying.
        if (headNearFeet(STANDING_GAP))
        {
            break;
        }
        state = StateBySpeed(speed);
        break;
    case PS_UNSEEN:
        state = StateBySpeed(speed);
        break;
    }
}

void Player::standingArea(float reach, float halfWidth, std::vector<salt::Vector3f>& polygon) const
{
    const float heading = salt::gArcTan2(vel.y(), vel.x());
    const salt::Vector3f ahead = GetVectorFromLengthAndAngle(reach, heading);
    const salt::Vector3f side = GetVectorFromLengthAndAngle(halfWidth, heading - salt::gPI / 2);
    // Right, front, left, back: the corners run counter-clockwise around pos.
    polygon.assign({pos + side, pos + ahead, pos - side, pos - ahead});
}

std::vector<salt::Vector3f> Player::lyingArea(float scale) const
{
    // Body points around the lying robot; never-seen points hold stale or zero positions.
    static const LimbIndex ORDER[LIMB_COUNT] = {LIMB_HEAD, LIMB_RIGHT_ARM, LIMB_RIGHT_FOOT, LIMB_LEFT_FOOT,
                                                LIMB_LEFT_ARM};
    salt::Vector3f seen[LIMB_COUNT];
    std::size_t count = 0;
    for (LimbIndex limb : ORDER)
    {
        if (globalSeen[limb])
        {
            seen[count++] = globalLimbs[limb];
        }
    }
    if (count < MIN_LYING_POINTS)
    {
        return {};
    }
    salt::Vector3f mean;
    for (std::size_t k = 0; k < count; ++k)
    {
        mean += seen[k];
    }
    mean /= static_cast<float>(count);
    std::vector<salt::Vector3f> polygon;
    polygon.reserve(count);
    for (std::size_t k = 0; k < count; ++k)
    {
        const salt::Vector3f& p = seen[k];
        const salt::Vector3f d = p - mean;
        // The planar distance from the mean is scaled and the direction kept: a point 0.4 m away
        // goes to 0.8 m at scale 2 and to 1.2 m at scale 3.
        polygon.push_back(
            GetVectorFromLengthAndAngle(scale * d.To2D().Length(), salt::gArcTan2(d.y(), d.x())) + mean);
    }
    return polygon;
}

void Player::AgeSighting()
{
    // Stopping at NEVER_SEEN keeps the count from overflowing and leaves a never-seen player at
    // that value.
    if (unseenCycles < NEVER_SEEN)
    {
        ++unseenCycles;
    }
}

int Player::CyclesSinceSeen() const
{
    return unseenCycles;
}

bool Player::SeenRecently() const
{
    return unseenCycles < RECENT_SIGHT_CYCLES;
}

void Player::renew()
{
    LogStream& log = StaticModule<Logger>::getInstance()["ActionLog"];
    log << "renew " << std::endl;
    // From a count of 0, eleven renewals raise it to 11; the twelfth drops validity, history and
    // seen flags.
    if (lostCycles < LOST_LIMIT)
    {
        ++lostCycles;
    }
    else
    {
        valid = false;
        posHistory = {};
        BlindEye();
    }
    log << "Ican See larm rarm lfoot rfoot head: " << globalSeen[LIMB_LEFT_ARM] << ' '
        << globalSeen[LIMB_RIGHT_ARM] << ' ' << globalSeen[LIMB_LEFT_FOOT] << ' '
        << globalSeen[LIMB_RIGHT_FOOT] << ' ' << globalSeen[LIMB_HEAD] << std::endl;
    // The midpoint of the feet replaces the head position that setPos put into pos; with fewer
    // than two feet flagged, pos stays as it is.
    if (globalSeen[LIMB_LEFT_FOOT] && globalSeen[LIMB_RIGHT_FOOT])
    {
        pos = (globalLimbs.leftFoot + globalLimbs.rightFoot) / 2.0f;
        log << "limb pos:" << pos << std::endl;
    }
    pushHistory(HISTORY_WINDOW, HISTORY_SPAN);
    const float speed = vel.To2D().Length();
    updateState(speed);

    // Empty unless the robot lies with at least three points seen; otherwise the rhombus below
    // serves, for a lying robot too.
    const std::vector<salt::Vector3f> lyingBody =
        state == PS_LYING ? lyingArea(BODY_LYING_SCALE) : std::vector<salt::Vector3f>();
    if (!lyingBody.empty())
    {
        area = lyingBody;
        // Built from the same points as lyingBody, so it is not empty here.
        safeArea = lyingArea(SAFE_LYING_SCALE);
        return;
    }
    // At 0.4 m/s the reach is 0.5 m, and the safe reach 0.75 m.
    const float reach = 0.5f * speed + BASE_REACH;
    standingArea(reach, BODY_HALF_WIDTH, area);
    standingArea(SAFE_REACH_FACTOR * reach, SAFE_HALF_WIDTH, safeArea);
}
