/*
 * Checks the text side of ActionRequest: special action names and their IDs, the type names of
 * walk and kick, and the line printOut writes. The tests fill a request's fields by hand and
 * compare the resulting strings. Those that print go through one helper, which hands printOut a
 * buffer of exactly printOutSize characters and returns the text as a string.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Action/ActionRequest.h"

namespace
{

std::string Printed(ActionRequest const& request)
{
    char buf[ActionRequest::printOutSize];
    // The filler holds no zero byte, so the string built on return ends where printOut put its own
    // terminator.
    std::memset(buf, 'x', sizeof(buf));
    request.printOut(buf);
    return buf;
}

} // namespace

TEST(ActionRequestText, SpecialActionNamesRoundTripAndUnknownNamesGiveSeven)
{
    for (int id = 0; id < 7; ++id)
    {
        auto const sid = static_cast<SpecialActionRequest::SpecialActionID>(id);
        EXPECT_EQ(SpecialActionRequest::getSpecialActionIDFromName(
                      SpecialActionRequest::getSpecialActionIDName(sid)),
                  sid);
    }
    // The last valid ID is 6, so 7 serves as the "not found" result. The lookup is case-sensitive:
    // "init" gives 6, "Init" gives 7.
    EXPECT_EQ(SpecialActionRequest::getSpecialActionIDFromName("init"), 6);
    EXPECT_EQ(SpecialActionRequest::getSpecialActionIDFromName("Init"), 7);
    char const* unknown =
        SpecialActionRequest::getSpecialActionIDName(static_cast<SpecialActionRequest::SpecialActionID>(9));
    EXPECT_STREQ(unknown, "Not have this Action,please edit ActionRequest::getSpecialActionName");
    EXPECT_EQ(SpecialActionRequest::getSpecialActionIDFromName(unknown), 7);
}

TEST(ActionRequestText, TypeNamesBelongOnlyToTheirAction)
{
    ActionRequest request;
    request.actionID = ActionRequest::walk;
    request.walkRequest.walkType = WalkRequest::dash;
    EXPECT_STREQ(request.getWalkTypeName(), "dash");
    // With walk as the action, the kick and special action getters return an empty string, not
    // null.
    EXPECT_STREQ(request.getKickTypeName(), "");
    EXPECT_STREQ(request.getSpecialActionName(), "");
    EXPECT_STREQ(KickRequest::getKickTypeName(static_cast<KickRequest::KickType>(5)),
                 "Unknown action name, please edit ActionRequest::getWalkTypeName");
}

TEST(ActionRequestText, PrintOutTable)
{
    struct Case
    {
        ActionRequest::ActionID action;
        int type;
        float x, y;
        char const* text;
    } const cases[] = {
        {ActionRequest::walk, 9, 0.0f, 0.0f,
         "walk : Unknown action name, please edit ActionRequest::getWalkTypeName,0.0 0.0"},
        {ActionRequest::walk, WalkRequest::normal, 0.25f, -1.04f, "walk : normal,0.2 -1.0"},
        {ActionRequest::kick, KickRequest::kickleft, 0, 0, "kick : kickleft"},
        {ActionRequest::specialAction, SpecialActionRequest::divingSaveRight, 0, 0,
         "specialAction : divingSaveRight"},
        {ActionRequest::stand, 0, 0, 0, "stand"},
        {ActionRequest::stop, 0, 0, 0, "stop"},
    };
    for (auto const& c : cases)
    {
        ActionRequest request;
        request.actionID = c.action;
        // The same number goes into all three sub-requests, so the action alone decides which name
        // is printed.
        request.walkRequest.walkType = static_cast<WalkRequest::WalkType>(c.type);
        request.walkRequest.translation.Set(c.x, c.y);
        request.kickRequest.kickType = static_cast<KickRequest::KickType>(c.type);
        request.specialActionRequest.specialActionID =
            static_cast<SpecialActionRequest::SpecialActionID>(c.type);
        EXPECT_EQ(Printed(request), c.text);
    }
}

TEST(ActionRequestText, PrintOutOfTheLargestValuesStaysInsideTheBuffer)
{
    ActionRequest request;
    request.actionID = ActionRequest::walk;
    request.walkRequest.walkType = static_cast<WalkRequest::WalkType>(77);
    // The largest float has 39 digits before the point, so with sign and ".0" each coordinate
    // takes 42 characters, on top of the long unknown-type text.
    request.walkRequest.translation.Set(-std::numeric_limits<float>::max(),
                                        -std::numeric_limits<float>::max());
    std::string const text = Printed(request);
    // Strictly less, because size() leaves out the terminator, which needs a place too.
    EXPECT_LT(text.size(), static_cast<size_t>(ActionRequest::printOutSize));
    // The ending shows that the second number was not cut off.
    EXPECT_EQ(text.substr(text.size() - 2), ".0");
}
