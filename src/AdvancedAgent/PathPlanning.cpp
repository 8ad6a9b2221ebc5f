/*
 * Plans a path by simulating a point robot under a pull toward the destination and a force from
 * each opponent, then thins the simulated positions into way points. test() takes its scene from
 * the configuration and writes a data file; run() takes the start from the world model and the
 * destination from the plan message. Both then loop over simulate() and end in generateMessage(),
 * which stores the text and hands it to the parser. The steps share member state: curCycle names
 * the entry computed from the one before it, so settings and geometry must be loaded first.
 */
#include "AdvancedAgent/PathPlanning.h"

#include <cassert>
#include <cmath>
#include <sstream>

#include "AdvancedAgent/AdvancedAgent.h"
#include "AdvancedAgent/MessageStorage.h"
#include "Geometry/Geometry.h"
#include "Parser/Parser.h"
#include "Utilities/LogStream.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

namespace
{
std::string const kKeys = "/Kestro/AdvancedAgent/PathPlanning/";
char const* const kDataFile = "matlab/data.m";
// Simulated positions between two way points.
constexpr std::size_t kWayPointSpacing = 4;
// An opponent counts as blocking when it lies within about 45 degrees of the way to the destination.
constexpr float kBlockingCos = 0.707f;
// Gap to an opponent's edge below which its force is taken as at this gap: at and inside the edge the
// force law would become infinite or turn round.
constexpr float kMinOppGap = 0.01f; // m
// Bounds the lists a mistyped configuration could make the simulation grow.
constexpr int kSimCycleLimit = 100000;

LogStream& mainLog()
{
    return StaticModule<Logger>::getInstance()["MainLog"];
}

Str& key(std::string const& name, int index = 0)
{
    return *StaticModule<XMLParser>::getInstance().getXMLValue((kKeys + name).c_str(), index);
}

salt::Vector2f keyVector(std::string const& name)
{
    // Reading x into a local first fixes the lookup order, which two calls in one argument list
    // would leave open.
    float const x = key(name + "/x").asFloat();
    return salt::Vector2f(x, key(name + "/y").asFloat());
}

// The block point of a "(Block (b x y))" plan message.
bool blockPointOf(std::string const& message, salt::Vector2f& point)
{
    // In "(Block (b -12.5 0.3))" the match is at index 7, so reading starts at "-12.5" and the
    // second number ends at the bracket. On every failure the caller's point stays untouched.
    std::size_t const at = message.find("(b ");
    if (at == std::string::npos)
    {
        return false;
    }
    std::istringstream in(message.substr(at + 3));
    float x = 0.0f;
    float y = 0.0f;
    if (!(in >> x >> y) || !std::isfinite(x) || !std::isfinite(y))
    {
        return false;
    }
    point.Set(x, y);
    return true;
}

void writePoint(std::ostream& out, salt::Vector2f const& v)
{
    out << v.x() << " " << v.y();
}
} // namespace

salt::Vector2f MakeVector2f(float angleDeg)
{
    float const a = salt::gDegToRad(angleDeg);
    return salt::Vector2f(salt::gCos(a), salt::gSin(a));
}

// The negative values are placeholders until setCommonArg() and a geometry setter replace them.
// MyPos and MyVel start empty, so simulate() may not be called before a geometry setter has put in
// the start entry.
PathPlanning::PathPlanning()
    : MyStartPos(0.0f, 0.0f), MyStartVel(0.0f, 0.0f), MyForce(0.0f, 0.0f), BallPos(0.0f, 0.0f),
      DestPos(0.0f, 0.0f), virtualDestPos(0.0f, 0.0f), needVirtualDestPos(false), nearestValidOpp(-1),
      BallPosValid(false), DestPosValid(false), oppNum(0), simCycleMax(-100), curCycle(-100),
      simStep(-100.0f), simFinished(false), destDistThreshold(-100.0f), virtualDestAngle(-100.0f),
      oppDistFactor(0.0f), oppForceIndex(-100.0f), oppSize(0.0f), massFactor(0.0f), mySpeedMax(-100.0f),
      destForce(-100.0f), hasOpp(false)
{
    mainLog() << "PathPlanning::PathPlanning()-->A PathPlanning is constructed." << std::endl;
}

void PathPlanning::test()
{
    mainLog() << "PathPlanning::test()" << std::endl;
    // Must come before the geometry, because setGeometryByConfig() reads hasOpp to decide whether
    // to load opponents.
    setCommonArg();
    setGeometryByConfig();
    simulateAll(true);
    // With the flag set, the next printMFile() call writes the closing brace and closes the file
    // instead of adding a position.
    simFinished = true;
    printMFile();
    finishSimulation();
}

