// Shared helpers of the body-model tests: the logs, a model with its tables open, and pose comparisons.
#pragma once

#include <gtest/gtest.h>

#include "RobotModel/Nao.h"
#include "salt/Matrix.h"
#include "salt/Vector3f.h"

// Gives the tests a view of the model's own tables.
class NaoProbe : public Nao
{
  public:
    using Robot::cameraLinks;
    using Robot::CoM;
    using Robot::jointIDMap;
    using Robot::totalMass;
};

// A freshly initialised model (the logs exist process-wide, see RobotModelTestLogs.cpp).
class NaoTest : public testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(nao.Init()); }

    Robot::Link& link(int id) { return nao.GetLink()[id]; }

    NaoProbe nao;
};

inline void ExpectVectorNear(salt::Vector3f const& v, salt::Vector3f const& expected, float tol)
{
    EXPECT_NEAR(v.x(), expected.x(), tol);
    EXPECT_NEAR(v.y(), expected.y(), tol);
    EXPECT_NEAR(v.z(), expected.z(), tol);
}

inline void ExpectRotationNear(salt::Matrix const& m, salt::Matrix const& expected, float tol)
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_NEAR(m(i, j), expected(i, j), tol) << "element (" << i << ", " << j << ")";
        }
    }
}
