/*
 * Checks the text form of a motion, as action::load reads it and action::save writes it. Records
 * come from the fixture's record and stateText helpers or from distinctStates, are parsed out of a
 * string stream, and are judged by the return value and the fields. A good record goes through
 * load, save and a second load, which holds reader and writer to one format. The malformed records
 * each break one rule and must make load return false.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "TrainerFixture.h"
#include "Trainer_Client/action.h"

namespace
{
class ActionRecordTest : public TrainerFixture
{
};

// Two states with a different value on every joint, so that a shifted or swapped field shows.
std::string distinctStates()
{
    std::ostringstream out;
    for (int s = 0; s < 2; ++s)
    {
        out << (s == 0 ? "-1 0" : "0.5 2.25") << "\n";
        for (int block = 0; block < 3; ++block)
        {
            for (int i = 0; i < kTrainerJointCount; ++i)
            {
                // The number tells its place: state 1, block 2, joint 0 gives 1 * 1000 + 2 * 100 +
                // 0 + 0.5 = 1200.5. The half would expose a reader that cuts to whole numbers.
                out << (s * 1000 + block * 100 + i) + 0.5 << " ";
            }
            out << "\n";
        }
        for (int i = 0; i < kTrainerJointCount; ++i)
        {
            // The pattern shifts by one between the states, so joint 0 is 0 in state 0 and 1 in
            // state 1.
            out << ((i + s) % 2) << " ";
        }
        out << "\n";
    }
    return out.str();
}
} // namespace

TEST_F(ActionRecordTest, LoadsEveryFieldInOrderAndSaveReadsBack)
{
    std::istringstream in(record("kick", 1, distinctStates(), 2));
    action a;
    ASSERT_TRUE(a.load(in));
    EXPECT_EQ(a.name, "kick");
    EXPECT_EQ(a.repeat, 1);
    ASSERT_EQ(a.states.size(), 2u);
    EXPECT_DOUBLE_EQ(a.states[0].min_time, -1.0);
    EXPECT_DOUBLE_EQ(a.states[1].max_time, 2.25);
    EXPECT_FLOAT_EQ(a.states[1].angle[19], 1019.5f);
    EXPECT_FLOAT_EQ(a.states[0].gain[3], 103.5f);
    EXPECT_FLOAT_EQ(a.states[1].precision[0], 1200.5f);
    EXPECT_FALSE(a.states[0].important[0]);
    EXPECT_TRUE(a.states[1].important[0]);

    std::ostringstream saved;
    a.save(saved);
    EXPECT_EQ(saved.str().substr(saved.str().size() - 3), "#\n\n");
    std::istringstream again(saved.str());
    action b;
    ASSERT_TRUE(b.load(again));
    EXPECT_EQ(b.name, "kick");
    EXPECT_EQ(b.repeat, 1);
    ASSERT_EQ(b.states.size(), 2u);
    for (int i = 0; i < kTrainerJointCount; ++i)
    {
        EXPECT_FLOAT_EQ(b.states[1].angle[i], a.states[1].angle[i]);
        EXPECT_EQ(b.states[1].important[i], a.states[1].important[i]);
    }
}

TEST_F(ActionRecordTest, SaveNamesAnUnnamedMotion)
{
    action a;
    a.name.clear();
    std::ostringstream saved;
    a.save(saved);
    // The underscore keeps the name line from being blank; the count and the repeat index of an
    // empty motion follow as "0 0".
    EXPECT_EQ(saved.str(), "_\n0 0\n#\n\n");
}

TEST_F(ActionRecordTest, RejectsMalformedRecords)
{
    // The text ends in "1 1 \n", which the cuts below rely on: dropping four characters takes away
    // the last flag, and dropping three makes room for a 2 in its place.
    std::string const good = stateText(-1, 0, 10, 5, 0.1f, 1);
    struct Case
    {
        char const* what;
        std::string text;
    };
    for (Case const& c : {
             Case{"no '#' at the end", record("m", 0, good, 1).substr(0, record("m", 0, good, 1).size() - 1)},
             Case{"a state short of its flags", record("m", 0, good.substr(0, good.size() - 4), 1)},
             Case{"a flag that is not 0 or 1", record("m", 0, good.substr(0, good.size() - 3) + "2 \n", 1)},
             Case{"a word where an angle belongs", record("m", 0, "-1 0\nten " + good.substr(5), 1)},
             Case{"more states announced than given", record("m", 0, good, 3)},
             Case{"a huge state count", record("m", 0, good, 2000000000)},
             Case{"a negative state count", record("m", 0, "", -1)},
             Case{"a negative repeat index", record("m", -1, good, 1)},
             Case{"a repeat index past the last state", record("m", 1, good, 1)},
             Case{"no state count at all", "m #"},
         })
    {
        std::istringstream in(c.text);
        action a;
        EXPECT_FALSE(a.load(in)) << c.what;
        // A failed load may leave the one good state behind, but an announced count of 2000000000
        // must not be turned into that many states before the text has supplied them.
        EXPECT_LE(a.states.size(), 1u) << c.what;
    }
}
