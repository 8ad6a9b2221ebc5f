/*
 * Checks that damaged, cut or unknown input does not spoil the reading of what follows. Recorded
 * messages are altered, or text is made up, and given to the world's Update or to the parser
 * alone. After a bad message a good one is sent to the same world, so leftovers from the bad one
 * would show in its log, its time or the agent's position. The test with an unknown list instead
 * compares a full set of readings with that of the unaltered message. Random choices use fixed
 * seeds, so failures can be repeated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Parser/Parser.h"
#include "PerceptionWorld.h"

using namespace perception_test;

namespace
{

// Reads the time directly from the text, independently of the parser; stof stops at the closing
// bracket. A message without a time gives -1, which no proper game clock shows.
float timeOf(const std::string& message)
{
    const std::string key = "(time (now ";
    const size_t at = message.find(key);
    return at == std::string::npos ? -1.0f : std::stof(message.substr(at + key.size()));
}

// NaN and infinity spread through later calculations, so one bad component is enough to fail.
bool finite(const salt::Vector3f& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// A good message after any bad one is read whole and sets the world as usual.
void expectParsesNormally(PerceptionWorld& w, const std::string& good, const std::string& after)
{
    // Drops the warnings of the bad message, which are allowed; the search below must see those of
    // the good one alone.
    w.clearLogs();
    w.world().Update(good);
    const std::string log = w.parserText();
    // A failed ASSERT leaves just this helper, not the calling test, so the loop there goes on
    // with its next message.
    ASSERT_NE(log.find("[Parser]successfully parse one message"), std::string::npos) << "after: " << after;
    ASSERT_EQ(log.find("[Parser Warning]"), std::string::npos) << "after: " << after;
    ASSERT_FLOAT_EQ(w.world().getMySimTime(), timeOf(good)) << "after: " << after;
    // The position depends on state kept between messages, so a NaN taken in from the bad one
    // could surface here.
    ASSERT_TRUE(finite(w.world().getSelf().pos)) << "after: " << after;
}

// The shortest message of a fixture that carries vision and hearing: every kind of list, cheaply.
std::string richest(const std::vector<std::string>& messages)
{
    // Needs at least one message, and this first one is also the answer if none holds both vision
    // and hearing.
    std::string best = messages.front();
    bool found = false;
    for (const std::string& m : messages)
    {
        const bool rich = m.find("(See ") != std::string::npos && m.find("(hear ") != std::string::npos;
        // The found flag lets the first rich message replace the start value even when it is
        // longer; from then on the shorter one wins.
        if (rich && (!found || m.size() < best.size()))
        {
            best = m;
            found = true;
        }
    }
    return best;
}

// The top-level lists of a message, in order.
std::vector<std::string> topLevelLists(const std::string& message)
{
    std::vector<std::string> lists;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < message.size(); ++i)
    {
        // The depth is raised for each opening bracket, but a list starts just where it was 0
        // before. In "(a (b))(c)" the bracket of b raises it from 1 to 2 and leaves start alone,
        // so the result is "(a (b))" and "(c)". The brackets must balance.
        if (message[i] == '(' && depth++ == 0)
        {
            start = i;
        }
        else if (message[i] == ')' && --depth == 0)
        {
            lists.push_back(message.substr(start, i + 1 - start));
        }
    }
    return lists;
}

// What one message writes: time, inertial sensors, joint angles (rad) and every seen distance (m).
std::vector<float> readingOf(PerceptionWorld& w)
{
    // The values go into the vector in a fixed order, so two readings can be compared with ==.
    WorldModel& wm = w.world();
    std::vector<float> values = {wm.getMySimTime()};
    for (const salt::Vector3f& v : {wm.getSelf().gyroAngularVel, wm.getSelf().acceleration})
    {
        values.insert(values.end(), {v.x(), v.y(), v.z()});
    }
    Nao* nao = StaticModule<Nao>::getInstancePtr();
    for (int id = nao->GetJointMin(); id <= nao->GetJointMax(); ++id)
    {
        values.push_back(nao->GetLink()[id].q);
    }
    for (int id = 0; id < VISION_OBJECT_COUNT; ++id)
    {
        // Unseen objects are included with their marker value, so a sighting that is lost or added
        // changes the result too.
        values.push_back(wm.getVisionSense(static_cast<VisionObject>(id)).distance);
    }
    return values;
}

} // namespace

// A list of a newer server, unknown to us, costs nothing of what the message holds besides it.
TEST(PerceptionRobustness, UnknownListAnywhereLeavesTheRestRead)
{
    PerceptionWorld w(0, PerceptionWorld::PARSER_LOG_ONLY);
    const std::vector<std::string> messages = fixtureMessages("match-labelled-type0.txt");
    // Guards the fixed index 150 used below.
    ASSERT_GT(messages.size(), 200u);
    const std::string message = richest(messages);
    const std::string other = messages[150];
    const std::vector<std::string> lists = topLevelLists(message);
    // With more than ten lists the first, middle and last places are clearly different.
    ASSERT_GT(lists.size(), 10u);

    w.world().Update(message);
    const std::vector<float> expected = readingOf(w);
    w.world().Update(other);
    // The two messages must lead to different readings, otherwise the comparison in the loop would
    // hold even if nothing were read.
    ASSERT_NE(readingOf(w), expected);

    const std::string unknown = "(TCH (n lf) (val 1))";
    const struct
    {
        const char* name;
        size_t at; // lists of the message before the unknown one
    } cases[] = {{"first", 0}, {"middle", lists.size() / 2}, {"last", lists.size()}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string text;
        // Runs one past the last list so that the unknown one can also stand at the end. With 12
        // lists it goes before list 0, before list 6 or after list 11.
        for (size_t i = 0; i <= lists.size(); ++i)
        {
            text += i == c.at ? unknown : "";
            text += i < lists.size() ? lists[i] : "";
        }
        // Overwrites the readings first, so that equality afterwards proves that the text with the
        // unknown list was really read.
        w.world().Update(other);
        w.clearLogs();
        w.world().Update(text);
        EXPECT_EQ(readingOf(w), expected);
        EXPECT_NE(w.parserText().find("[Parser Warning]received unknown data: TCH"), std::string::npos);
        EXPECT_NE(w.parserText().find("[Parser]successfully parse one message"), std::string::npos);
    }
}

TEST(PerceptionRobustness, RichFixtureMessagesCutAtEveryPosition)
{
    PerceptionWorld w(0, PerceptionWorld::NO_LOGS);
    // Players of this team in the recordings are then taken as teammates and not as opponents.
    w.world().getFieldInfo().SetOurTeamName("ProbeA");
    // A cut text holds only whole top-level lists for the update, so the parser alone sees every byte.
    Parser parser;
    for (const std::string& file : fixtureFiles())
    {
        const std::vector<std::string> messages = fixtureMessages(file);
        ASSERT_FALSE(messages.empty());
        const std::string rich = richest(messages);
        // Includes both ends: the empty text at 0 and the whole message at its full size.
        for (size_t cut = 0; cut <= rich.size(); ++cut)
        {
            // A list cut short still counts as a success; false is left for complete lists of an
            // unknown kind.
            EXPECT_TRUE(parser.parseAll(rich.substr(0, cut))) << cut;
        }
    }
}

TEST(PerceptionRobustness, FixtureMessagesCutOnceThenTheNextWhole)
{
    PerceptionWorld w(0, PerceptionWorld::PARSER_LOG_ONLY);
    w.world().getFieldInfo().SetOurTeamName("ProbeA");
    std::mt19937 random(5);
    for (const std::string& file : fixtureFiles())
    {
        const std::vector<std::string> messages = fixtureMessages(file);
        // Every fourth message keeps the test quick under the sanitizers.
        for (size_t i = 0; i + 1 < messages.size(); i += 4)
        {
            // Lies between 0 and size - 1, so at least the last byte is missing. An empty message
            // would divide by zero.
            const size_t cut = random() % messages[i].size();
            w.clearLogs();
            w.world().Update(messages[i].substr(0, cut));
            expectParsesNormally(w, messages[i + 1], messages[i].substr(0, cut));
        }
    }
}

TEST(PerceptionRobustness, GarbledAndRandomMessages)
{
    PerceptionWorld w(0, PerceptionWorld::PARSER_LOG_ONLY);
    const std::vector<std::string> messages = fixtureMessages("match-labelled-type0.txt");
    ASSERT_FALSE(messages.empty());
    // Brackets stand in the list three times each, so they are drawn more often and nested lists
    // arise. Numbers at the edge of the ranges and two bytes outside printable text are mixed in.
    const std::vector<std::string> tokens = {
        "(",    "(",           "(",    ")",     ")",        ")",    " ",      "time",  "now",       "GS",
        "unum", "team",        "left", "right", "t",        "pm",   "PlayOn", "GYR",   "rt",        "ACC",
        "a",    "HJ",          "n",    "hj1",   "ax",       "FRP",  "lf",     "rf",    "c",         "f",
        "See",  "F1L",         "G2R",  "B",     "P",        "id",   "head",   "lfoot", "rlowerarm", "pol",
        "hear", "self",        "L",    "1e38",  "-1e38",    "nan",  "inf",    "0",     "-0.5",      "3",
        "12",   "99999999999", "-7",   "2.5",   "TEAMMATE", "\x01", "\xff",   "F",     "G"};
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round)
    {
        std::string bad;
        switch (round % 3)
        {
        case 0: // a real message with a few bytes changed
            bad = messages[random() % messages.size()];
            // The limit is drawn anew at each check, so the loop makes at least one and at most
            // eight changes, and smaller counts are more frequent.
            for (int k = 0; k < 1 + static_cast<int>(random() % 8); ++k)
            {
                bad[random() % bad.size()] = static_cast<char>(random() % 256);
            }
            break;
        case 1: // protocol words in random order
            // Here too the limit is redrawn for each pass; five words are certain and 204 the most
            // possible.
            for (int k = 0; k < 5 + static_cast<int>(random() % 200); ++k)
            {
                bad += tokens[random() % tokens.size()];
                bad += random() % 2 == 0 ? " " : "";
            }
            break;
        default: // random bytes
            // Between 0 and 599 bytes, so an empty message can occur, and the bytes may include
            // zeros.
            bad.resize(random() % 600);
            for (char& byte : bad)
            {
                byte = static_cast<char>(random() % 256);
            }
            break;
        }
        w.clearLogs();
        w.world().Update(bad);
        // The world is kept over the 400 rounds, so damage that builds up slowly would also come
        // to light.
        expectParsesNormally(w, messages[round % messages.size()], bad);
    }
}
