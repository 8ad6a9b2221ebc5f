// Body model as a tree of links: perceived joint angles to link poses, centre of mass and head pose.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <boost/shared_array.hpp>

#include "RobotModel/HingeJointSense.h"
#include "RobotModel/JointId.h"
#include "RobotModel/UniversalJointSense.h"
#include "salt/Matrix.h"
#include "salt/Vector3f.h"

class LogStream;

class Robot
{
  public:
    // One link with the joint that turns it against its mother; frame x right, y forward, z up.
    class Link
    {
      public:
        Link();

        std::string name;          // perceptor name of the joint
        std::string effectorName;  // effector name of the joint in the joint command
        int universalJointPartner; // 0 for a hinge; else the link that carries the second axis
        int sister;                // next link with the same mother, 0 none
        int child;                 // first child link, 0 none
        int mother;                // mother link, 0 only for the torso
        salt::Vector3f a;          // joint axis, unit, own frame
        salt::Vector3f b;          // m, origin relative to the mother's origin, mother's frame
        salt::Vector3f c;          // m, centre of mass relative to the origin, own frame
        float q;                   // rad, joint angle
        float dq;                  // rad/s, joint speed
        float m;                   // kg
        salt::Vector3f p;          // m, origin, world frame
        salt::Matrix R;            // rotation, world frame; below the torso only the 3x3 part is set
        salt::Vector3f v;          // m/s, origin velocity, world frame
        salt::Vector3f w;          // rad/s, angular velocity, world frame
    };

    // Pose of one body part's centre of mass, in the world and with the torso at the origin.
    class RobotPartInfo
    {
      public:
        std::string name;
        salt::Vector3f pos;     // m, world frame
        salt::Matrix matrix;    // link rotation with position pos
        salt::Vector3f relPos;  // m, torso frame
        salt::Matrix relMatrix; // link rotation with position relPos
    };

    // Link ids from the torso's child down to one link.
    typedef std::vector<int> TIndex;

    Robot();
    virtual ~Robot();

    // Creates the tables, then the subclass fills the links and part poses and the name map.
    virtual bool Init();
    // Once per perception: perceived angles to link, part and head-chain poses and the centre of mass.
    virtual void UpdateLink(salt::Matrix const& torso);
    // Poses the head chain alone from the perceived neck and head angles, so that what the camera saw in a
    // message can be placed before the whole body is updated.
    void UpdateCameraChain();
    virtual bool IK_leg(salt::Matrix const& torso, salt::Matrix const& foot, bool left);
    virtual void CalcLegJointVel(salt::Vector3f const& torsoVel, salt::Vector3f const& torsoAngVel,
                                 salt::Vector3f const& footVel, salt::Vector3f const& footAngVel, bool left);
    virtual void SetupLinks() = 0;
    virtual void SetupRobotPartInfo() = 0;
    virtual void SetupJointIDMap();
    virtual bool IK_leg(salt::Matrix const& hip, float A, float B, salt::Matrix const& ankle, bool left);

    // Keeps the reading of a joint; ids outside the link range are ignored.
    void setHingeJointSenseMap(int id, HingeJointSense sense);
    // Link id of a perceptor name; 0 (no link) for a name the model does not know, which is logged.
    int checkJointIDMap(std::string name);

    boost::shared_array<Link> GetLink() const { return links; }
    boost::shared_array<RobotPartInfo> GetRobotPartInfo() const { return parts; }
    boost::shared_array<float> GetIKJointAngle() const { return IKJointAngle; }
    boost::shared_array<float> GetIKJointVel() const { return IKJointVel; }
    int GetJointMin() const { return jointMin; }
    int GetJointMax() const { return jointMax; }
    int GetRobotPartMin() const { return partMin; }
    int GetRobotPartMax() const { return partMax; }
    salt::Vector3f GetRobotCoM() const { return CoM; }
    salt::Matrix GetRobotPartMatrix(int part) const;
    // Head chain pose in the agent frame (x forward, y left, z up), origin at the torso; parts 1 to 3.
    salt::Matrix GetRobotCameraMatrix(int part) const;
    salt::Vector3f GetRobotPartPos(int part) const;

    TIndex FindRoute(int id) const;
    void ForwardKinematics(int id);
    // Poses only the links of a route from the torso (as FindRoute gives it), each from its mother
    // exactly as the whole-body pass would; the other links keep their poses.
    void ForwardKinematicsAlong(TIndex const& route);
    void ForwardKinematicsForCamera(int id);
    float TotalMass(int id);
    salt::Vector3f CalcMC(int id);
    void CalcCoM();
    void ForwardVelocity(int id);
    void PrintLink(int id) const;

    // Moves the links of the route to id until link id reaches target; false when it does not converge.
    bool InverseKinematics(int id, salt::Matrix const& target);
    // 6 x n Jacobian of the route: rows 0..2 linear, 3..5 angular.
    void CalcJacobian(float** J, TIndex const& route) const;
    // Position error (0..2) and rotation error (3..5, world frame) of current against target.
    void CalcVWerr(float* err, salt::Matrix const& target, salt::Matrix const& current) const;
    bool Solve(float* x, float const** A, float const* b, int m, int n) const;

  protected:
    static constexpr int torsoLink = JointId::Torso; // the root of every chain

    static LogStream& ActionLog();
    // The link's rotation with the position of its centre of mass.
    static salt::Matrix PartPose(Link const& link);
    // pos = p + R c and matrix = R with position pos for parts first..last of one chain.
    static void PoseParts(boost::shared_array<Link> const& chain,
                          boost::shared_array<RobotPartInfo> const& poses, int first, int last);
    // A title line, then the three axes and the position, each on its own "ActionLog" line.
    static void LogPose(char const* title, salt::Matrix const& pose);
    float HingeAngleDeg(int id) const;
    // FindRoute's answer, found once per link: the link table does not change after Init.
    TIndex const& Route(int id);
    // Least-squares joint speeds of a route for a six-value twist (linear, then angular).
    bool SolveRouteSpeeds(TIndex const& route, float const* twist, float* speeds) const;

    boost::shared_array<Link> links;                // by link id 0..jointMax, entry 0 unused
    boost::shared_array<RobotPartInfo> parts;       // by part id 0..partMax, entry 0 unused
    boost::shared_array<Link> cameraLinks;          // head chain: 1 torso, 3 neck, 2 head; agent frame
    boost::shared_array<RobotPartInfo> cameraParts; // head chain part poses, ids 1..3
    boost::shared_array<float> IKJointAngle;        // rad, last leg solution by link id
    boost::shared_array<float> IKJointVel;          // rad/s, leg joint speeds by link id
    int jointMin;
    int jointMax;
    int partMin;
    int partMax;
    float totalMass;    // kg
    salt::Vector3f TMC; // kg m, sum of mass times centre of mass, world frame
    salt::Vector3f CoM; // m, world frame
    std::map<int, HingeJointSense> hingeJointSenseMap;
    std::map<int, UniversalJointSense> universalJointSenseMap;
    std::map<std::string, int> jointIDMap; // perceptor name to link id
    std::vector<TIndex> routes;            // by link id; empty until first asked for
};