void PathPlanning::run()
{
    mainLog() << "PathPlanning::run()" << std::endl;
    if (!checkMsg())
    {
        return;
    }
    setCommonArg();
    setGeometryInMatch();
    // DestPos may still hold the destination of an earlier message here, so the flag alone decides
    // whether to simulate.
    if (!DestPosValid)
    {
        mainLog() << "PathPlanning::run()-->No destination in the plan message." << std::endl;
        return;
    }
    simulateAll(false);
    simFinished = true;
    finishSimulation();
}

void PathPlanning::simulateAll(bool printFile)
{
    std::string const stars(62, '*');
    // A simCycleMax of zero or less runs no cycle; the path then holds just the start entry and
    // yields no way points.
    for (int i = 0; i < simCycleMax; ++i)
    {
        mainLog() << stars << "New Cycle" << stars << std::endl;
        curCycle = i;
        simulate();
        if (printFile)
        {
            printMFile();
        }
        // Tested against the real destination even while the robot is steering for a virtual one.
        // Cycle 0 is the start itself, so a robot that starts within the threshold stops after one
        // cycle.
        if ((DestPos - MyPos[i]).Length() < destDistThreshold)
        {
            mainLog() << "PathPlanning::test()-->All simulation finished. Simulation cycle  count = " << i + 1
                      << std::endl;
            break;
        }
    }
}

void PathPlanning::finishSimulation()
{
    // With fewer than two way points nothing is sent, and the action message stored earlier stays
    // in place.
    if (generateWayPoint())
    {
        generateMessage();
    }
}

bool PathPlanning::checkMsg()
{
    mainLog() << "PathPlanning::checkMsg()" << std::endl;
    float const now = StaticModule<WorldModel>::getInstance().getMySimTime();
    float const stamp = StaticModule<MessageStorage>::getInstance().getPlan2PathPlanningUpdateCycle();
    mainLog() << "WM.getMySimTime() = " << now << "\t"
              << "MS.getPlan2PathPlanningUpdateCycle() = " << stamp << std::endl;
    // Exact comparison of floats works because the stamp is a copy of the same clock, so the two
    // are equal as long as the simulation time has not moved since the write. Before the first
    // write the stamp is -1.
    if (now != stamp)
    {
        return false;
    }
    mainLog() << "PathPlanning::checkMsg()-->Plan2PathPlanning message updated." << std::endl;
    return true;
}

void PathPlanning::setCommonArg()
{
    mainLog() << "PathPlanning::setCommonArg()" << std::endl;
    // The settings are looked up anew on every call, so each run uses the values the configuration
    // holds at that moment.
    simCycleMax = key("simCycleMax").asInt();
    if (simCycleMax > kSimCycleLimit)
    {
        mainLog() << "PathPlanning::setCommonArg()-->simCycleMax " << simCycleMax << " limited to "
                  << kSimCycleLimit << std::endl;
        simCycleMax = kSimCycleLimit;
    }
    simStep = key("simStep").asFloat();
    mySpeedMax = key("mySpeedMax").asFloat();
    destForce = key("destForce").asFloat();
    hasOpp = key("hasOpp").asBool();
    massFactor = key("massFactor").asFloat();
    oppSize = key("oppSize").asFloat();
    destDistThreshold = key("destDistThreshold").asFloat();
    oppForceIndex = key("oppForceIndex").asFloat();
    virtualDestAngle = key("virtualDestAngle").asFloat();
}

void PathPlanning::setGeometryByConfig()
{
    mainLog() << "PathPlanning::setGeometryByConfig()" << std::endl;
    MyStartPos = keyVector("MyStartPos");
    MyStartVel = keyVector("MyStartVel");
    DestPos = keyVector("DestPos");
    DestPosValid = key("DestPos/isValid").asBool();
    BallPos = keyVector("BallPos");
    BallPosValid = key("BallPos/isValid").asBool();
    // Drops the path of an earlier run and leaves exactly one entry, the state of cycle 0, from
    // which simulate() continues.
    MyPos.assign(1, MyStartPos);
    MyVel.assign(1, MyStartVel);
    OppPos.clear();
    oppNum = 0;
    if (hasOpp)
    {
        int const entries =
            StaticModule<XMLParser>::getInstance().getXMLValueCount((kKeys + "OppPos").c_str());
        for (int i = 0; i < entries; ++i)
        {
            // Each entry by its own position, so that an entry missing a value cannot lend it another's.
            std::string const entry = "OppPos[" + std::to_string(i + 1) + "]";
            // Invalid entries are skipped, so an index into OppPos is not the entry's number: with
            // entries 1 and 3 valid and 2 not, OppPos[1] is entry 3 and oppNum is 2.
            if (key(entry + "/isValid").asBool())
            {
                OppPos.push_back(keyVector(entry));
            }
        }
        oppNum = static_cast<int>(OppPos.size());
        oppDistFactor = key("oppDistFactor").asFloat();
    }
    // simFinished has to be false again before the first printMFile(), which would otherwise close
    // the file at once.
    curCycle = 0;
    simFinished = false;
    prepareMFile();
}

