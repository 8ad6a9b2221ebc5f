/*
 * Splits the operator's text into top-level expressions and hands each list, by the first letter
 * of its head atom, to the reader for that command. The readers copy numbers into the members,
 * where they stay until a later command replaces them. The command type is shared by all: the last
 * way-point, joystick or destination command in the text decides it, while obstacles leave it
 * alone. Faulty input costs only the element or command concerned, never the rest of the text
 * already read.
 */
#include "BehaviorControl/DebugMsgParser.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"

namespace
{
LogStream& debugLog()
{
    return StaticModule<Logger>::getInstance()["DebugLog"];
}

bool isAtom(elt const* e)
{
    return e->ty == SEXP_VALUE && e->val != nullptr && e->val_used > 0;
}

// "NULL" ends a list of way points, obstacles or destinations, alone or as the head of an element.
bool isEndMark(elt const* e)
{
    // Both a bare NULL and an element such as (NULL 0 0) end the list.
    elt const* head = e->ty == SEXP_LIST ? e->list : e;
    return head != nullptr && isAtom(head) && std::strcmp(head->val, "NULL") == 0;
}

bool onlyBlanks(std::string const& text, std::size_t from)
{
    for (std::size_t i = from; i < text.size(); ++i)
    {
        if (std::strchr(" \t\n\r\f\v", text[i]) == nullptr && text[i] != '\0')
        {
            return false;
        }
    }
    return true;
}
} // namespace

DebugMsgParser::DebugMsgParser()
    : mCmdType(0), mWayPointVect(), mObstacleVect(), mDestination(0.0f, 0.0f), mJoyStickX(0.0f),
      mJoyStickY(0.0f), mJoyStickR(0.0f)
{
}

DebugMsgParser::~DebugMsgParser() = default;

void DebugMsgParser::parseDebugMsg(std::string text)
{
    pcont_t* const continuation = init_continuation(text.c_str());
    std::size_t readUpTo = 0;
    // The continuation remembers where the previous expression ended, so each call goes on from
    // there until no complete one is left.
    while (sexp_t* const expression = iparse_sexp(text.c_str(), text.size(), continuation))
    {
        // Noted only after a complete expression, so whatever lies beyond it at the end is the
        // unfinished rest.
        readUpTo = continuation->pos;
        // A bare atom at top level gives no head and is passed over without a log line.
        elt const* const head = expression->ty == SEXP_LIST ? expression->list : nullptr;
        if (head != nullptr && isAtom(head))
        {
            // Only the first character of the head counts, so any word beginning with w is a
            // way-point command.
            parseCommand(head->val[0], head->next);
        }
        // Frees the elements the readers were given, so a reader must copy what it wants to keep.
        destroy_sexp(expression);
    }
    destroy_continuation(continuation);
    if (!onlyBlanks(text, readUpTo))
    {
        debugLog() << "DebugMsgParser::parseDebugMsg-->unbalanced rest skipped: " << text.substr(readUpTo)
                   << std::endl;
    }
}

void DebugMsgParser::parseCommand(char kind, elt const* element)
{
    LogStream& log = debugLog();
    switch (kind)
    {
    case 'w':
        log << "DebugMsgParser::parseWayPoint" << std::endl;
        mCmdType = 2;
        parseWayPoint(element);
        break;
    case 'j':
        log << "DebugMsgParser::parseJoyStick" << std::endl;
        mCmdType = 3;
        parseJoyStick(element);
        break;
    // Leaves mCmdType as it is, so obstacles can be sent along with a destination without changing
    // the test that runs.
    case 'o':
        log << "DebugMsgParser::parseObstacle" << std::endl;
        parseObstacle(element);
        break;
    case 'd':
        log << "DebugMsgParser::parseDestination" << std::endl;
        mCmdType = 4;
        parseDestination(element);
        break;
    case 'm':
        // The debugger's acknowledgements carry nothing to act on.
        break;
    default:
        std::cout << "DebugMsgParser::parseDebugMsg-->Invalid command" << std::endl;
        log << "DebugMsgParser::parseDebugMsg-->Invalid command" << std::endl;
        break;
    }
}

