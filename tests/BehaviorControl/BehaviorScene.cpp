/*
 * Puts an agent, a ball and other players into a world model by hand, then runs behaviours on it
 * and compares what they write. Placing the agent or the ball recomputes where ball and goal lie
 * relative to the agent, so both views of the world agree. A comparison runs one behaviour after
 * the other on that shared world, splits the two captured logs into words and numbers, looks for
 * the second log inside the first, and then compares the two walk requests. World and log are
 * common to both behaviours, while each has its own request and handler.
 */
#include "BehaviorScene.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "SceneWorld.h"
#include "Utilities/Logger.h"
#include "Utilities/XMLParser.h"
#include "salt/gmath.h"

namespace
{
// A log text as a sequence of words and numbers, so that logs can be compared up to rounding.
struct Token
{
    bool number;
    double value;
    std::string text;
};

// A number starts at a digit, or at '-' or '.' directly followed by one; the characters between
// numbers are gathered into one word. The text "pos=(2, -0.5)" becomes "pos=(", 2, ", ", -0.5 and
// ")". Empty text gives no tokens.
std::vector<Token> tokenise(std::string const& text)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < text.size())
    {
        char const* start = text.c_str() + i;
        char* end = nullptr;
        bool const numberStart = std::isdigit(static_cast<unsigned char>(text[i])) ||
                                 ((text[i] == '-' || text[i] == '.') && i + 1 < text.size() &&
                                  std::isdigit(static_cast<unsigned char>(text[i + 1])));
        double const value = numberStart ? std::strtod(start, &end) : 0.0;
        if (numberStart && end != start)
        {
            tokens.push_back({true, value, ""});
            i += static_cast<std::size_t>(end - start);
        }
        else
        {
            if (tokens.empty() || tokens.back().number)
            {
                tokens.push_back({false, 0.0, ""});
            }
            tokens.back().text += text[i];
            ++i;
        }
    }
    return tokens;
}

bool endsWith(std::string const& text, std::string const& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Within the part, the first word may be the end of a longer one and the last word its start.
bool sameToken(Token const& whole, Token const& part, bool first, bool last)
{
    if (whole.number != part.number)
    {
        return false;
    }
    if (whole.number)
    {
        // The tolerance grows with the expected value: for 9 it is 1e-4 * 10 = 0.001, so 9.0005
        // still matches, while near 0 it is about 0.0001.
        return std::fabs(whole.value - part.value) <= 1e-4 * (1.0 + std::fabs(part.value));
    }
    if (first)
    {
        return endsWith(whole.text, part.text);
    }
    if (last)
    {
        return whole.text.compare(0, part.text.size(), part.text) == 0;
    }
    return whole.text == part.text;
}

// Whether `part` occurs in `whole`, numbers compared up to rounding.
bool containsLoosely(std::string const& whole, std::string const& part)
{
    std::vector<Token> const w = tokenise(whole);
    std::vector<Token> const p = tokenise(part);
    // An empty part is refused here, because the loop below would accept it at once with k equal
    // to 0.
    if (p.empty() || p.size() > w.size())
    {
        return false;
    }
    for (std::size_t start = 0; start + p.size() <= w.size(); ++start)
    {
        std::size_t k = 0;
        while (k < p.size() && sameToken(w[start + k], p[k], k == 0, k + 1 == p.size()))
        {
            ++k;
        }
        if (k == p.size())
        {
            return true;
        }
    }
    return false;
}

// Runs from the initialiser of wm, which is declared before main and twin, so the parser, the
// logger and the world are set up before either behaviour is constructed. Moving wm below them in
// the class would break that order.
WorldModel& setUpWorld()
{
    enterSceneFolder("");
    StaticModule<XMLParser>::init();
    StaticModule<Logger>::init();
    WorldModel& wm = initSceneWorld();
    wm.getFieldInfo().teamIndex = TI_LEFT;
    wm.getFieldInfo().playMode = PM_PlayOn;
    wm.getFieldInfo().oppTeamName = kOppTeam;
    return wm;
}
} // namespace

// The behaviour is declared last, so the records and the handler it is given are already
// constructed.
BehaviorUnderTest::BehaviorUnderTest()
    : info(), request(), head(), handler(),
      behaviour(handler, BehaviorControlInterfaces(info, request, head, ""))
{
}