void PathPlanning::setGeometryInMatch()
{
    mainLog() << "PathPlanning::setGeometryInMatch" << std::endl;
    WorldModel& wm = StaticModule<WorldModel>::getInstance();
    bool const collect = StaticModule<AdvancedAgent>::getInstance().getTactics() == 1;
    matchPlayers.clear();
    for (int team = 0; team < 2; ++team)
    {
        char const* const label =
            team == 0 ? "PathPlanning::run()-->opponent[" : "PathPlanning::run()-->teammate[";
        for (int i = 0; i < WorldModel::TEAM_SIZE; ++i)
        {
            Player& player = team == 0 ? wm.getOpp(i) : wm.getTmm(i);
            if (!player.isValid())
            {
                continue;
            }
            mainLog() << label << i << "] is valid" << std::endl;
            if (collect)
            {
                matchPlayers.emplace_back(player.pos.x(), player.pos.y());
            }
        }
    }
    Self& self = wm.getSelf();
    MyStartPos.Set(self.pos.x(), self.pos.y());
    MyStartVel.Set(self.vel.x(), self.vel.y());
    MyPos.assign(1, MyStartPos);
    MyVel.assign(1, MyStartVel);
    // A message without a readable block point clears DestPosValid but leaves the old DestPos, and
    // run() stops on that flag.
    DestPosValid =
        blockPointOf(StaticModule<MessageStorage>::getInstance().getPlan2PathPlanningMsg(), DestPos);
    curCycle = 0;
    simFinished = false;
}

void PathPlanning::simulate()
{
    mainLog() << "PathPlanning::simulate()" << std::endl;
    int const c = curCycle;
    // Cycles are simulated in order from a start entry.
    assert(c >= 0 && !MyPos.empty() && static_cast<std::size_t>(c) <= MyPos.size() &&
           MyVel.size() == MyPos.size());
    // Cycle 0 only logs the start entry, whose velocity is taken as given, without the speed
    // limit. Later cycles update the velocity first and move with the new one: from rest, a force
    // of (3, 0), simStep 0.1 and massFactor 2 give 0.6 m/s and a move of 0.06 m.
    if (c > 0)
    {
        calculateForce();
        salt::Vector2f vel = MyVel[c - 1] + MyForce * simStep * massFactor;
        // Scales the velocity back to the limit and keeps its direction: (3, 4) has speed 5, so a
        // limit of 2.5 makes it (1.5, 2).
        if (vel.Length() > mySpeedMax)
        {
            mainLog() << "PathPlanning::simulate()-->Speed exceeded." << std::endl;
            vel = vel.Normalized() * mySpeedMax;
        }
        salt::Vector2f const pos = MyPos[c - 1] + vel * simStep;
        // Resizing to c + 1 keeps both lists equally long, as the assertion of the next cycle
        // demands, and cuts off entries beyond c if a cycle is computed again.
        MyVel.resize(c + 1);
        MyPos.resize(c + 1);
        MyVel[c] = vel;
        MyPos[c] = pos;
    }
    mainLog() << "PathPlanning::simulate()-->MyVel[" << c << "] = " << MyVel[c] << std::endl;
    mainLog() << "PathPlanning::simulate()-->MyPos[" << c << "] = " << MyPos[c] << std::endl;
}

