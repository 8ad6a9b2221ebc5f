/*
 * Turns perceived joint angles into poses for a tree of links, and solves joint angles for a
 * wanted link pose. Init must come first, since it creates the tables that the other methods index
 * by link id. UpdateLink then copies the readings into the links and walks the tree from the torso
 * down, so that part poses and the centre of mass follow from the link poses. Inverse kinematics
 * works on the same links: it starts from their present angles and poses and overwrites both along
 * one route. Id 0 means "no link" and ends the recursive walks.
 */
#include "RobotModel/Robot.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <vector>

#include "Geometry/Geometry.h"
#include "Utilities/Logger.h"
#include "salt/gmath.h"

namespace
{

const int kMaxIterations = 30;
// Bound on the norm of all six error values, metres and radians mixed: 0.6 mm with 0.6 mrad gives
// about 0.00085 and passes, 0.8 mm with 0.8 mrad gives about 0.00113 and does not.
const float kPoseTolerance = 0.001f;
// Half of each solved step is applied, which damps the iteration where the linear model is poor.
// Near the target the error roughly halves per step: 0.1 falls below 0.001 after 7 steps (0.1 /
// 128).
const float kStepGain = 0.5f;

// Link poses from the torso down, over one chain (body or head chain).
void ForwardKinematicsOf(Robot::Link* chain, int id)
{
    if (id == 0)
    {
        return;
    }
    Robot::Link& link = chain[id];
    // The root has no mother and keeps the pose its caller set. Any other link needs its mother's
    // pose finished first, hence the update before the descent to child and sister.
    if (link.mother != 0)
    {
        const Robot::Link& mother = chain[link.mother];
        link.p = mother.R.Rotate(link.b) + mother.p;
        link.R = mother.R * Rodrigues(link.a, link.q);
    }
    ForwardKinematicsOf(chain, link.child);
    ForwardKinematicsOf(chain, link.sister);
}

// 6 row pointers over 6 x n floats.
class Jacobian
{
  public:
    // The row pointers refer into this object's own storage, so hand the object on by reference,
    // not by copy.
    explicit Jacobian(int n) : mData(6 * static_cast<size_t>(n), 0.0f), mRows(6), mConstRows(6)
    {
        for (int i = 0; i < 6; ++i)
        {
            mRows[i] = mData.data() + static_cast<size_t>(i) * n;
            // A second pointer table is needed because C++ does not convert float** to float
            // const** implicitly.
            mConstRows[i] = mRows[i];
        }
    }
    float** rows() { return mRows.data(); }
    float const** constRows() { return mConstRows.data(); }

  private:
    std::vector<float> mData;
    std::vector<float*> mRows;
    std::vector<float const*> mConstRows;
};

} // namespace

Robot::Link::Link()
    : name("<unnamed>"), effectorName("<unnamed>"), universalJointPartner(0), sister(0), child(0), mother(0),
      q(0.0f), dq(0.0f), m(0.0f)
{
}

// The id ranges start at 0 and Init sizes its tables from them, so a subclass has to set them
// before Init runs.
Robot::Robot() : jointMin(0), jointMax(0), partMin(0), partMax(0), totalMass(0.0f)
{
}

Robot::~Robot() = default;

bool Robot::Init()
{
    // Ids index the tables directly, hence one entry more than the highest id.
    links.reset(new Link[jointMax + 1]);
    cameraLinks.reset(new Link[jointMax + 1]);
    parts.reset(new RobotPartInfo[partMax + 1]);
    cameraParts.reset(new RobotPartInfo[partMax + 1]);
    IKJointAngle.reset(new float[jointMax + 1]());
    IKJointVel.reset(new float[jointMax + 1]());
    routes.assign(static_cast<std::size_t>(jointMax + 1), TIndex());
    SetupLinks();
    SetupRobotPartInfo();
    // Has to follow SetupLinks, because the map is built from the link names set there.
    SetupJointIDMap();
    return true;
}

void Robot::SetupJointIDMap()
{
    jointIDMap.clear();
    for (int id = jointMin; id <= jointMax; ++id)
    {
        // If two links share a name, the one with the higher id wins.
        jointIDMap[links[id].name] = id;
    }
}

void Robot::setHingeJointSenseMap(int id, HingeJointSense sense)
{
    if (id < jointMin || id > jointMax)
    {
        return;
    }
    hingeJointSenseMap[id] = sense;
}

