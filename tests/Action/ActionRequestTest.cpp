/*
 * Pins down ActionRequest and ActionInfo as plain data: their default values, the names of the
 * action ids, and that each part of a request keeps its content when another part or the action
 * changes. Other code can therefore fill in a request piece by piece and pass copies of it around.
 */
#include "Action/ActionRequest.h"
#include "Action/ActionInfo.h"

#include <gtest/gtest.h>

#include <string>

TEST(ActionRequestTest, DefaultsAskToStand)
{
    const ActionRequest request;
    EXPECT_EQ(request.actionID, ActionRequest::stand);
    // The parts have defaults of their own although the default action, stand, is none of theirs.
    EXPECT_EQ(request.specialActionRequest.specialActionID, SpecialActionRequest::kickWithLeft);
    EXPECT_EQ(request.walkRequest.walkType, WalkRequest::normal);
    EXPECT_EQ(request.walkRequest.translation, salt::Vector2f(0.0f, 0.0f));
    EXPECT_EQ(request.walkRequest.rotation, 0.0);
    EXPECT_EQ(request.kickRequest.kickType, KickRequest::kickright);
    EXPECT_EQ(request.kickRequest.kickAngle, 0.0f);
    EXPECT_EQ(request.kickRequest.kickStrength, 0.0f);
    EXPECT_EQ(request.kickRequest.kickMode, 0);
    EXPECT_EQ(request.kickRequest.kickSpeed, 0);
    EXPECT_EQ(request.frameNumber, 0u);
    EXPECT_FALSE(request.breakRequest);

    const ActionInfo info;
    EXPECT_EQ(info.actionRequest.actionID, ActionRequest::stand);
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.frameNumber, 0u);
    EXPECT_EQ(info.walkParameter, 0.0);
    EXPECT_FALSE(info.stopWalking);
}

TEST(ActionRequestTest, ActionNames)
{
    // The numbers are written out, so reordering the enumerators fails here. 6 and -1 lie just
    // outside the valid range on either side.
    const struct
    {
        int id;
        const char* name;
    } cases[] = {{0, "stand"},
                 {1, "walk"},
                 {2, "kick"},
                 {3, "specialAction"},
                 {4, "getup"},
                 {5, "stop"},
                 {6, "Unknown action name, please edit ActionRequest::getActionName"},
                 {-1, "Unknown action name, please edit ActionRequest::getActionName"}};
    for (const auto& c : cases)
    {
        // Wrapped in std::string to compare the text; two char pointers would be compared by
        // address.
        EXPECT_EQ(std::string(ActionRequest::getActionName(static_cast<ActionRequest::ActionID>(c.id))),
                  c.name);
        ActionRequest request;
        request.actionID = static_cast<ActionRequest::ActionID>(c.id);
        // The overload without an argument must name the request's own action.
        EXPECT_EQ(std::string(request.getActionName()), c.name);
    }
}

TEST(ActionRequestTest, ChangingTheActionKeepsTheOtherParts)
{
    ActionRequest request;
    request.actionID = ActionRequest::kick;
    request.kickRequest.kickAngle = 12.5f;
    request.kickRequest.kickMode = 2;
    request.kickRequest.kickType = KickRequest::kickleft;
    // The kick values set above must survive this switch, which they could not if the parts shared
    // storage as in a union.
    request.actionID = ActionRequest::walk;
    request.walkRequest.walkType = WalkRequest::dash;
    request.walkRequest.translation = salt::Vector2f(0.04f, -0.01f);
    request.walkRequest.rotation = 15.0;
    request.specialActionRequest.specialActionID = SpecialActionRequest::init;
    request.frameNumber = 77;
    request.breakRequest = true;
    EXPECT_EQ(request.kickRequest.kickAngle, 12.5f);
    EXPECT_EQ(request.kickRequest.kickMode, 2);

    const ActionRequest copy = request;
    // Default-constructed first, so the next line tests assignment, while copy tests the copy
    // constructor.
    ActionRequest assigned;
    assigned = request;
    // The cast gives both pointers the same type; a braced list of mixed pointer types could not
    // be deduced.
    for (const ActionRequest* r : {&copy, static_cast<const ActionRequest*>(&assigned)})
    {
        EXPECT_EQ(r->actionID, ActionRequest::walk);
        EXPECT_EQ(r->kickRequest.kickAngle, 12.5f);
        EXPECT_EQ(r->kickRequest.kickMode, 2);
        EXPECT_EQ(r->kickRequest.kickType, KickRequest::kickleft);
        EXPECT_EQ(r->walkRequest.walkType, WalkRequest::dash);
        EXPECT_EQ(r->walkRequest.translation, salt::Vector2f(0.04f, -0.01f));
        EXPECT_EQ(r->walkRequest.rotation, 15.0);
        EXPECT_EQ(r->specialActionRequest.specialActionID, SpecialActionRequest::init);
        EXPECT_EQ(r->frameNumber, 77u);
        EXPECT_TRUE(r->breakRequest);
    }
}
