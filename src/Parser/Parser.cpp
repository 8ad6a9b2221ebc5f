/*
 * Reads the simulator's messages, which are bracketed lists of atoms, and writes their contents
 * into the world model, Self and Nao. parseAll fetches one top-level list at a time, picks a
 * handler by the first letters of its head and hands it the items after the head. The order of the
 * lists matters, because the team side from the game state decides how landmarks seen later are
 * named. Numbers go through parseValue, which clamps or zeroes what does not fit. The parse state
 * is held in members, so that release() can free it from the destructor too.
 */
#include "Parser/Parser.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "RobotModel/Nao.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/FieldInfo.h"
#include "WorldModel/HearInfo.h"
#include "WorldModel/Self.h"
#include "WorldModel/WorldModel.h"

namespace
{

LogStream& parserLog()
{
    return StaticModule<Logger>::getInstance()["ParserLog"];
}
LogStream& mainLog()
{
    return StaticModule<Logger>::getInstance()["MainLog"];
}
WorldModel& world()
{
    return StaticModule<WorldModel>::getInstance();
}

// Text of the first element of a list when that element is an atom; null otherwise.
const char* headOf(elt const* e)
{
    // An empty list and a list that begins with another list both give null. A non-null result
    // also proves that e->list exists, which is why callers go on to item->list->next without a
    // check of their own.
    if (e == nullptr || e->ty != SEXP_LIST || e->list == nullptr || e->list->ty != SEXP_VALUE)
    {
        return nullptr;
    }
    return e->list->val;
}

bool headStartsWith(elt const* e, char letter)
{
    const char* head = headOf(e);
    // Only the first letter counts, so any longer head with the same start matches as well; an
    // empty atom matches no letter.
    return head != nullptr && head[0] == letter;
}

// The k-th atom after the head of an item; null when it is missing or a list.
elt const* valueOf(elt const* item, int k)
{
    if (headOf(item) == nullptr)
    {
        return nullptr;
    }
    elt const* v = item->list->next;
    // Lists are counted along with atoms: in (pol 3.5 (x) 12), k = 1 lands on (x) and gives null
    // instead of moving on to 12.
    for (; v != nullptr && k > 0; --k)
    {
        v = v->next;
    }
    return (v != nullptr && v->ty == SEXP_VALUE) ? v : nullptr;
}

// Malformed input: the item lacks a value that its head promises, so it is skipped.
void warnMissing(elt const* item)
{
    const char* head = headOf(item);
    // Streaming a null character pointer is undefined, hence the empty text for an item without a
    // head.
    parserLog() << "[Parser Warning]missing value in item: " << (head != nullptr ? head : "") << std::endl;
}

// The first value of an item, logged; null (with the warning) when it is missing.
elt const* loggedValue(elt const* item)
{
    elt const* v = valueOf(item, 0);
    if (v == nullptr)
    {
        warnMissing(item);
        return nullptr;
    }
    parserLog() << v->val << std::endl;
    return v;
}

// The three values of an item such as (rt X Y Z) or (pol D T P); false (with the warning) when one is
// missing, in which case nothing is read.
bool threeValues(elt const* item, elt const* (&atoms)[3], float (&out)[3])
{
    for (int i = 0; i < 3; ++i)
    {
        atoms[i] = valueOf(item, i);
        if (atoms[i] == nullptr)
        {
            warnMissing(item);
            return false;
        }
    }
    for (int i = 0; i < 3; ++i)
    {
        // The result can be ignored, since the loop above has shown each atom to be a value. Text
        // that is no number arrives as 0.
        Parser::parseValue(atoms[i], out[i]);
    }
    return true;
}

// Sensor values, each logged on a line of its own.
bool readThreeValues(elt const* item, float (&out)[3])
{
    elt const* atoms[3];
    if (!threeValues(item, atoms, out))
    {
        return false;
    }
    // Logs the text as received, whereas readPolar logs the converted numbers.
    for (elt const* atom : atoms)
    {
        parserLog() << atom->val << std::endl;
    }
    return true;
}

// Lets the gyro, the accelerometer and the foot sensors share one writer; a setter used with it
// must take an index from 0 to 2 and a float.
typedef void (Self::*VectorSetter)(int index, float value);

void storeVector(VectorSetter set, float const (&values)[3])
{
    Self& self = world().getSelf();
    for (int i = 0; i < 3; ++i)
    {
        (self.*set)(i, values[i]);
    }
}

// GYR and ACC: the name item is logged only; every reading is taken as the torso's.
bool parseTorsoSensor(elt const* items, char valueHead, VectorSetter set)
{
    for (elt const* item = items; item != nullptr; item = item->next)
    {
        if (headStartsWith(item, 'n'))
        {
            // The result is not needed: a missing name costs a warning, and the readings after it
            // are still stored.
            loggedValue(item);
        }
        else if (headStartsWith(item, valueHead))
        {
            float values[3];
            if (readThreeValues(item, values))
            {
                storeVector(set, values);
            }
        }
    }
    return true;
}

// (pol D T P): the three values, logged on one line.
bool readPolar(elt const* polItem, float (&values)[3])
{
    elt const* atoms[3];
    if (!threeValues(polItem, atoms, values))
    {
        return false;
    }
    parserLog() << values[0] << " " << values[1] << " " << values[2] << std::endl;
    return true;
}

// A whole object seen as one point: look-up, name and values are logged in this order.
void storeSeenPoint(std::string const& name, elt const* polItem)
{
    WorldModel& wm = world();
    // The look-up comes before the values are read, so an incomplete item still passes its name to
    // setVisionObjectMap but stores no position.
    const VisionObject id = wm.setVisionObjectMap(name.c_str());
    parserLog() << name << std::endl;
    float values[3];
    if (readPolar(polItem, values))
    {
        wm.setVisionSenseMap(id, values[0], values[1], values[2]);
    }
}

// A team on the right sees the field mirrored; the own goal is kept at -x by swapping ends and sides.
void mirrorLandmarkName(std::string& name)
{
    // "F1L" becomes "F2R" and "G2R" becomes "G1L". The caller must pass at least three characters.
    // The two switches work independently: an unexpected character is logged and kept, while the
    // other one is still swapped.
    switch (name[2])
    {
    case 'L':
        name[2] = 'R';
        break;
    case 'R':
        name[2] = 'L';
        break;
    default:
        parserLog() << "Unknow Flag or Goal(L or R)" << std::endl;
        break;
    }
    switch (name[1])
    {
    case '1':
        name[1] = '2';
        break;
    case '2':
        name[1] = '1';
        break;
    default:
        parserLog() << "Unknow Flag or Goal(1 or 2)" << std::endl;
        break;
    }
}

// An atom's number as the C library reads it. std::from_chars gives the same value whenever it reads the
// whole text and is much quicker; what it does not take whole (a sign '+', hex, trailing letters, a
// value out of range) goes to the C library's own conversion.
template <typename Number, typename Conversion> Number textToNumber(elt const* atom, Conversion convert)
{
    Number value{};
    char const* const end = atom->val + std::strlen(atom->val);
    const std::from_chars_result read = std::from_chars(atom->val, end, value);
    // Both conditions are needed. For "12abc" from_chars reports no error but stops at the 'a', so
    // the text goes to the C conversion, which also gives 12; "+5" is refused outright and becomes
    // 5 there.
    if (read.ec == std::errc() && read.ptr == end)
    {
        return value;
    }
    return convert(atom->val);
}

const char* const PARSE_BEGIN =
    "***************************************the beginning of parser***************************************";
const char* const PARSE_END = "***************************************[Parser]successfully parse one message "
                              "form server***************************************";

} // namespace