int Robot::checkJointIDMap(std::string name)
{
    const auto found = jointIDMap.find(name);
    if (found == jointIDMap.end())
    {
        StaticModule<Logger>::getInstance()["ParserLog"] << "[Robot] unknown joint id: " << name << std::endl;
        return 0;
    }
    return found->second;
}

float Robot::HingeAngleDeg(int id) const
{
    const auto found = hingeJointSenseMap.find(id);
    // A joint without a reading yet counts as 0 degrees, so the body can be posed before every
    // joint has reported.
    return found == hingeJointSenseMap.end() ? 0.0f : found->second.angle;
}

LogStream& Robot::ActionLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}

salt::Matrix Robot::PartPose(Link const& link)
{
    salt::Matrix pose = link.R;
    // Replaces whatever position the link's matrix carried, so only its rotation enters the
    // result.
    pose.SetPos(link.p + link.R.Rotate(link.c));
    return pose;
}

void Robot::PoseParts(boost::shared_array<Link> const& chain, boost::shared_array<RobotPartInfo> const& poses,
                      int first, int last)
{
    for (int id = first; id <= last; ++id)
    {
        RobotPartInfo& part = poses[id];
        // A part shares its id with the link it is posed from.
        part.matrix = PartPose(chain[id]);
        part.pos = part.matrix.Pos();
    }
}

void Robot::LogPose(char const* title, salt::Matrix const& pose)
{
    LogStream& log = ActionLog();
    log << title << std::endl;
    log << pose.Right() << std::endl;
    log << pose.Up() << std::endl;
    log << pose.Forward() << std::endl;
    log << pose.Pos() << std::endl;
}

void Robot::UpdateLink(salt::Matrix const& torso)
{
    // Perception can arrive before the robot is initialised; there is nothing to pose then.
    if (!links || !parts || !cameraLinks || !cameraParts)
    {
        return;
    }
    for (int id = jointMin; id <= jointMax; ++id)
    {
        if (id == torsoLink)
        {
            continue;
        }
        Link& link = links[id];
        if (link.universalJointPartner == 0)
        {
            link.q = salt::gDegToRad(HingeAngleDeg(id));
        }
        else if (link.universalJointPartner == link.child)
        {
            const auto found = universalJointSenseMap.find(id);
            const UniversalJointSense sense =
                found == universalJointSenseMap.end() ? UniversalJointSense() : found->second;
            link.q = salt::gDegToRad(sense.angle1);
            links[link.universalJointPartner].q = salt::gDegToRad(sense.angle2);
        }
    }

    // First pass with the torso at the origin, for the torso-relative part poses. The second pass
    // below overwrites the link poses with world ones, so the relative poses must be taken in
    // between.
    links[torsoLink].R.Identity();
    links[torsoLink].p.Zero();
    ForwardKinematics(torsoLink);
    for (int id = partMin; id <= partMax; ++id)
    {
        RobotPartInfo& part = parts[id];
        part.relMatrix = PartPose(links[id]);
        part.relPos = part.relMatrix.Pos();
    }

    links[torsoLink].R = torso;
    links[torsoLink].p = torso.Pos();
    ForwardKinematics(torsoLink);
    TMC = CalcMC(torsoLink);
    ActionLog() << "TMC : " << TMC << std::endl;
    // Divides the TMC assigned just above, so the order matters.
    CalcCoM();
    ActionLog() << "CoM : " << CoM << std::endl;
    PoseParts(links, parts, partMin, partMax);

    UpdateCameraChain();
    LogPose("Camera Matrix: ", cameraParts[JointId::HeadPitch].matrix);
    LogPose("Body Matrix for camera: ", cameraParts[torsoLink].matrix);
}

void Robot::UpdateCameraChain()
{
    if (!cameraLinks || !cameraParts)
    {
        return;
    }
    // The head chain turns about the agent frame's axes, where head pitch runs the other way.
    cameraLinks[JointId::HeadPitch].q = -salt::gDegToRad(HingeAngleDeg(JointId::HeadPitch));
    cameraLinks[JointId::NeckYaw].q = salt::gDegToRad(HingeAngleDeg(JointId::NeckYaw));
    // Nothing here sets the root pose of the head chain; it stays as the setup left it,
    // independent of the torso pose given to UpdateLink.
    ForwardKinematicsForCamera(torsoLink);
    PoseParts(cameraLinks, cameraParts, 1, 3);
}

