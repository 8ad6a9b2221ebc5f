// The simulated Nao: 23 links with their joints, offsets and masses, and its leg inverse kinematics.
#pragma once

#include "RobotModel/Robot.h"
#include "salt/Matrix.h"
#include "salt/Vector3f.h"

class Nao : public Robot
{
  public:
    Nao();
    ~Nao() override;

    // Takes the body of one of the simulator's robot types (0 to 4; any other keeps the standard body).
    // Call before Init: the link table and the leg lengths follow from it.
    void SetRobotType(int type);

    // Closed-form leg solution refined numerically on the model; true when both stages succeed.
    bool IK_leg(salt::Matrix const& torso, salt::Matrix const& foot, bool left) override;
    // Closed-form solutions for both legs; a leg without solution keeps its earlier angles. The kicks and
    // special actions that call it set their poses on the standard legs: it solves on those, so that a
    // longer leg keeps their joint angles and reaches proportionally farther.
    void IK_leg(salt::Matrix const& torso, salt::Matrix const& leftFoot, salt::Matrix const& rightFoot);
    // The same on this robot type's own legs: the poses are where its feet go, in metres.
    void IK_ownLegs(salt::Matrix const& torso, salt::Matrix const& leftFoot, salt::Matrix const& rightFoot);
    // Closed-form solution of one leg from the hip-joint pose and the ankle-joint pose.
    bool IK_leg(salt::Matrix const& hip, float A, float B, salt::Matrix const& ankle, bool left) override;
    // Closed-form solution of one leg of this robot type from the torso pose and the ankle-joint pose (its
    // position the ankle joint, its rotation the foot's), without the numerical refinement.
    bool IK_ankle(salt::Matrix const& torso, salt::Matrix const& ankle, bool left);
    // m: thigh plus shank of this robot type, and the half distance between its hip joints.
    float LegLength() const { return NAO_A + NAO_B; }
    float HalfHipWidth() const { return NAO_Dr.x(); }
    // Joint speeds of one leg for given torso and foot velocities, into the joint speed table by link id.
    void CalcLegJointVel(salt::Vector3f const& torsoVel, salt::Vector3f const& torsoAngVel,
                         salt::Vector3f const& footVel, salt::Vector3f const& footAngVel, bool left) override;

    void SetupLinks() override;
    void SetupRobotPartInfo() override;

  private:
    void SetupHeadChain();
    // Hip-joint and ankle-joint poses of one leg from the torso and foot poses.
    salt::Matrix HipPose(salt::Matrix const& torso, bool left) const;
    salt::Matrix AnklePose(salt::Matrix const& foot) const;
    // Both legs' closed-form solutions for legs of thigh A and shank B (m).
    void SolveBothLegs(salt::Matrix const& torso, salt::Matrix const& leftFoot, salt::Matrix const& rightFoot,
                       float A, float B);

    // Body dimensions: m, kg; frame x right, y forward, z up; the link table mirrors them for the other side.
    float footMass;
    salt::Vector3f footCoM; // also the ankle-roll anchor
    salt::Vector3f anklePitchAnchor;
    float anklePitchMass;
    float shankMass;
    salt::Vector3f kneeAnchor;
    float thighMass;
    salt::Vector3f thighCoM;        // also the hip-pitch anchor
    salt::Vector3f hipYawPitchAxis; // unit
    salt::Vector3f hipAnchor;       // x is the half hip width
    salt::Vector3f hipRollAnchor;
    float hipYawPitchMass;
    float hipRollMass;
    float torsoMass;
    salt::Vector3f torsoStartPos;
    salt::Vector3f neckAnchor;
    float neckMass;
    salt::Vector3f headAnchor;
    float headMass;
    salt::Vector3f shoulderAnchor; // x is the half shoulder width
    float shoulderMass;
    salt::Vector3f upperArmCoM; // also its anchor
    float upperArmMass;
    salt::Vector3f elbowAnchor;
    float elbowMass;
    salt::Vector3f lowerArmCoM; // also its anchor
    float lowerArmMass;

    // Leg dimensions derived from the link table.
    float NAO_A;           // m, thigh length
    float NAO_B;           // m, shank length
    float NAO_A0;          // m, thigh length of the standard legs
    float NAO_B0;          // m, shank length of the standard legs
    float kneeOffset;      // rad, the knee joint ahead of the hip joint over the thigh length
    salt::Vector3f NAO_Dl; // m, torso origin to left hip joint, torso frame
    salt::Vector3f NAO_Dr; // m, torso origin to right hip joint, torso frame
    salt::Vector3f NAO_E;  // m, foot centre of mass to ankle joint, foot frame
};
