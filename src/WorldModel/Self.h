// The agent's own body: cycle clock, role, sensor readings, torso orientation, balance and fall tests.
#pragma once

#include <string>

#include "WorldModel/Player.h"
#include "salt/Matrix.h"

class Self : public Player
{
  public:
    // The robot type with the toe joints "lle7" and "rle7".
    static constexpr int TOE_ROBOT_TYPE = 4;

    // Which way the robot lies, or upright.
    enum BodyState
    {
        Upright,
        OnBack,
        OnBelly,
        OnLeftSide,
        OnRightSide
    };

    Self();
    ~Self() override;

    // Sets up the robot model; false when that fails.
    bool Init();
    // Robot type for the scene command: the chosen one, else 0, 1 or 4 by uniform number; -1 before Init.
    int GetRobotType() const;
    // Scene file for the scene command, by robot kind and uniform number.
    std::string GetModelFileName() const;

    // Component index 0..2 of one sensor vector.
    void setGyroAngularVel(int index, float value);
    void setAcceleration(int index, float value);
    void setLFCenterVel(int index, float value);
    void setRFCenterVel(int index, float value);
    void setLFForce(int index, float value);
    void setRFForce(int index, float value);

    // Once per perception, with the pose that maps agent-frame positions into the field frame.
    void UpdateRobotMatrix(const salt::Matrix& pose);
    void UpdateRobotTorsoInfo(const salt::Matrix& pose);
    void UpdateRobotCoM();
    void UpdateBodyState();
    void SetTorsoYawAngle(const salt::Matrix& pose);
    // yaw in degrees, as SetTorsoYawAngle stored it.
    void SetTorsoPitchAngle(const salt::Matrix& pose, float yaw);
    void SetTorsoRollAngle(const salt::Matrix& pose, float yaw);
    void SetTorsoPitchAngleByGyro(const salt::Matrix& pose);

    float GetTorsoYawAngle() const;
    float GetTorsoPitchAngle() const;
    float GetTorsoRollAngle() const;
    float GetTorsoRollAngleByGyro() const;
    float GetTorsoPitchAngleByGyro() const;
    float GetTorsoYawAngleByGyro() const;
    salt::Vector3f GetRobotCoM() const;
    salt::Vector3f GetAcceleration() const;

    // How the robot lies at the last update, renewed with every perception whether the robot localises or
    // not: by this cycle's accelerometer reading (gravity), and by pitch and roll, which are renewed only
    // while the robot localises, where gravity is unclear.
    BodyState GetBodyState() const;
    // Whether the robot is down: the low-pass filtered accelerometer shows less than half of gravity along
    // the torso's z axis. Renewed with every perception, like the body state.
    bool IsDown() const;
    // m/s^2, torso frame: the accelerometer, low-pass filtered, that IsDown judges.
    salt::Vector3f GetFilteredAcceleration() const;

    bool onMyback() const;
    bool onMyBelly() const;
    bool onMySide() const;
    // Logs the foot forces; true when both feet carry load.
    bool onMyfeet() const;
    // Whether the centre of mass lies over the loaded foot or feet.
    bool mCoMIsStable() const;

    void SetWalkingDsForLocalize(salt::Vector3f ds, double rotation);

    int CurrentCycle;                // world updates so far; the clock of motion engines and head control
    float heardYaw;                  // degrees, field frame, derived from the team message
    float torsoYaw;                  // degrees, field frame
    int roleinteam;                  // -1 unknown, 0 goalie, 1 forward1, 2 forward2, 3 center, 4..9 guards
    int robotKind;                   // 0 before Init, 1 the Nao
    int sceneRobotType;              // robot type that the scene command named; -1 before it
    int chosenRobotType;             // robot type chosen on the command line, 0 to 4; -1 none
    salt::Vector3f lfCenter;         // centre of pressure of the left foot, as the simulator sends it
    salt::Vector3f rfCenter;         // centre of pressure of the right foot
    salt::Vector3f lfForce;          // force on the left foot
    salt::Vector3f rfForce;          // force on the right foot
    salt::Vector3f gyroAngularVel;   // degrees/s, torso
    salt::Vector3f acceleration;     // m/s^2, torso
    salt::Matrix torsoMatrixByGyroX; // rotation by this cycle's negated gyro x rate about gyroAxisX
    salt::Vector3f gyroAxisX;        // unit axis of that rotation
    salt::Vector3f com;              // m, centre of mass, agent frame
    salt::Matrix rotZPlus90;         // agent frame to robot frame
    salt::Matrix rotZMinus90;        // robot frame to agent frame
    float torsoRoll;                 // degrees
    float torsoPitch;                // degrees, positive leaning forward onto the belly
    float torsoRollByGyro;           // degrees
    float torsoPitchByGyro;          // degrees, integral of the negated gyro x rate
    float torsoYawByGyro;            // degrees
    salt::Vector3f walkingDs;        // m, step displacement reported by the walking engine
    double walkingRotation;          // degrees, step rotation reported by the walking engine

  private:
    BodyState bodyState;
    // The server creates every robot standing; its first readings are the drop onto the field (nothing, or
    // even gravity upside down) and the landings.
    salt::Vector3f filteredAcceleration{0.0f, 0.0f, 9.81f};
};