Parser::Parser() : mOppTeamNameKnown(false), mContinuation(nullptr), mSexp(nullptr)
{
    // Start size and growth step, in bytes, of the buffers in which the s-expression library
    // gathers an atom; set here, before this object parses its first message.
    set_parser_buffer_params(10, 512);
}

Parser::~Parser()
{
    release();
}

void Parser::release()
{
    // The pointers are cleared after the destroy calls, so that a second release(), such as the
    // destructor's after a finished parseAll, does not free the same memory again.
    destroy_sexp(mSexp);
    mSexp = nullptr;
    destroy_continuation(mContinuation);
    mContinuation = nullptr;
}

bool Parser::parseAll(std::string const& message)
{
    // The continuation remembers how far the text has been read, so repeated iparse_sexp calls
    // with it return one top-level list after another and null at the end. The message must stay
    // unchanged until release().
    mContinuation = init_continuation(message.c_str());
    // Heard text is said by anyone in range; brackets inside it must not cost the lists after it.
    mContinuation->textListHead = "hear";
    mSexp = iparse_sexp(message.c_str(), message.size(), mContinuation);
    parserLog() << PARSE_BEGIN << std::endl;
    // Cleared only by an unknown first letter. Items skipped inside a known list lead to warnings,
    // and the handlers' own return values are not looked at here.
    bool allKnown = true;
    while (mSexp != nullptr)
    {
        const char* head = headOf(mSexp);
        // A stray atom or an empty list at top level has no head; it is passed over without a
        // warning and freed like the others.
        if (head != nullptr)
        {
            // Null when the list holds nothing but its head; each handler has to cope with that.
            elt const* items = mSexp->list->next;
            // Case matters: 'H' is a hinge joint, while 'h' is a heard message.
            switch (head[0])
            {
            case 't':
                parserLog() << "parse time" << std::endl;
                parseTime(items);
                break;
            case 'G':
                // Two kinds of list share the 'G', so the second letter decides. Reading it stays
                // in bounds even for a head of one letter, which is followed by its terminating
                // zero.
                if (head[1] == 'S')
                {
                    parserLog() << "parse GS" << std::endl;
                    parseGameState(items);
                }
                else if (head[1] == 'Y')
                {
                    parserLog() << "parse GYR" << std::endl;
                    parseGyro(items);
                }
                break;
            case 'A':
                parserLog() << "parse Accelerometer" << std::endl;
                parseAccelerometer(items);
                break;
            case 'H':
                parserLog() << "parse HJ" << std::endl;
                parseHingeJoint(items);
                break;
            case 'U':
                parserLog() << "parse UJ" << std::endl;
                parseUniversalJoint(items);
                break;
            case 'F':
                parserLog() << "parse FRP" << std::endl;
                parseFRP(items);
                break;
            case 'S':
                parserLog() << "parse Vision" << std::endl;
                parseVision(items);
                break;
            case 'h':
                parserLog() << "parse Hear Information: " << std::endl;
                parseHear(items);
                break;
            default:
                // A newer server may send lists we do not know; the ones after them still count.
                parserLog() << "[Parser Warning]received unknown data: " << head << std::endl;
                allKnown = false;
                break;
            }
        }
        // Freed before the pointer is overwritten, or the list would leak. The atoms' texts go
        // with it, so a handler must copy whatever it keeps.
        destroy_sexp(mSexp);
        mSexp = iparse_sexp(message.c_str(), message.size(), mContinuation);
    }
    release();
    parserLog() << PARSE_END << std::endl;
    return allKnown;
}