// Gathers the points first and then replaces the whole old list, so a command without a readable
// point empties it. In (w (1 2) (3) (4 5) NULL) the element (3) is skipped and two points remain,
// both not yet passed.
void DebugMsgParser::parseWayPoint(elt const* element)
{
    std::vector<DebugWayPoint> points;
    for (elt const* e = element; e != nullptr && !isEndMark(e); e = e->next)
    {
        float v[2];
        if (readNumbers(e, 2, v, "parseWayPoint"))
        {
            points.emplace_back(salt::Vector2f(v[0], v[1]), false);
        }
    }
    mWayPointVect = points;
    LogStream& log = debugLog();
    for (std::size_t i = 0; i < mWayPointVect.size(); ++i)
    {
        log << "DebugMsgParser::parseWayPoint-->mWayPointVect[" << i << "]=" << mWayPointVect[i].pos()
            << std::endl;
    }
}

// Of several readable triples the last one stays; with none the earlier values remain. NULL is no
// end mark here but a skipped element like any other.
void DebugMsgParser::parseJoyStick(elt const* element)
{
    LogStream& log = debugLog();
    for (elt const* e = element; e != nullptr; e = e->next)
    {
        float v[3];
        if (!readNumbers(e, 3, v, "parseJoyStick"))
        {
            continue;
        }
        mJoyStickX = v[0];
        mJoyStickY = v[1];
        mJoyStickR = v[2];
        log << "DebugMsgParser::parseJoyStick-->mJoyStickX=" << mJoyStickX << std::endl;
        log << "DebugMsgParser::parseJoyStick-->mJoyStickY=" << mJoyStickY << std::endl;
        log << "DebugMsgParser::parseJoyStick-->mJoyStickR=" << mJoyStickR << std::endl;
    }
}

// Each element is x, y and radius; as with way points, the new list replaces the old one entirely.
void DebugMsgParser::parseObstacle(elt const* element)
{
    std::vector<DebugObstacle> obstacles;
    for (elt const* e = element; e != nullptr && !isEndMark(e); e = e->next)
    {
        float v[3];
        if (readNumbers(e, 3, v, "parseObstacle"))
        {
            obstacles.emplace_back(salt::Vector2f(v[0], v[1]), v[2]);
        }
    }
    mObstacleVect = obstacles;
    LogStream& log = debugLog();
    for (std::size_t i = 0; i < mObstacleVect.size(); ++i)
    {
        log << "DebugMsgParser::parseObstacle-->mObstacleVect[" << i << "]=" << mObstacleVect[i].pos() << "\t"
            << mObstacleVect[i].radius() << std::endl;
    }
}

// The last readable pair before the end mark wins. Without one the earlier destination stays,
// although the command type has already changed.
void DebugMsgParser::parseDestination(elt const* element)
{
    for (elt const* e = element; e != nullptr && !isEndMark(e); e = e->next)
    {
        float v[2];
        if (readNumbers(e, 2, v, "parseDestination"))
        {
            mDestination = salt::Vector2f(v[0], v[1]);
        }
    }
}

// Items beyond count are ignored, so (1 2 3) read for two numbers gives 1 and 2. On false some of
// values may have been written already, so callers use them only on true; reader merely names the
// caller in the log.
bool DebugMsgParser::readNumbers(elt const* element, int count, float* values, char const* reader) const
{
    elt const* item = element->ty == SEXP_LIST ? element->list : nullptr;
    int read = 0;
    for (; read < count && item != nullptr && isAtom(item); ++read, item = item->next)
    {
        // A word that is no number reads as 0; overflow and "nan" would poison the walk and the planner.
        double const value = std::strtod(item->val, nullptr);
        // Checked as a double before the cast: 1e39 is finite here but does not fit a float.
        if (!std::isfinite(value) || std::fabs(value) > FLT_MAX)
        {
            break;
        }
        values[read] = static_cast<float>(value);
    }
    if (read < count)
    {
        debugLog() << "DebugMsgParser::" << reader << "-->element skipped, it needs " << count << " numbers"
                   << std::endl;
        return false;
    }
    return true;
}

int DebugMsgParser::cmdType() const
{
    return mCmdType;
}

float DebugMsgParser::joyStickX() const
{
    return mJoyStickX;
}

float DebugMsgParser::joyStickY() const
{
    return mJoyStickY;
}

float DebugMsgParser::joyStickR() const
{
    return mJoyStickR;
}

salt::Vector2f DebugMsgParser::destination() const
{
    return mDestination;
}

// Handed out by reference, so a caller can mark points as passed in place; the next way-point
// command overwrites those marks.
std::vector<DebugWayPoint>& DebugMsgParser::wayPointVect()
{
    return mWayPointVect;
}

std::vector<DebugObstacle>& DebugMsgParser::obstacleVect()
{
    return mObstacleVect;
}