salt::Matrix Robot::GetRobotPartMatrix(int part) const
{
    if (!parts || part < partMin || part > partMax)
    {
        std::cerr << "(Robot) ERROR: (GetRobotPartMatrix) part unknown\n";
        return salt::Matrix();
    }
    return parts[part].matrix;
}

salt::Matrix Robot::GetRobotCameraMatrix(int part) const
{
    // Only the torso, head and neck of the head chain are ever posed.
    if (!cameraParts || part < 1 || part > 3 || part > partMax)
    {
        std::cerr << "(Robot) ERROR: (GetRobotPartMatrix) part unknown\n";
        return salt::Matrix();
    }
    return cameraParts[part].matrix;
}

salt::Vector3f Robot::GetRobotPartPos(int part) const
{
    if (!parts || part < partMin || part > partMax)
    {
        std::cerr << "(Robot) ERROR: (GetRobotPartPos) part unknown\n";
        return salt::Vector3f(0.0f, 0.0f, 0.0f);
    }
    return parts[part].pos;
}

// Climbs to the torso and appends on the way back, so mothers precede children: if link 2 hangs
// from 3 and 3 from the torso, the route to 2 is {3, 2}. The torso itself has no route.
Robot::TIndex Robot::FindRoute(int id) const
{
    assert(id >= 1 && id <= jointMax && "FindRoute: no such link");
    const int mother = links[id].mother;
    assert(mother != 0 && "FindRoute: link without a mother");
    if (mother == torsoLink)
    {
        return TIndex(1, id);
    }
    TIndex route = FindRoute(mother);
    route.push_back(id);
    return route;
}

Robot::TIndex const& Robot::Route(int id)
{
    TIndex& route = routes.at(static_cast<std::size_t>(id));
    // Empty can mark "not yet found" because a real route holds at least the link itself. The
    // reference returned stays valid until Init refills the table.
    if (route.empty())
    {
        route = FindRoute(id);
    }
    return route;
}

void Robot::ForwardKinematics(int id)
{
    ForwardKinematicsOf(links.get(), id);
}

void Robot::ForwardKinematicsAlong(TIndex const& route)
{
    // Relies on the route's order and on an up-to-date torso pose: each mother is posed before it
    // is read.
    for (int id : route)
    {
        Link& link = links[id];
        const Link& mother = links[link.mother];
        link.p = mother.R.Rotate(link.b) + mother.p;
        link.R = mother.R * Rodrigues(link.a, link.q);
    }
}

void Robot::ForwardKinematicsForCamera(int id)
{
    ForwardKinematicsOf(cameraLinks.get(), id);
}

float Robot::TotalMass(int id)
{
    if (id == 0)
    {
        return 0.0f;
    }
    const Link& link = links[id];
    const float mass = link.m + TotalMass(link.sister) + TotalMass(link.child);
    // Every level of the recursion overwrites the member and the outermost call writes last. Only
    // a call that starts at the torso therefore leaves the whole body's mass for CalcCoM.
    totalMass = mass;
    return mass;
}

salt::Vector3f Robot::CalcMC(int id)
{
    if (id == 0)
    {
        TMC.Zero();
        return TMC;
    }
    const Link& link = links[id];
    // The results are kept in locals because the recursive calls overwrite TMC; the outermost
    // call's sum is the one that remains.
    const salt::Vector3f childMoment = CalcMC(link.child);
    const salt::Vector3f sisterMoment = CalcMC(link.sister);
    TMC = (link.p + link.R.Rotate(link.c)) * link.m + sisterMoment + childMoment;
    return TMC;
}

void Robot::CalcCoM()
{
    // TotalMass must have run from the torso before this. For example, 1 kg at x = 0 and 3 kg at x
    // = 0.4 give 1.2 / 4 = 0.3 m.
    CoM = TMC / totalMass;
}

void Robot::ForwardVelocity(int id)
{
    if (id == 0)
    {
        return;
    }
    Link& link = links[id];
    if (id != torsoLink)
    {
        const Link& mother = links[link.mother];
        // The mother's turning carries the joint origin along: 2 rad/s about z with an offset of
        // 0.1 m along x adds 0.2 m/s along y. The torso's v and w and all link rotations must be
        // set beforehand.
        link.v = mother.v + mother.w.Cross(mother.R.Rotate(link.b));
        link.w = mother.w + mother.R.Rotate(link.a * link.dq);
    }
    ForwardVelocity(link.child);
    ForwardVelocity(link.sister);
}