bool Parser::parseTime(elt const* items)
{
    for (elt const* item = items; item != nullptr; item = item->next)
    {
        if (!headStartsWith(item, 'n'))
        {
            continue;
        }
        // loggedValue is not used here, because the text is to be logged further down, after
        // newCycle has moved the log to the cycle it belongs to.
        elt const* v = valueOf(item, 0);
        if (v == nullptr)
        {
            warnMissing(item);
            continue;
        }
        float time = 0.0f;
        parseValue(v, time);
        // Hundredths of a second; clamped so that an absurd time cannot overflow the conversion.
        const double hundredths = std::clamp((static_cast<double>(time) * 1000.0 + 1.0) / 10.0, 0.0, 1e15);
        // For a time of 12.34 this is (12340 + 1) / 10 = 1234.1, cut to cycle 1234. The added 1
        // guards against a float slightly below the true value: 12339.9996 / 10 alone would be cut
        // to 1233.
        const long cycle = static_cast<long>(hundredths);
        mainLog().newCycle(cycle);
        parserLog().newCycle(cycle);
        parserLog() << v->val << std::endl;
        // The world model gets the time in seconds as received, not the cycle number.
        world().setMySimTime(time);
    }
    return true;
}

bool Parser::parseGameState(elt const* items)
{
    WorldModel& wm = world();
    FieldInfo& field = wm.getFieldInfo();
    for (elt const* item = items; item != nullptr; item = item->next)
    {
        const char* head = headOf(item);
        // Other items are dropped before loggedValue, so they leave neither a log line nor a
        // warning. Among the heads let through, "te" is the team side, any other 't' the game
        // time, 'u' the uniform number and 'p' the play mode.
        if (head == nullptr || (head[0] != 't' && head[0] != 'u' && head[0] != 'p'))
        {
            continue;
        }
        elt const* v = loggedValue(item);
        if (v == nullptr)
        {
            continue;
        }
        const std::string text = v->val;
        if (head[0] == 't' && head[1] == 'e')
        {
            // The side is settled once: later team items are logged but change nothing, and the
            // vision map is not set up again.
            if (field.teamIndex != TI_NONE)
            {
                continue;
            }
            if (text == "left")
            {
                field.teamIndex = TI_LEFT;
            }
            else if (text == "right")
            {
                field.teamIndex = TI_RIGHT;
            }
            else
            {
                parserLog() << "(WorldModel) received TeamIndex TI_NONE\n";
            }
            // Must follow the assignment of teamIndex. It also runs when the text named neither
            // side; no side is assigned then, so a later team item gets another try.
            wm.SetupVisionSenseMap();
            parserLog() << "Our GoalCenter: " << field.ourGoalCenter << std::endl;
        }
        else if (head[0] == 't')
        {
            parseValue(v, field.gameTime);
        }
        else if (head[0] == 'u')
        {
            // Text that is no number converts to 0, which the range check refuses as well.
            int unum = 0;
            parseValue(v, unum);
            // A number outside the team would later look up formation keys and records that do not exist.
            if (unum < 1 || unum > WorldModel::TEAM_SIZE)
            {
                parserLog() << "[Parser Warning]uniform number out of range: " << unum << std::endl;
                continue;
            }
            // The server gives another number when the one asked for is taken; its number is the one we play.
            Self& self = wm.getSelf();
            // An own number of 0 counts as not yet assigned, so the first number received is not
            // logged as a replacement.
            if (self.GetUnum() != 0 && self.GetUnum() != unum)
            {
                mainLog() << "Parser::parseGameState-->the server assigned uniform number " << unum
                          << " in place of " << self.GetUnum() << std::endl;
            }
            self.setUnum(unum);
        }
        else
        {
            // An unknown name leaves the last play mode in force.
            const auto mode = field.playModeMap.find(text);
            if (mode != field.playModeMap.end())
            {
                field.playMode = mode->second;
            }
            else
            {
                parserLog() << "[Parser Warning]unknown play mode: " << text << std::endl;
            }
        }
    }
    return true;
}