void PathPlanning::calculateForce()
{
    int const c = curCycle;
    salt::Vector2f const p = MyPos[c - 1];
    mainLog() << "PathPlanning::calculateForce()" << std::endl;
    mainLog() << "PathPlanning::calculateForce()-->curCycle = " << c << std::endl;
    // The order matters: prepareData() picks the blocking opponent, setVirtualDest() turns it into
    // a detour point, and only then can the target be chosen.
    prepareData();
    setVirtualDest();
    MyForce.Zero();
    salt::Vector2f const target = needVirtualDestPos ? virtualDestPos : DestPos;
    // The pull has the strength destForce at any distance from the target. With the target at (3,
    // 4) from the robot, d is 5 and a destForce of 10 gives (6, 8).
    if (DestPosValid)
    {
        mainLog() << "PathPlanning::calculateForce()-->MyPos[curCycle-1] = " << p << "\t"
                  << "curDestPos = " << target << std::endl;
        float const d = (target - p).Length();
        mainLog() << "PathPlanning::calculateForce()-->distance(DestPos) = " << d << std::endl;
        // Standing on the target leaves no direction to pull in.
        salt::Vector2f const force = d > 0.0f ? (target - p) / d * destForce : salt::Vector2f(0.0f, 0.0f);
        MyForce += force;
        mainLog() << "PathPlanning::calculateForce()-->MyForce(DestPos) = " << force << std::endl;
    }
    // Every opponent contributes, not just the blocking one that prepareData() found.
    for (int i = 0; i < oppNum; ++i)
    {
        mainLog() << "PathPlanning::calculateForce()-->oppNum = " << oppNum << std::endl;
        salt::Vector2f const v = OppPos[i] - p;
        float const s = v.Length() - oppSize;
        mainLog() << "PathPlanning::calculateForce()-->distance(OppPos[" << i << "]) = " << s << std::endl;
        float const gap = salt::gMax(s, kMinOppGap);
        // v points from the robot to the opponent, so a negative oppDistFactor pushes away and a
        // positive one attracts. Dividing by the gap to the edge, not by the length of v, makes
        // the force grow further at close range. With v = (1.5, 0), oppSize 0.5 and oppDistFactor
        // -2 the gap is 1, the power is 1 and the force is (-3, 0).
        salt::Vector2f const force = v / gap * (oppDistFactor * salt::gPow(gap, oppForceIndex));
        MyForce += force;
        mainLog() << "PathPlanning::calculateForce()-->MyForce(OppPos[" << i << "]) = " << force << std::endl;
    }
    mainLog() << "PathPlanning::calculateForce()-->MyForce(All) = " << MyForce << std::endl;
}

void PathPlanning::prepareData()
{
    salt::Vector2f const p = MyPos[curCycle - 1];
    salt::Vector2f const toDest = (DestPos - p).Normalized();
    nearestValidOpp = -1;
    // Also the search range: an opponent 1000 m or more away is never chosen.
    float best = 1000.0f;
    for (int i = 0; i < oppNum; ++i)
    {
        float const dotVal = (OppPos[i] - p).Normalized().Dot(toDest);
        mainLog() << "PathPlanning::prepareData()-->dotVal(opp[" << i << "]) = " << dotVal << std::endl;
        float const distance = (OppPos[i] - p).Length();
        // Distance is measured to the opponent's centre, without oppSize. The strict comparison
        // keeps the lower index when two are equally far.
        if (dotVal > kBlockingCos && distance < best)
        {
            best = distance;
            nearestValidOpp = i;
        }
    }
    if (nearestValidOpp >= 0)
    {
        mainLog() << "PathPlanning::prepareData()-->nearestValidOpp is " << nearestValidOpp << "\t"
                  << "Pos = " << OppPos[nearestValidOpp] << std::endl;
    }
}

void PathPlanning::setVirtualDest()
{
    // Cleared in every cycle, so a detour ends as soon as no opponent blocks the way;
    // virtualDestPos then keeps its old value and must not be read without this flag.
    needVirtualDestPos = false;
    if (nearestValidOpp < 0)
    {
        return;
    }
    salt::Vector2f const p = MyPos[curCycle - 1];
    salt::Vector2f const o = OppPos[nearestValidOpp] - p;
    salt::Vector2f const u = o.Normalized();
    salt::Vector2f const w = (DestPos - p).Normalized();
    float const cosA = u.Dot(w);
    float const cosCone = salt::gCos(salt::gDegToRad(virtualDestAngle));
    // A cone of a quarter turn or more has no point beside the opponent ahead of the robot.
    if (cosA <= cosCone || cosCone <= 0.0f)
    {
        return;
    }
    mainLog() << "PathPlanning::setVirtualDest()-->needVirtualDestPos = true" << std::endl;
    needVirtualDestPos = true;
    // The sum or difference below may leave the range of -180 to 180 degrees, which does no harm
    // because only its sine and cosine are used.
    float angle = w.GetAngleDeg();
    // An opponent exactly on the line to the destination gives a cross product of zero and falls
    // into this branch, so a side is always chosen.
    if (Cross(salt::Vector2f(0.0f, 0.0f), w, u) <= 0.0f)
    {
        mainLog() << "PathPlanning::setVirtualDest()-->Clock-wise" << std::endl;
        angle += virtualDestAngle;
    }
    else
    {
        mainLog() << "PathPlanning::setVirtualDest()-->Anti-clock-wise" << std::endl;
        angle -= virtualDestAngle;
    }
    mainLog() << "PathPlanning::setVirtualDest()-->angle = " << angle << std::endl;
    // The length puts the point level with the opponent, measured along the line to the
    // destination. An opponent 2 m straight ahead with virtualDestAngle 60 gives 2 * 1 / 0.5 = 4 m
    // at 60 degrees to that line, which is 2 m forward and about 3.5 m to the side.
    virtualDestPos = p + MakeVector2f(angle) * (o.Length() * cosA / cosCone);
    mainLog() << "PathPlanning::setVirtualDest()-->virtualDestPos = " << virtualDestPos << std::endl;
}

