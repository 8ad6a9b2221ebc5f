// A tracked robot (teammate, opponent, or the agent itself): uniform number, body points, motion state.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "WorldModel/DynamicObject.h"
#include "WorldModel/Limb.h"

enum PlayerState
{
    PS_STILL = 0,
    PS_WALKING = 1,
    PS_RUNNING = 2,
    PS_LYING = 3,
    PS_UNSEEN = 4
};

class Player : public DynamicObject
{
  public:
    // Renewals without a head sighting after which the player is no longer trusted.
    static constexpr int LOST_LIMIT = 11;

    Player();
    ~Player() override;

    // Everything a head sighting at v implies, without the agent-frame point.
    void setPos(const salt::Vector3f& v);
    // Only the head revalidates the player; the other points are stored alone.
    void SetHead(const salt::Vector3f& local, const salt::Vector3f& global);
    void SetLeftArm(const salt::Vector3f& local, const salt::Vector3f& global);
    void SetRightArm(const salt::Vector3f& local, const salt::Vector3f& global);
    void SetLeftFoot(const salt::Vector3f& local, const salt::Vector3f& global);
    void SetRightFoot(const salt::Vector3f& local, const salt::Vector3f& global);
    // Clears all ten seen flags.
    void BlindEye();

    bool ICanSeeHead() const;
    bool ICanSeeLeftFoot() const;
    bool ICanSeeRightFoot() const;

    salt::Vector3f& GetHeadLocalPosition();
    salt::Vector3f& GetLeftArmLocalPosition();
    salt::Vector3f& GetRightArmLocalPosition();
    salt::Vector3f& GetLeftFootLocalPosition();
    salt::Vector3f& GetRightFootLocalPosition();
    salt::Vector3f& GetHeadGloblePosition();
    salt::Vector3f& GetLeftArmGloblePosition();
    salt::Vector3f& GetRightArmGloblePosition();
    salt::Vector3f& GetLeftFootGloblePosition();
    salt::Vector3f& GetRightFootGloblePosition();

    void setName(std::string teamName);
    std::string GetName() const;
    int GetUnum() const;
    void setUnum(int number);
    PlayerState GetState() const;
    std::vector<salt::Vector3f>& GetSafeArea();

    // Once per cycle: ages the sighting, derives position, velocity, motion state and both polygons.
    void renew();
    // Once per cycle, valid or not: one cycle more since the head was last seen.
    void AgeSighting();
    // Cycles since the head was last seen, counted on past LOST_LIMIT; NEVER_SEEN before the first sighting.
    int CyclesSinceSeen() const;
    static constexpr int NEVER_SEEN = 1 << 20;
    // Head seen in the last 10 s: a robot out of sight since then is taken to stand where it was seen.
    bool SeenRecently() const;
    static constexpr int RECENT_SIGHT_CYCLES = 500;

  private:
    void setLimb(LimbIndex limb, const salt::Vector3f& local, const salt::Vector3f& global);
    // Head within `gap` m in height of either stored foot.
    bool headNearFeet(float gap) const;
    void updateState(float speed);
    // Rhombus along the motion: half-length reach ahead and behind, halfWidth across.
    // Written into the given polygon, whose storage is kept from cycle to cycle.
    void standingArea(float reach, float halfWidth, std::vector<salt::Vector3f>& polygon) const;
    // The seen body points pushed outwards from their mean by `scale`; empty when fewer than three were seen.
    std::vector<salt::Vector3f> lyingArea(float scale) const;

    int unum;                                // 1..11; 0 while unknown
    int unseenCycles;                        // cycles since the last head sighting, at most NEVER_SEEN
    Limb localLimbs;                         // m, agent frame (x forward, y left, z up), as last seen
    std::array<bool, LIMB_COUNT> localSeen;  // body point seen since the last clearing
    Limb globalLimbs;                        // m, field frame
    std::array<bool, LIMB_COUNT> globalSeen; // global body point set since the last clearing
    std::string name;                        // team name
    PlayerState state;
    std::vector<salt::Vector3f> safeArea; // m, field frame, larger polygon for the safe-area hulls
};