// Gyro and accelerometer lists are read alike; they differ only in the first letter of the value
// item, 'r' here and 'a' there, and in the setter.
bool Parser::parseGyro(elt const* items)
{
    return parseTorsoSensor(items, 'r', &Self::setGyroAngularVel);
}

bool Parser::parseAccelerometer(elt const* items)
{
    return parseTorsoSensor(items, 'a', &Self::setAcceleration);
}

// Works by position where the other sensor handlers search: the name has to be the first item and
// the angle the second. A list whose second item is not an angle with a value returns false and
// stores nothing.
bool Parser::parseHingeJoint(elt const* items)
{
    std::string name;
    if (headStartsWith(items, 'n'))
    {
        elt const* v = loggedValue(items);
        if (v != nullptr)
        {
            name = v->val;
        }
    }
    Nao* robot = StaticModule<Nao>::getInstancePtr();
    // Looked up even when no name was read; the range check before the store then decides on the
    // id.
    const int id = robot->checkJointIDMap(name);
    elt const* angleItem = items != nullptr ? items->next : nullptr;
    if (!headStartsWith(angleItem, 'a'))
    {
        return false;
    }
    elt const* v = valueOf(angleItem, 0);
    if (v == nullptr)
    {
        warnMissing(angleItem);
        return false;
    }
    HingeJointSense sense;
    parseValue(v, sense.angle);
    // An angle whose id lies outside the robot's joint range is not stored, so it cannot reach
    // another joint's record; the list still counts as parsed.
    if (id >= robot->GetJointMin() && id <= robot->GetJointMax())
    {
        robot->setHingeJointSenseMap(id, sense);
    }
    return true;
}

