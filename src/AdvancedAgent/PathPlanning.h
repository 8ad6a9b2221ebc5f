// Potential-field path planner: simulates a point robot pulled to a destination and pushed by opponents.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "salt/Vector2f.h"

// (cos a, sin a) of the angle a in degrees.
salt::Vector2f MakeVector2f(float angleDeg);

class PathPlanning
{
  public:
    PathPlanning();

    // The scenario of the configuration, with the data file "matlab/data.m".
    void test();
    // The match scenario, run only in the cycle in which a new plan message arrived.
    void run();

    bool checkMsg();
    void setCommonArg();
    void setGeometryByConfig();
    // Start at the agent, destination from the plan message; opponents stay as the last run left them.
    void setGeometryInMatch();
    void simulate();
    void calculateForce();
    void prepareData();
    void setVirtualDest();
    bool generateWayPoint();
    void generateMessage();
    void prepareMFile();
    void printMFile();

    std::vector<salt::Vector2f> const& getMyPos() const { return MyPos; }
    std::vector<salt::Vector2f> const& getMyVel() const { return MyVel; }
    std::vector<salt::Vector2f> const& getOppPos() const { return OppPos; }
    std::vector<salt::Vector2f> const& getWayPoints() const { return wayPoints; }
    salt::Vector2f getVirtualDestPos() const { return virtualDestPos; }
    bool getNeedVirtualDestPos() const { return needVirtualDestPos; }
    int getNearestValidOpp() const { return nearestValidOpp; }
    int getOppNum() const { return oppNum; }
    int getSimCycleMax() const { return simCycleMax; }

  private:
    // Simulates cycles 0, 1, ... until the destination is reached or simCycleMax cycles have run.
    void simulateAll(bool printFile);
    void finishSimulation();

    salt::Vector2f MyStartPos;     // m, field frame
    salt::Vector2f MyStartVel;     // m/s, field frame
    salt::Vector2f MyForce;        // field frame, force of the current cycle
    salt::Vector2f BallPos;        // m, field frame
    salt::Vector2f DestPos;        // m, field frame
    salt::Vector2f virtualDestPos; // m, field frame, aim of the current cycle beside a blocking opponent
    bool needVirtualDestPos;
    std::vector<salt::Vector2f> MyVel;        // m/s, field frame, per simulated cycle
    std::vector<salt::Vector2f> OppPos;       // m, field frame
    std::vector<salt::Vector2f> matchPlayers; // m, field frame
    int nearestValidOpp;                      // index into OppPos, -1 for none
    std::vector<salt::Vector2f> MyPos;        // m, field frame, per simulated cycle
    std::vector<salt::Vector2f> wayPoints;    // m, field frame
    std::vector<salt::Vector2f> wayPointDirs; // unit direction of motion at each way point
    bool BallPosValid;
    bool DestPosValid;
    int oppNum;
    int simCycleMax;
    int curCycle;
    float simStep; // s
    bool simFinished;
    float destDistThreshold; // m
    float virtualDestAngle;  // degrees
    float oppDistFactor;     // scale of an opponent's force; its sign pushes away or pulls
    float oppForceIndex;     // exponent of an opponent's force over the gap to its edge
    float oppSize;           // m
    float massFactor;        // force to velocity change per second
    float mySpeedMax;        // m/s
    float destForce;         // magnitude of the pull toward the destination
    bool hasOpp;
    std::ofstream mFile;
};