void Robot::PrintLink(int id) const
{
    if (id == 0)
    {
        return;
    }
    const Link& link = links[id];
    std::printf("j = %d : %s, %.3f\n", id, link.name.c_str(), salt::gRadToDeg(link.q));
    std::fflush(stdout);
    std::cout << "a = " << link.a << " , b =  " << link.b << ", c = " << link.c << "\n";
    std::cout << "P :" << link.p << "\n";
    std::cout << "R: "
              << "\n";
    std::cout << link.R.Right() << "\n"
              << link.R.Up() << "\n"
              << link.R.Forward() << "\n"
              << link.R.Pos() << "\n";
    std::cout.flush();
    PrintLink(link.child);
    PrintLink(link.sister);
}

bool Robot::IK_leg(salt::Matrix const&, salt::Matrix const&, bool)
{
    return false;
}

void Robot::CalcLegJointVel(salt::Vector3f const&, salt::Vector3f const&, salt::Vector3f const&,
                            salt::Vector3f const&, bool)
{
}

bool Robot::IK_leg(salt::Matrix const&, float, float, salt::Matrix const&, bool)
{
    return false;
}

void Robot::CalcJacobian(float** J, TIndex const& route) const
{
    const salt::Vector3f end = links[route.back()].p;
    for (size_t k = 0; k < route.size(); ++k)
    {
        const Link& link = links[route[k]];
        const salt::Vector3f axis = link.R.Rotate(link.a);
        // A joint moves the route's end in proportion to its lever arm. The last link's own origin
        // is that end, so its linear column is zero and it contributes rotation only.
        const salt::Vector3f linear = axis.Cross(end - link.p);
        for (int i = 0; i < 3; ++i)
        {
            J[i][k] = linear[i];
            J[i + 3][k] = axis[i];
        }
    }
}

void Robot::CalcVWerr(float* err, salt::Matrix const& target, salt::Matrix const& current) const
{
    const salt::Vector3f position = target.Pos() - current.Pos();
    // The remaining rotation is found in the current pose's own frame, then turned into the world
    // frame to match the world axes in the Jacobian.
    const salt::Vector3f omega = current.Rotate(RotToOmega(current.InvertRotationMatrix() * target));
    for (int i = 0; i < 3; ++i)
    {
        err[i] = position[i];
        err[i + 3] = omega[i];
    }
}

bool Robot::Solve(float* x, float const** A, float const* b, int m, int n) const
{
    return svd(x, A, b, m, n);
}

bool Robot::SolveRouteSpeeds(TIndex const& route, float const* twist, float* speeds) const
{
    Jacobian J(static_cast<int>(route.size()));
    CalcJacobian(J.rows(), route);
    return Solve(speeds, J.constRows(), twist, 6, static_cast<int>(route.size()));
}

// Starts from the angles and poses the links hold now, so both must agree at entry. On failure the
// links keep the last step reached, not their earlier angles.
bool Robot::InverseKinematics(int id, salt::Matrix const& target)
{
    const TIndex& route = Route(id);
    const int n = static_cast<int>(route.size());
    std::vector<float> dq(static_cast<size_t>(n), 0.0f);
    float err[6];
    // One more error check than steps, so that the last step can still be seen to converge.
    for (int iteration = 0; iteration <= kMaxIterations; ++iteration)
    {
        salt::Matrix current = links[id].R;
        current.SetPos(links[id].p);
        CalcVWerr(err, target, current);
        float square = 0.0f;
        for (float e : err)
        {
            square += e * e;
        }
        if (std::sqrt(square) < kPoseTolerance)
        {
            return true;
        }
        if (iteration == kMaxIterations)
        {
            break;
        }
        // With a pose error in place of a velocity, the solved "speeds" are angle changes in
        // radians.
        if (!SolveRouteSpeeds(route, err, dq.data()))
        {
            return false;
        }
        for (int k = 0; k < n; ++k)
        {
            Link& link = links[route[k]];
            // Wrapping keeps repeated steps from accumulating full turns.
            link.q = salt::gNormalizeRad(link.q + kStepGain * dq[k]);
        }
        // Only the route's poses enter the error and the Jacobian.
        ForwardKinematicsAlong(route);
    }
    return false;
}