// Universal joints are only logged; no value is stored from them.
bool Parser::parseUniversalJoint(elt const* items)
{
    for (elt const* item = items; item != nullptr; item = item->next)
    {
        const char* head = headOf(item);
        if (head == nullptr)
        {
            continue;
        }
        // Accepts heads such as "ax1" and "ax2". head[1] is compared with the terminator before
        // head[2] is read, since for a head of just "a" that third character would lie past the
        // end of the text.
        const bool axis = head[0] == 'a' && head[1] != '\0' && (head[2] == '1' || head[2] == '2');
        if (axis || head[0] == 'n')
        {
            loggedValue(item);
        }
    }
    return true;
}

bool Parser::parseFRP(elt const* items)
{
    // Remembers the latest name item, so the name has to come before the values it belongs to.
    // Values read while this is still empty are logged but stored for neither foot.
    std::string foot;
    for (elt const* item = items; item != nullptr; item = item->next)
    {
        const char* head = headOf(item);
        if (head == nullptr)
        {
            continue;
        }
        if (head[0] == 'n')
        {
            elt const* v = loggedValue(item);
            if (v != nullptr)
            {
                foot = v->val;
            }
            continue;
        }
        // Filtered before the values are read, so an item of another kind causes no warning about
        // missing values.
        if (head[0] != 'c' && head[0] != 'f')
        {
            continue;
        }
        float values[3];
        if (!readThreeValues(item, values))
        {
            continue;
        }
        // The toe sensors of some robot types ("lf1", "rf1") are not feet: they must not overwrite one.
        const bool centre = head[0] == 'c';
        if (foot == "lf")
        {
            // The conditional chooses a member pointer, not a value, so both setters must keep the
            // signature of VectorSetter.
            storeVector(centre ? &Self::setLFCenterVel : &Self::setLFForce, values);
        }
        else if (foot == "rf")
        {
            storeVector(centre ? &Self::setRFCenterVel : &Self::setRFForce, values);
        }
    }
    return true;
}

bool Parser::parseVision(elt const* items)
{
    // Switched on before the objects are read, so a vision list without a single object counts as
    // a vision update too.
    world().VisionOn();
    parserLog() << "mVisionOn!" << std::endl;
    for (elt const* object = items; object != nullptr; object = object->next)
    {
        if (object->ty == SEXP_VALUE)
        {
            parserLog() << "［parseVision］updated one object :" << object->val << std::endl;
        }
        else if (headOf(object) != nullptr && parsePosition(object->list))
        {
            // This tells that the object was recognised, not that a position was stored: a ball
            // item without polar values also ends here.
            parserLog() << "［parseVision］updated one object" << std::endl;
        }
        else
        {
            parserLog() << "［parseVision］error " << std::endl;
        }
    }
    return true;
}

// Takes the name atom rather than the object's list; the items are reached through the atom's next
// pointer. True means that the kind of object is known.
bool Parser::parsePosition(elt const* nameAtom)
{
    if (nameAtom == nullptr || nameAtom->ty != SEXP_VALUE)
    {
        return false;
    }
    std::string name = nameAtom->val;
    elt const* firstItem = nameAtom->next;
    // Balls keep their name, flags and goals may be mirrored first, and players leave the common
    // path because they can consist of several points.
    switch (name[0])
    {
    case 'B':
        break;
    case 'F':
    case 'G':
        // mirrorLandmarkName reads the second and third characters; a shorter name such as "F1" is
        // refused for both sides alike.
        if (name.size() < 3)
        {
            parserLog() << "Unknow VisionObject" << std::endl;
            return false;
        }
        // While the side is unknown, names are taken as sent, so the game state has to be read
        // before the landmarks that depend on it.
        if (world().getFieldInfo().teamIndex == TI_RIGHT)
        {
            mirrorLandmarkName(name);
        }
        break;
    case 'P':
        parsePlayer(firstItem);
        return true;
    default:
        parserLog() << "Unknow VisionObject" << std::endl;
        return false;
    }
    // Only the item directly after the name is looked at.
    if (headStartsWith(firstItem, 'p'))
    {
        storeSeenPoint(name, firstItem);
    }
    return true;
}