BehaviorScene::BehaviorScene() : wm(setUpWorld()), main(), twin()
{
    placeAgent(0.0f, 0.0f, 0.0f);
    placeBall(1.0f, 0.0f);
}

// Local positions stored by addOpponent are not recomputed here, so place the agent before adding
// opponents.
void BehaviorScene::placeAgent(float x, float y, float yawDeg, int unum)
{
    Self& self = wm.getSelf();
    self.pos = salt::Vector3f(x, y, 0.0f);
    self.torsoYaw = yawDeg;
    self.setUnum(unum);
    syncLocal();
}

void BehaviorScene::placeBall(float x, float y)
{
    // Seen there in this cycle.
    wm.getBall().setPos(salt::Vector3f(x, y, 0.0f));
    syncLocal();
}

// Shifts the point by the agent's position and turns it by minus the yaw, so that x points ahead
// and y to the left. From (1, 0) at yaw 90, the field point (1, 2) gives d = (0, 2) and the result
// (2, 0), straight ahead.
salt::Vector2f BehaviorScene::toLocal(salt::Vector2f field) const
{
    Self& self = wm.getSelf();
    salt::Vector2f const d = field - self.pos.To2D();
    float const h = salt::gDegToRad(self.torsoYaw);
    return salt::Vector2f(std::cos(h) * d.x() + std::sin(h) * d.y(),
                          -std::sin(h) * d.x() + std::cos(h) * d.y());
}

void BehaviorScene::syncLocal()
{
    Ball& ball = wm.getBall();
    salt::Vector2f const b = toLocal(ball.pos.To2D());
    ball.SetBallLocalPos(salt::Vector3f(b.x(), b.y(), 0.0f));
    ball.SetBallDistance(b.Length());
    ball.SetBallPhi(0.0);
    FieldInfo& field = wm.getFieldInfo();
    float const half = field.fieldLength / 2.0f;
    // The posts lie half a goal width to either side of the field's long axis. With 18 m and 2.1 m
    // they are at (9, 1.05) and (9, -1.05), and the centre is their midpoint.
    salt::Vector2f const post1 = toLocal(salt::Vector2f(half, field.goalWidth / 2.0f));
    salt::Vector2f const post2 = toLocal(salt::Vector2f(half, -field.goalWidth / 2.0f));
    field.oppGoalPost1Local = salt::Vector3f(post1.x(), post1.y(), 0.0f);
    field.oppGoalPost2Local = salt::Vector3f(post2.x(), post2.y(), 0.0f);
    field.oppGoalCenterLocal = (field.oppGoalPost1Local + field.oppGoalPost2Local) * 0.5f;
}

Player& BehaviorScene::addOpponent(int unum, float x, float y)
{
    Player& p = wm.getOpp(unum - 1);
    p.setPos(salt::Vector3f(x, y, 0.0f));
    p.setName(kOppTeam);
    salt::Vector2f const local = toLocal(salt::Vector2f(x, y));
    p.GetHeadLocalPosition() = salt::Vector3f(local.x(), local.y(), 0.5f);
    return p;
}

Player& BehaviorScene::addTeammate(int unum, float x, float y)
{
    Player& p = wm.getTmm(unum - 1);
    p.setPos(salt::Vector3f(x, y, 0.0f));
    p.setName(kOurTeam);
    return p;
}

void BehaviorScene::analyse(int role)
{
    wm.AnalysePlayerPosition();
    // Set after the analysis, so that it replaces whatever role that leaves.
    wm.getSelf().roleinteam = role;
}

void BehaviorScene::feel(salt::Vector3f const& acceleration)
{
    Self& self = wm.getSelf();
    self.acceleration = acceleration;
    self.UpdateBodyState();
}

bool BehaviorScene::localise()
{
    Self& self = wm.getSelf();
    // Copied by value, so that the exact pose can be written back after UpdateSelf.
    salt::Vector3f const pose = self.pos;
    float const yaw = self.torsoYaw;
    wm.SetupVisionSenseMap();
    wm.VisionOn();
    for (VisionObject flag : {VO_F1L, VO_F1R, VO_F2L})
    {
        VisionSense& sense = wm.getVisionSense(flag);
        // The sighting is computed from the current pose: x and y in the agent's frame, height
        // relative to the agent, distance as the 3D length. The flags have to be filled in before
        // UpdateSelf runs.
        salt::Vector2f const local = toLocal(sense.globalPos.To2D());
        sense.localPos = salt::Vector3f(local.x(), local.y(), sense.globalPos.z() - pose.z());
        sense.distance = sense.localPos.Length();
    }
    wm.UpdateSelf();
    // Localisation rounds; the scene keeps the pose it was given.
    self.pos = pose;
    self.torsoYaw = yaw;
    syncLocal();
    return wm.CanLocalize();
}

