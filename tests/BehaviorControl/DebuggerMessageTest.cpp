/*
 * Checks the text of the debugger state messages, and that nothing goes out while the link is
 * closed. fillWorld writes the agent, two other players, a ball and a polygon into the shared
 * world, from which the message builders read; only the walk and the way points are passed in. The
 * expected texts repeat those numbers by hand, so a value changed in fillWorld must change there
 * too.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Action/WalkRequest.h"
#include "AdvancedAgent/DebuggerStateMessage.h"
#include "BehaviorControl/WalkPathPlanningControl.h"
#include "DebugScene.h"

namespace
{
using salt::Vector3f;

// The second vector of each call is the one the messages print: base 1.5 gives 1.5 0.1 0.3 for the
// left arm.
void setLimbs(Player& player, float base)
{
    Vector3f const none(0, 0, 0);
    player.SetLeftArm(none, Vector3f(base, 0.1f, 0.3f));
    player.SetRightArm(none, Vector3f(base, -0.1f, 0.3f));
    player.SetLeftFoot(none, Vector3f(base, 0.05f, 0));
    player.SetRightFoot(none, Vector3f(base, -0.05f, 0));
}

// Takes the base as text because it must match the message's shortest form: std::to_string would
// turn -1 into -1.000000.
std::string limbs(std::string const& base)
{
    return "<lla>" + base + " 0.1 0.3</lla><rla>" + base + " -0.1 0.3</rla><lf>" + base + " 0.05 0</lf><rf>" +
           base + " -0.05 0</rf>";
}

class DebuggerMessageTest : public testing::Test
{
  protected:
    DebugScene scene;
    WalkRequest walk;

    // The agent, one teammate whose head stands off its position, one opponent, the ball, one triangle.
    void fillWorld()
    {
        Self& self = scene.wm.getSelf();
        self.CurrentCycle = 1234;
        self.torsoYaw = -12.25f;
        // The planning form shows this pitch where the others show the yaw, so the two must
        // differ. The tiny value also pins the exponent notation.
        self.torsoPitch = 1e-05f;
        self.setUnum(7);
        self.pos = Vector3f(1.5f, -2, 0.35f);
        setLimbs(self, 1.5f);

        Player& mate = scene.wm.getTmm(2);
        mate.setUnum(3);
        // The reference form prints this head point, the other two forms print pos; equal values
        // would hide a mix-up.
        mate.SetHead(Vector3f(0, 0, 0), Vector3f(-1.02f, 2, 0.5f));
        // The tracked position need not be the head point.
        mate.pos = Vector3f(-1, 2, 0.4f);
        setLimbs(mate, -1);
        Player& opp = scene.wm.getOpp(1);
        opp.setUnum(2);
        opp.setPos(Vector3f(4, 0, 0.5f));
        setLimbs(opp, 4);

        scene.wm.getBall().pos = Vector3f(3, 0.5f, 0.04f);
        ConvexHullManager& hulls = scene.wm.getConvexHullManager();
        hulls.AddArea({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)});
        hulls.MergeConvexHull();

        walk.translation = salt::Vector2f(0.12f, -0.04f);
        walk.rotation = 0.5;
    }

    // Leaves the outermost element open; each expected text closes it at its own end.
    std::string const own =
        "<r><c>1234</c><rp><dir>-12.25</dir><pos><t>Kestro3D</t><u>7</u><h>1.5 -2 0.35</h>" + limbs("1.5") +
        "</pos></rp>";
    std::string const ball = "<o><role>ball</role><id>1</id><pos>3 0.5 0.04</pos></o>";
    std::string const opponent = "<p><t>Oponent</t><u>2</u><h>4 0 0.5</h>" + limbs("4") + "</p>";
};
} // namespace

TEST_F(DebuggerMessageTest, ReferenceFormListsEverythingInOrder)
{
    fillWorld();
    std::string const expected = own + "<av><p><t>Kestro3D</t><u>3</u><h>-1.02 2 0.5</h>" + limbs("-1") +
                                 "</p>" + opponent + ball +
                                 "<chm><ch><pos>0 0 0</pos><pos>1 0 0</pos><pos>0 1 0</pos></ch>" +
                                 "</chm></av><ad><x>0.12</x><y>-0.04</y><r>0.5</r><wp></wp></ad></r>";
    // An empty way-point list still yields an empty wp element here, whereas walkPathText drops
    // the element when its plan is null.
    EXPECT_EQ(DebuggerStateMessage::referenceText(walk, {}), expected);

    std::string const withWayPoints = DebuggerStateMessage::referenceText(walk, {salt::Vector2f(2, -1.5f)});
    EXPECT_NE(withWayPoints.find("<wp><pos>2 -1.5</pos></wp></ad></r>"), std::string::npos) << withWayPoints;
}

TEST_F(DebuggerMessageTest, WalkPathAndPlanningFormsDifferOnlyWhereTheyShould)
{
    fillWorld();
    std::string const players =
        "<av><p><t>Kestro3D</t><u>3</u><h>-1 2 0.4</h>" + limbs("-1") + "</p>" + opponent;
    std::string const action = "<ad><x>0.12</x><y>-0.04</y><r>0.5</r>";
    EXPECT_EQ(DebuggerStateMessage::walkPathText(walk, nullptr),
              own + players + ball + "</av>" + action + "</ad></r>");
    std::vector<salt::Vector2f> const planned = {salt::Vector2f(3, 0), salt::Vector2f(0, 0)};
    EXPECT_EQ(DebuggerStateMessage::walkPathText(walk, &planned),
              own + players + ball + "</av>" + action + "<wp><pos>3 0</pos><pos>0 0</pos></wp></ad></r>");

    std::string planningOwn = own;
    // Swaps the six characters of the yaw for the pitch. The planning form also ends after the
    // players, without ball or action.
    planningOwn.replace(planningOwn.find("-12.25"), 6, "1e-05");
    EXPECT_EQ(DebuggerStateMessage::planningText(), planningOwn + players + "</av></r>");
}

// Without fillWorld no other player is listed, and the untouched walk prints as zeros. The
// comparison starts at the field part, leaving the agent's own data unchecked.
TEST_F(DebuggerMessageTest, EmptyFieldLeavesOnlyTheBallAndAnEmptyPolygonList)
{
    std::string const text = DebuggerStateMessage::referenceText(walk, {});
    std::size_t const field = text.find("<av>");
    ASSERT_NE(field, std::string::npos);
    EXPECT_EQ(text.substr(field), "<av><o><role>ball</role><id>1</id><pos>0 0 0</pos></o><chm></chm></av>"
                                  "<ad><x>0</x><y>0</y><r>0</r><wp></wp></ad></r>");
}

TEST_F(DebuggerMessageTest, WalkPathMessageCarriesThePlanOnlyInTheDestinationTest)
{
    WalkPathPlanningControl behaviour(scene.handler, scene.interfaces());
    scene.command("(o (1 0 0.2)) (d (3 0))");
    behaviour.execute();
    std::string const planned = behaviour.stateMessage();
    // The plan is listed from the destination back to the agent, which the scene's constructor put
    // at 0 0. Only the first and last points are pinned; those between may vary.
    EXPECT_NE(planned.find("<wp><pos>3 0</pos>"), std::string::npos) << planned;
    EXPECT_NE(planned.find("<pos>0 0</pos></wp></ad></r>"), std::string::npos) << planned;

    // A joystick command keeps the old plan, but the message no longer shows it.
    scene.command("(j (0.05 0.01 3))");
    behaviour.execute();
    EXPECT_EQ(behaviour.stateMessage().find("<wp>"), std::string::npos);
}

TEST_F(DebuggerMessageTest, NothingIsBuiltOrSentWhileTheLinkIsClosed)
{
    fillWorld();
    EXPECT_EQ(DebuggerStateMessage::connectedLink(), nullptr);
    // Drops whatever the set-up logged, so the empty log below speaks for the send alone.
    scene.log.clear();
    DebuggerStateMessage::sendReferenceForm(walk, {});
    EXPECT_FALSE(scene.planning.mSendDebugInfo);
    EXPECT_EQ(scene.log.text(), "");

    // Set beforehand to show that the behaviour's send leaves the flag as it is with the link
    // closed, though it still logs its own name.
    scene.planning.mSendDebugInfo = true;
    WalkPathPlanningControl behaviour(scene.handler, scene.interfaces());
    behaviour.sendMsg2GuiDebugger();
    EXPECT_TRUE(scene.planning.mSendDebugInfo);
    EXPECT_EQ(scene.log.text(), "WalkPathPlanningControl::sendMsg2GuiDebugger\n");
}