// Expects the team first, then the id, then the seen points. The names it builds are the keys
// under which the world model files each point.
void Parser::parsePlayer(elt const* firstItem)
{
    if (!headStartsWith(firstItem, 't'))
    {
        return;
    }
    elt const* teamValue = valueOf(firstItem, 0);
    if (teamValue == nullptr)
    {
        warnMissing(firstItem);
        return;
    }
    const std::string team = teamValue->val;
    FieldInfo& field = world().getFieldInfo();
    // The first team name that differs from ours is taken as the opponents'; the flag then keeps
    // later names from replacing it. This comes before the prefix is built, so the very player
    // that reveals the name is already filed as an opponent.
    if (!mOppTeamNameKnown && team != field.ourTeamName)
    {
        parserLog() << team << std::endl;
        field.setOppTeamName(team);
        mOppTeamNameKnown = true;
    }

    elt const* idItem = firstItem->next;
    int unum = 0;
    // A number is optional, but an id item without its value drops the whole player, since its
    // points could not be assigned to anyone.
    if (headStartsWith(idItem, 'i'))
    {
        elt const* v = valueOf(idItem, 0);
        if (v == nullptr)
        {
            warnMissing(idItem);
            return;
        }
        parseValue(v, unum);
        parserLog() << "id: " << unum << std::endl;
    }

    std::string prefix;
    if (team == field.ourTeamName)
    {
        // Player 7 of our team gets the prefix "TEAMMATE7", which the head completes to
        // "TEAMMATE7HEAD".
        prefix = "TEAMMATE" + std::to_string(unum);
    }
    else if (team == field.oppTeamName)
    {
        prefix = "OPPONENT" + std::to_string(unum);
    }

    // The item after the id decides the form: a 'p' head means that the player was seen as one
    // point, which is filed as its head. Otherwise the remaining items are body parts, each with a
    // polar item of its own.
    elt const* points = idItem != nullptr ? idItem->next : nullptr;
    if (headStartsWith(points, 'p'))
    {
        storeSeenPoint(prefix + "HEAD", points);
        return;
    }
    for (elt const* item = points; item != nullptr; item = item->next)
    {
        parseLimbPosition(item, prefix);
    }
}

bool Parser::parseLimbPosition(elt const* item, std::string prefix)
{
    const char* head = headOf(item);
    if (head == nullptr)
    {
        parserLog() << "[Parser Warning]received unknown Limb: " << std::endl;
        return false;
    }
    // Most point names are too long for a string's own storage; this one keeps its storage between calls.
    static std::string name;
    // Assigning replaces the last call's text but keeps its storage. As the string is shared
    // between calls, this method must not run on two threads at once.
    name = prefix;
    switch (head[0])
    {
    case 'l':
    case 'r':
    {
        const bool left = head[0] == 'l';
        // The first letter gives the side and the second the part: with the prefix "TEAMMATE7",
        // "rlowerarm" becomes "TEAMMATE7RIGHTARM" and "lfoot" becomes "TEAMMATE7LEFTFOOT".
        if (head[1] == 'l' || head[1] == 'f')
        {
            name += left ? "LEFT" : "RIGHT";
            name += head[1] == 'l' ? "ARM" : "FOOT";
            parserLog() << name << std::endl;
        }
        break;
    }
    case 'h':
        name += "HEAD";
        parserLog() << name << std::endl;
        break;
    default:
        parserLog() << "[Parser Warning]received unknown Limb: " << head[0] << std::endl;
        return false;
    }
    elt const* polItem = item->list->next;
    float values[3];
    // The values are used only if both checks succeed, as the array is not initialised. Here the
    // name is looked up after the reading, so an incomplete item causes no look-up.
    if (headStartsWith(polItem, 'p') && readPolar(polItem, values))
    {
        WorldModel& wm = world();
        wm.setVisionSenseMap(wm.setVisionObjectMap(name.c_str()), values[0], values[1], values[2]);
    }
    return true;
}

