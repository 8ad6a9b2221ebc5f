// The ball: seen distance and angles, position relative to the agent, and its tracked field position.
#pragma once

#include "WorldModel/DynamicObject.h"

class Ball : public DynamicObject
{
  public:
    // Renewals without a sighting after which the ball is no longer trusted.
    static constexpr int LOST_LIMIT = 5;
    static constexpr int OCTAGON_CORNERS = 8;
    // Octagon of radius 0.15 m around the origin, counter-clockwise from below left; z = 0.
    static const salt::Vector3f DefaultPoint[OCTAGON_CORNERS];

    Ball();
    ~Ball() override;

    void SetBallDistance(double d);
    void SetBallTheta(double angle);
    void SetBallPhi(double angle);
    void SetBallLocalPos(salt::Vector3f local);
    double GetBallDistance() const;
    double GetBallTheta() const;
    double GetBallPhi() const;
    salt::Vector3f GetBallLocalPos() const;
    salt::Vector3f GetBallPosByCommunication() const;

    // A sighting at v (field frame) in a cycle with localisation.
    void setPos(const salt::Vector3f& v);
    // Once per cycle, after setPos when that ran: ages the sighting and moves the octagon along.
    void renew();
    // Renewals since the last sighting that placed the ball on the field, counted on past LOST_LIMIT;
    // NEVER_SEEN before the first. A place that old may be where the server took the ball from.
    int CyclesSinceSeen() const;
    static constexpr int NEVER_SEEN = 1 << 20;

  private:
    salt::Vector3f localPos; // m, agent frame (x forward, y left, z up), as last computed
    double distance;         // m, seen this cycle; -1000 when not seen
    double theta;            // degrees, seen horizontal angle
    double phi;              // degrees, seen vertical angle
    int sinceSeen;           // renewals since setPos, at most NEVER_SEEN
};