void BehaviorScene::poison()
{
    for (ActionRequest* r : {&main.request, &twin.request})
    {
        r->actionID = ActionRequest::stop;
        r->walkRequest.translation = salt::Vector2f(9.0f, 9.0f);
        r->walkRequest.rotation = 99.0;
    }
}

// Exact comparison is enough, since poison stores these same literals. A change to one of the
// compared fields already counts as touched.
bool BehaviorScene::untouched(ActionRequest const& request)
{
    return request.actionID == ActionRequest::stop &&
           request.walkRequest.translation == salt::Vector2f(9.0f, 9.0f) &&
           request.walkRequest.rotation == 99.0;
}

// The kick is not compared. A NaN in a step or turn makes the result false even when both requests
// hold one, because no comparison with NaN is true.
bool BehaviorScene::sameWalk(ActionRequest const& a, ActionRequest const& b)
{
    return a.actionID == b.actionID &&
           std::fabs(a.walkRequest.translation.x() - b.walkRequest.translation.x()) < 1e-6f &&
           std::fabs(a.walkRequest.translation.y() - b.walkRequest.translation.y()) < 1e-6f &&
           std::fabs(a.walkRequest.rotation - b.walkRequest.rotation) < 1e-5;
}

bool BehaviorScene::finiteWalk(ActionRequest const& request)
{
    return std::isfinite(request.walkRequest.translation.x()) &&
           std::isfinite(request.walkRequest.translation.y()) &&
           std::isfinite(request.walkRequest.rotation) && std::isfinite(request.kickRequest.kickAngle);
}

std::ostringstream& BehaviorScene::captureLog()
{
    // The stream is created and registered once; later calls return the same one with its contents
    // kept.
    if (mLog == nullptr)
    {
        mLog = new std::ostringstream;
        StaticModule<Logger>::getInstance().add("BehaviorControlLog", new LogStream(mLog, false));
    }
    return *mLog;
}

testing::AssertionResult BehaviorScene::matches(Run const& decision, Run const& expected)
{
    std::ostringstream& log = captureLog();
    // Emptied before each run, so that ran and wanted hold the lines of one behaviour each.
    log.str("");
    decision(main.behaviour);
    std::string const ran = log.str();
    log.str("");
    expected(twin.behaviour);
    std::string const wanted = log.str();
    // The main run's log stays readable for the caller.
    log.str(ran);
    // Setting the text leaves the write position at the start, so without this seek the next log
    // line would overwrite the restored text.
    log.seekp(0, std::ios_base::end);
    // A twin that logs nothing is a failure, since equal requests alone could also come from two
    // runs that wrote nothing.
    if (wanted.empty() || !containsLoosely(ran, wanted))
    {
        return testing::AssertionFailure() << "ran:\n" << ran << "\nexpected:\n" << wanted;
    }
    if (!sameWalk(main.request, twin.request))
    {
        return testing::AssertionFailure() << "the requests differ";
    }
    return testing::AssertionSuccess();
}

namespace SceneRuns
{
BehaviorScene::Run decision(void (Kestro3DBehaviorControl::*member)())
{
    // The lambda copies the member pointer, so the run stays usable after this call returns.
    return [member](Kestro3DBehaviorControl& b) { (b.*member)(); };
}

BehaviorScene::Run cover(float distance)
{
    return [distance](Kestro3DBehaviorControl& b) { b.CoverTeammate(distance); };
}

BehaviorScene::Run goTo(float x, float y, double speed)
{
    return [=](Kestro3DBehaviorControl& b) { b.GoToPoint(salt::Vector2f(x, y), speed); };
}

BehaviorScene::Run goToFacing(float x, float y, double heading)
{
    return [=](Kestro3DBehaviorControl& b) { b.GoToPointAndTurnTo(salt::Vector2f(x, y), heading); };
}
} // namespace SceneRuns