bool Parser::parseHear(elt const* values)
{
    elt const* v[4] = {nullptr, nullptr, nullptr, nullptr};
    int count = 0;
    for (elt const* e = values; e != nullptr; e = e->next)
    {
        // A nested list or a fifth value sets the count to -1, which the check after the loop
        // refuses just like too few values. The test for 4 also keeps the index inside the array.
        if (e->ty != SEXP_VALUE || count == 4)
        {
            count = -1;
            break;
        }
        v[count++] = e;
    }
    if (count != 3 && count != 4)
    {
        parserLog() << "[Parser Warning]missing value in item: hear" << std::endl;
        return true;
    }
    // Current servers name the speaker's team first; older ones send time, direction and text only.
    elt const* const* fields = count == 4 ? v + 1 : v;
    HearInfo heard;
    if (count == 4)
    {
        heard.team = v[0]->val;
    }
    // With four values, fields starts at v[1], so the indexes 0, 1 and 2 mean time, direction and
    // text in both forms.
    parseValue(fields[0], heard.time);
    // A direction is either a number or a word such as "self" for our own message. A number cannot
    // begin with 's', so one letter is enough to tell them apart.
    if (fields[1]->val[0] == 's')
    {
        heard.sender = fields[1]->val;
        heard.direction = HearInfo::OWN_MESSAGE_DIRECTION;
    }
    else
    {
        heard.sender = "others";
        parseValue(fields[1], heard.direction);
    }
    heard.message = fields[2]->val;
    parserLog() << "Hear: " << heard.time << " " << heard.sender << " " << heard.direction << " "
                << heard.message << std::endl;
    WorldModel& wm = world();
    // Reached only with a complete message, so a refused one does not switch hearing on.
    wm.HearingOn();
    wm.setHearInfo(heard);
    return true;
}

// Reads lists of the form (W (w a b c d) ...) and writes the four values of each inner item to the
// main log, storing none. It uses the same parse members as parseAll, so the two must not run at
// the same time or inside each other.
bool Parser::parserWayPoints(std::string message)
{
    mContinuation = init_continuation(message.c_str());
    mSexp = iparse_sexp(message.c_str(), message.size(), mContinuation);
    mainLog() << "Parser::parserWayPoints-->Begin parsing..." << std::endl;
    while (mSexp != nullptr)
    {
        if (headStartsWith(mSexp, 'W'))
        {
            for (elt const* item = mSexp->list->next; item != nullptr; item = item->next)
            {
                if (!headStartsWith(item, 'w'))
                {
                    continue;
                }
                // All four values are fetched before the first is logged, so an incomplete item
                // leaves a warning and no partial line.
                elt const* v[4] = {valueOf(item, 0), valueOf(item, 1), valueOf(item, 2), valueOf(item, 3)};
                if (v[0] == nullptr || v[1] == nullptr || v[2] == nullptr || v[3] == nullptr)
                {
                    warnMissing(item);
                    continue;
                }
                for (elt const* value : v)
                {
                    mainLog() << value->val << " ";
                }
                mainLog() << std::endl;
            }
        }
        destroy_sexp(mSexp);
        mSexp = iparse_sexp(message.c_str(), message.size(), mContinuation);
    }
    release();
    mainLog() << "Parser::parserWayPoints-->Parser finished" << std::endl;
    return true;
}

// In all three overloads, false means that the element is null or a list, and value then keeps
// what the caller put there. Callers that ignore the result therefore set a default first or have
// checked the atom.
bool Parser::parseValue(elt const* element, std::string& value)
{
    if (element == nullptr || element->ty != SEXP_VALUE)
    {
        return false;
    }
    value = element->val;
    return true;
}

bool Parser::parseValue(elt const* element, int& value)
{
    if (element == nullptr || element->ty != SEXP_VALUE)
    {
        return false;
    }
    // Out-of-range text is clamped instead of overflowing the conversion.
    const long parsed =
        textToNumber<long>(element, [](char const* text) { return std::strtol(text, nullptr, 10); });
    // Where long has 64 bits, "3000000000" converts without error and is cut to INT_MAX here;
    // narrowing it directly would give an unrelated number. A fraction is dropped earlier: for
    // "7.9" the C conversion stops at the point and gives 7.
    value = static_cast<int>(std::clamp<long>(parsed, INT_MIN, INT_MAX));
    return true;
}

bool Parser::parseValue(elt const* element, float& value)
{
    if (element == nullptr || element->ty != SEXP_VALUE)
    {
        return false;
    }
    // Text that is not a finite number (also "nan", "inf" and out-of-range values) reads as 0.
    const float parsed = static_cast<float>(
        textToNumber<double>(element, [](char const* text) { return std::strtod(text, nullptr); }));
    // Tested after the narrowing to float, not before: "1e39" is finite as a double but becomes
    // infinite as a float, and so it is stored as 0.
    value = std::isfinite(parsed) ? parsed : 0.0f;
    return true;
}
