/*
 * Composes a tagged text report from the world model and sends it over the debugger link. Each
 * public form creates its own message object and calls the private pieces in turn; they all append
 * to one stream, so the order of calls is the order of the text. Some pieces only open or close a
 * tag: begin pairs with end, beginField with endField, and ball and polygons belong between the
 * latter two. sendReferenceForm joins building, link check and sending.
 */
#include "AdvancedAgent/DebuggerStateMessage.h"

#include "Action/WalkRequest.h"
#include "AdvancedAgent/AdvancedAgent.h"
#include "Net/Net.h"
#include "Net/NetManager.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"

namespace
{
// The debugger knows the own side by this name, whatever team name is configured.
constexpr char const* kOwnTeam = "Kestro3D";
constexpr char const* kOtherTeam = "Oponent";

WorldModel& world()
{
    return StaticModule<WorldModel>::getInstance();
}
} // namespace

DebuggerStateMessage::DebuggerStateMessage() : mOut()
{
}

// Leaves the outer tag open; end closes it, so each form has to call both.
void DebuggerStateMessage::begin()
{
    mOut << "<r><c>" << world().getSelf().CurrentCycle << "</c>";
}

void DebuggerStateMessage::ownRecord(float direction)
{
    Self& self = world().getSelf();
    mOut << "<rp><dir>" << direction << "</dir><pos><t>" << kOwnTeam << "</t><u>" << self.GetUnum() << "</u>";
    // The own record puts the field position here in every form; PlayerPoint affects only the
    // records written by beginField.
    element("h", self.pos);
    limbs(self);
    mOut << "</pos></rp>";
}

void DebuggerStateMessage::beginField(PlayerPoint point)
{
    mOut << "<av>";
    WorldModel& wm = world();
    for (bool const own : {true, false})
    {
        for (int i = 0; i < WorldModel::TEAM_SIZE; ++i)
        {
            Player& player = own ? wm.getTmm(i) : wm.getOpp(i);
            // Invalid players are left out entirely, so the number of records varies and a reader
            // has to go by team and number, not by place in the list.
            if (!player.isValid())
            {
                continue;
            }
            mOut << "<p><t>" << (own ? kOwnTeam : kOtherTeam) << "</t><u>" << player.GetUnum() << "</u>";
            element("h", point == HeadPoint ? player.GetHeadGloblePosition() : player.pos);
            limbs(player);
            mOut << "</p>";
        }
    }
}

void DebuggerStateMessage::ball()
{
    mOut << "<o><role>ball</role><id>1</id>";
    element("pos", world().getBall().pos);
    mOut << "</o>";
}

void DebuggerStateMessage::polygons()
{
    WorldModel& wm = world();
    mOut << "<chm>";
    // Both managers' polygons go into one element with nothing marking where the first group ends.
    // The list holds pointers so that the managers themselves are not copied.
    for (ConvexHullManager* manager : {&wm.getConvexHullManager(), &wm.getSafeConvexHullManager()})
    {
        for (std::vector<salt::Vector3f> const& polygon : manager->GetConvexHull())
        {
            mOut << "<ch>";
            for (salt::Vector3f const& corner : polygon)
            {
                element("pos", corner);
            }
            mOut << "</ch>";
        }
    }
    mOut << "</chm>";
}

void DebuggerStateMessage::endField()
{
    mOut << "</av>";
}

// A null wayPoints leaves the way-point element out, while an empty list still writes its opening
// and closing tags.
void DebuggerStateMessage::action(WalkRequest const& walk, std::vector<salt::Vector2f> const* wayPoints)
{
    mOut << "<ad><x>" << walk.translation.x() << "</x><y>" << walk.translation.y() << "</y><r>"
         << walk.rotation << "</r>";
    if (wayPoints != nullptr)
    {
        mOut << "<wp>";
        for (salt::Vector2f const& p : *wayPoints)
        {
            mOut << "<pos>";
            point(p);
            mOut << "</pos>";
        }
        mOut << "</wp>";
    }
    mOut << "</ad>";
}

// Closes the outer tag and returns the finished text; the stream is not reset, so a message object
// serves for one report.
std::string DebuggerStateMessage::end()
{
    mOut << "</r>";
    return mOut.str();
}

std::string DebuggerStateMessage::referenceText(WalkRequest const& walk,
                                                std::vector<salt::Vector2f> const& wayPoints)
{
    DebuggerStateMessage message;
    message.begin();
    message.ownRecord(world().getSelf().GetTorsoYawAngle());
    message.beginField(HeadPoint);
    message.ball();
    message.polygons();
    message.endField();
    message.action(walk, &wayPoints);
    return message.end();
}

std::string DebuggerStateMessage::walkPathText(WalkRequest const& walk,
                                               std::vector<salt::Vector2f> const* wayPoints)
{
    DebuggerStateMessage message;
    message.begin();
    message.ownRecord(world().getSelf().GetTorsoYawAngle());
    message.beginField(FieldPosition);
    message.ball();
    message.endField();
    message.action(walk, wayPoints);
    return message.end();
}

std::string DebuggerStateMessage::planningText()
{
    DebuggerStateMessage message;
    message.begin();
    message.ownRecord(world().getSelf().GetTorsoPitchAngle());
    message.beginField(FieldPosition);
    message.endField();
    return message.end();
}

void DebuggerStateMessage::sendReferenceForm(WalkRequest const& walk,
                                             std::vector<salt::Vector2f> const& wayPoints)
{
    // Cleared before the link is looked up, so the planning report is switched off even when no
    // debugger is connected.
    StaticModule<AdvancedAgent>::getInstance().mSendDebugInfo = false;
    Net* const link = connectedLink();
    if (link != nullptr)
    {
        send(*link, referenceText(walk, wayPoints), "");
    }
}

Net* DebuggerStateMessage::connectedLink()
{
    // Validity is tested at each call, so fetch the link anew for each report instead of keeping
    // the pointer. Callers do not own it.
    Net& link = StaticModule<NetManager>::getInstance().selectNetwork("GuiDebugger");
    return link.isValid() ? &link : nullptr;
}

void DebuggerStateMessage::send(Net& link, std::string const& text, char const* logPrefix)
{
    // The prefix goes into the log only; the debugger receives the bare text.
    StaticModule<Logger>::getInstance()["DebugLog"] << logPrefix << text << std::endl;
    link.PutMessage(text);
}

void DebuggerStateMessage::point(salt::Vector3f const& p)
{
    mOut << p.x() << ' ' << p.y() << ' ' << p.z();
}

// Way points carry two numbers where all other positions carry three, so a point (3, 4.5) is
// written as "3 4.5".
void DebuggerStateMessage::point(salt::Vector2f const& p)
{
    mOut << p.x() << ' ' << p.y();
}

// The tag is given without brackets and is used for both ends; the coordinates between them are
// separated by single spaces.
void DebuggerStateMessage::element(char const* tag, salt::Vector3f const& p)
{
    mOut << '<' << tag << '>';
    point(p);
    mOut << "</" << tag << '>';
}

// Taking a Player lets ownRecord pass the agent's own Self here, so own and other records list the
// limbs alike.
void DebuggerStateMessage::limbs(Player& player)
{
    element("lla", player.GetLeftArmGloblePosition());
    element("rla", player.GetRightArmGloblePosition());
    element("lf", player.GetLeftFootGloblePosition());
    element("rf", player.GetRightFootGloblePosition());
}