bool PathPlanning::generateWayPoint()
{
    mainLog() << "PathPlanning::generateWayPoint()" << std::endl;
    wayPoints.clear();
    wayPointDirs.clear();
    // Takes positions 0, 4, 8 and so on, provided a next position exists to give the direction.
    // Ten positions yield three way points, nine yield two, since position 8 is then the last.
    for (std::size_t i = 0; i + 1 < MyPos.size(); i += kWayPointSpacing)
    {
        wayPoints.push_back(MyPos[i]);
        // Two equal positions leave the direction as zero.
        wayPointDirs.push_back((MyPos[i + 1] - MyPos[i]).Normalized());
    }
    for (std::size_t k = 1; k < wayPoints.size(); ++k)
    {
        mainLog() << "PathPlanning::generateWayPoint()-->Distance between wayPoint[" << k - 1
                  << "] and wayPoint[" << k << "] is " << (wayPoints[k] - wayPoints[k - 1]).Length()
                  << std::endl;
    }
    // Two way points need at least six simulated positions, so a very short path produces no
    // message.
    return wayPoints.size() >= 2;
}

void PathPlanning::generateMessage()
{
    mainLog() << "PathPlanning::generateMessage()" << std::endl;
    if (wayPoints.empty())
    {
        mainLog() << "PathPlanning::generateMessage()-->Error! No way points." << std::endl;
        return;
    }
    std::ostringstream text;
    text << "(WayPoints";
    for (std::size_t k = 0; k < wayPoints.size(); ++k)
    {
        // Each way point becomes "(w x y dx dy)": a start at the origin heading along x is written
        // as "(w 0 0 1 0)".
        text << " (w ";
        writePoint(text, wayPoints[k]);
        text << " ";
        writePoint(text, wayPointDirs[k]);
        text << ")";
    }
    text << ")";
    std::string const message = text.str();
    StaticModule<MessageStorage>::getInstance().setPathPlanning2ActionMsg(message);
    mainLog() << "PathPlanning::generateMessage()-->message = " << message << std::endl;
    StaticModule<Parser>::getInstance().parserWayPoints(message);
}

void PathPlanning::prepareMFile()
{
    // Opening a file stream that is already open fails, so a file left open by an unfinished run
    // is closed first.
    if (mFile.is_open())
    {
        mFile.close();
    }
    mFile.clear();
    mFile.precision(7);
    mFile.open(kDataFile, std::ios::out | std::ios::trunc);
    // A failed open is only logged. The stream stays in its failed state, later writes to it do
    // nothing, and the simulation runs on.
    if (!mFile.is_open())
    {
        mainLog() << "PathPlanning::prepareMFile()-->cannot open " << kDataFile << std::endl;
    }
}

void PathPlanning::printMFile()
{
    // Completes the MyPos list that the call for cycle 0 opened, so it must be the last call of a
    // run.
    if (simFinished)
    {
        mFile << "};" << std::endl;
        mFile.close();
        return;
    }
    // The scenario is written once, ahead of the first position, and ends by opening the list to
    // which each cycle, this one included, adds a row.
    if (curCycle == 0)
    {
        mFile << "%Kestro3D soccer simulation team.(2008)" << std::endl;
        mFile << "%Written by the Kestro3D potential-field path planner." << std::endl;
        mFile << "MyStartPos = [";
        writePoint(mFile, MyStartPos);
        mFile << "];" << std::endl;
        mFile << "DestPos = [";
        writePoint(mFile, DestPos);
        mFile << "];" << std::endl;
        mFile << "OppPos = {" << std::endl;
        for (int i = 0; i < oppNum; ++i)
        {
            writePoint(mFile, OppPos[i]);
            mFile << std::endl;
        }
        mFile << "};" << std::endl;
        mFile << "MyPos = {" << std::endl;
    }
    writePoint(mFile, MyPos[curCycle]);
    mFile << std::endl;
}
