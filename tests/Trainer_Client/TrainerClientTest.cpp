/*
 * Checks how trainer_client takes motion records out of a named pipe. The fixture makes the pipe
 * and keeps the writing end; a test sends text, then calls get_action, which returns true when it
 * has filled in one complete record. A record is complete at its '#', so the tests vary where that
 * character falls: two records in one write, one record over several writes, a bad record before a
 * good one, and data with no '#' at all. Bytes not yet used stay with the client between calls, so
 * the order of send and get_action matters.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TrainerFixture.h"
#include "Trainer_Client/trainer_client.h"

namespace
{
// A named pipe of its own in the test's folder, and the trainer's end of it.
class TrainerClientTest : public TrainerFixture
{
  protected:
    void SetUp() override
    {
        TrainerFixture::SetUp();
        mPipe = mFolder.path() + "/trainer_pipe";
        ASSERT_EQ(mkfifo(mPipe.c_str(), 0600), 0);
        // Opening for writing alone without blocking fails while the pipe has no reader, and the
        // client is built later. Opening for both directions works on Linux with no other end
        // present.
        mWriter = open(mPipe.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(mWriter, 0);
    }

    void TearDown() override { close(mWriter); }

    void send(std::string const& text) const
    {
        // The write does not block, so the text has to fit into the free space of the pipe; a
        // short write fails the check.
        ASSERT_EQ(write(mWriter, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    static std::string motion(std::string const& name)
    {
        return record(name, 0, stateText(-1, 0, 10, 5, 0.1f, 1), 1);
    }

    std::string mPipe;
    int mWriter = -1;
};
} // namespace

TEST_F(TrainerClientTest, TwoRecordsInOneReadComeOneByOne)
{
    trainer_client client(mPipe);
    send(motion("first") + "\n" + motion("second"));
    action a;
    ASSERT_TRUE(client.get_action(&a));
    EXPECT_EQ(a.name, "first");
    ASSERT_EQ(a.states.size(), 1u);
    EXPECT_FLOAT_EQ(a.states[0].angle[7], 10.0f);
    ASSERT_TRUE(client.get_action(&a));
    EXPECT_EQ(a.name, "second");
    // Both records are used up, so an empty pipe makes the call return false at once instead of
    // waiting.
    EXPECT_FALSE(client.get_action(&a));
}

TEST_F(TrainerClientTest, SplitRecordArrivesWithItsHash)
{
    trainer_client client(mPipe);
    std::string const text = motion("split");
    std::size_t const half = text.size() / 2;
    action a;
    send(text.substr(0, half));
    EXPECT_FALSE(client.get_action(&a));
    // Sends the second half without its last character, the '#', so that everything but the end
    // mark has arrived.
    send(text.substr(half, text.size() - half - 1));
    EXPECT_FALSE(client.get_action(&a));
    EXPECT_EQ(a.name, "_");
    send("#");
    ASSERT_TRUE(client.get_action(&a));
    EXPECT_EQ(a.name, "split");
}

TEST_F(TrainerClientTest, MalformedRecordIsSkippedAndTheNextOneRead)
{
    trainer_client client(mPipe);
    action a;
    a.name = "kept";
    send("broken 1 0 -1 0 1 2 three #" + motion("good"));
    // One call handles one record: it returns false for the bad one although a good one is already
    // waiting, and leaves the caller's action as it was.
    EXPECT_FALSE(client.get_action(&a));
    EXPECT_EQ(a.name, "kept");
    EXPECT_TRUE(a.states.empty());
    EXPECT_NE(mTrainerLog.str().find("malformed record skipped"), std::string::npos);
    ASSERT_TRUE(client.get_action(&a));
    EXPECT_EQ(a.name, "good");
}

TEST_F(TrainerClientTest, OverlongDataWithoutHashIsDropped)
{
    trainer_client client(mPipe);
    action a;
    // One buffer full plus 100 bytes: the first call drops the full buffer, and the 100 left over
    // have no '#' yet, so they are held until more arrives.
    send(std::string(trainer_client::kBufferSize + 100, 'x'));
    EXPECT_FALSE(client.get_action(&a)); // a full buffer without '#': dropped
    EXPECT_NE(mTrainerLog.str().find("bytes dropped"), std::string::npos);
    EXPECT_FALSE(client.get_action(&a)); // the last 100 bytes
    // The rest of the overlong text runs into the next record's name; reading goes on normally.
    send(motion("after") + motion("clean"));
    ASSERT_TRUE(client.get_action(&a));
    EXPECT_EQ(a.name, std::string(100, 'x') + "after");
    ASSERT_TRUE(client.get_action(&a));
    EXPECT_EQ(a.name, "clean");
}

TEST_F(TrainerClientTest, MissingPipeIsNeverCreated)
{
    std::string const missing = mFolder.path() + "/no_pipe";
    trainer_client client(missing);
    action a;
    EXPECT_FALSE(client.get_action(&a));
    // The second call checks that trying again does not create the file either.
    EXPECT_FALSE(client.get_action(&a));
    EXPECT_FALSE(mFolder.exists("no_pipe"));
}
