/*
 * Drives a Net against a FakeSimulator over real loopback TCP and checks framing, waiting, sending
 * and connecting. The LinkTest fixture opens the link and waits until the simulator has the
 * connection, so its tests begin with both ends ready. They then pass raw bytes or whole frames
 * one way and compare what arrives, or disturb the peer and look at the return value, the failure
 * text or the exit status. The LinkOpenTest cases build their own Net, because they test Init
 * itself: refused, late, out-of-range and renamed endpoints.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "FakeSimulator.h"
#include "Net/Net.h"

using kestro::test::FakeSimulator;
using kestro::test::RefusingPort;

namespace
{
class LinkTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Init prints a "connecting to" line; capturing it keeps it out of the test output.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(mNet.Init());
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(mSim.waitForConnection());
        // A link that would wait instead of noticing an event fails fast instead of hanging.
        mNet.SetWaitLimit(2.0);
    }

    // Must be declared before mNet, whose initializer asks it for the port; members are built in
    // order of declaration.
    FakeSimulator mSim;
    Net mNet{"127.0.0.1", mSim.port()};
};

// Appends value by value, so zero bytes stay in the result; a plain C string would end at the
// first of them.
std::string bytes(std::vector<int> const& values)
{
    std::string result;
    for (int v : values)
    {
        result.push_back(static_cast<char>(v));
    }
    return result;
}

// The descriptor of this process's socket that is connected to the loopback port, -1 if there is none.
int socketConnectedTo(int port)
{
    // getpeername fails for unused numbers and for files, which are passed over. A socket accepted
    // on that port has the client's own port as its peer, so only the connecting end matches.
    for (int fd = 0; fd < 1024; ++fd)
    {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0 && peer.sin_family == AF_INET &&
            ntohs(peer.sin_port) == port)
        {
            return fd;
        }
    }
    return -1;
}
} // namespace

TEST_F(LinkTest, SendsLengthPrefixedFrame)
{
    mNet.PutMessage("hello");
    ASSERT_TRUE(mSim.waitForFrames(1));
    // The header is the text length in four bytes, highest byte first, and does not count itself:
    // 5 for "hello", nine bytes in all.
    EXPECT_EQ(mSim.received(), bytes({0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o'}));
}

TEST_F(LinkTest, AnswersLeaveWithoutWaitingForTheLastOnesAcknowledgement)
{
    int const fd = socketConnectedTo(mSim.port());
    ASSERT_GE(fd, 0);
    int noDelay = 0;
    socklen_t length = sizeof noDelay;
    ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
    // Without this option TCP may hold back a small segment while earlier data is still
    // unacknowledged, which would delay a short answer.
    EXPECT_NE(noDelay, 0);
}

TEST_F(LinkTest, EmptyMessageSendsNoBytes)
{
    mNet.PutMessage("");
    // A second message makes the missing one visible: had the empty text sent a header, four zero
    // bytes would come before the frame of "x".
    mNet.PutMessage("x");
    ASSERT_TRUE(mSim.waitForFrames(1));
    EXPECT_EQ(mSim.received(), FakeSimulator::frame("x"));
}

// A sync-mode simulator waits for "(syn)" in every cycle, also in one the agent has nothing to say in.
TEST_F(LinkTest, SyncModeEndsEveryMessageWithSynAndSendsItAlone)
{
    mNet.SetSyncMode(true);
    mNet.PutMessage("(he1 0)");
    mNet.PutMessage("");
    ASSERT_TRUE(mSim.waitForFrames(2));
    // The "(syn)" goes into the same frame as the text, not into one of its own, so two messages
    // give exactly two frames.
    EXPECT_EQ(mSim.frames(), (std::vector<std::string>{"(he1 0)(syn)", "(syn)"}));
}

TEST_F(LinkTest, LongFrameIsSentWhole)
{
    // Far more than kMaxMessageLength, which limits received texts but not sent ones.
    std::string const text(200000, 'q');
    mNet.PutMessage(text);
    ASSERT_TRUE(mSim.waitForFrames(1));
    EXPECT_EQ(mSim.frames().at(0), text);
}

TEST_F(LinkTest, AssemblesFramesArrivingInPieces)
{
    struct Case
    {
        std::vector<std::size_t> cuts; // piece lengths of the raw frame; the rest follows last
    };
    std::string const text = "(time (now 12.34))(GS (t 0.00) (pm BeforeKickOff))";
    std::string const raw = FakeSimulator::frame(text);
    // With a four-byte header, {1, 3} splits the header and then stops right at its end; {2, 2, 5}
    // also cuts the text after five characters; {4, 1, 1} sends the header whole and two single
    // characters; {3, 10} joins the last header byte with nine characters.
    for (Case const& c : {Case{{1, 3}}, Case{{2, 2, 5}}, Case{{4, 1, 1}}, Case{{3, 10}}})
    {
        std::thread sender(
            [&]
            {
                std::size_t at = 0;
                for (std::size_t length : c.cuts)
                {
                    mSim.sendRaw(raw.substr(at, length));
                    at += length;
                    // The pause gives the receiver time to read each piece separately; without it
                    // TCP could deliver them joined.
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                mSim.sendRaw(raw.substr(at));
            });
        std::string msg;
        EXPECT_TRUE(mNet.GetMessage(msg));
        // The thread uses c by reference, and its bytes must all be sent before the next case
        // begins on the same connection.
        sender.join();
        EXPECT_EQ(msg, text);
    }
}

TEST_F(LinkTest, SplitsFramesArrivingTogetherAndEndsTextAtNulByte)
{
    // The explicit length 5 keeps the NUL and "cd" in the frame. The message ends at "ab", yet all
    // five bytes must be consumed, or "next" would be read from the wrong place.
    mSim.sendRaw(FakeSimulator::frame(std::string("ab\0cd", 5)) + FakeSimulator::frame("next"));
    std::string msg;
    ASSERT_TRUE(mNet.GetMessage(msg));
    EXPECT_EQ(msg, "ab");
    ASSERT_TRUE(mNet.GetMessage(msg));
    EXPECT_EQ(msg, "next");
}

// A receive takes what the link holds, which may end inside the next frame's header or text.
TEST_F(LinkTest, FramesCutAcrossTheirBoundariesArriveWhole)
{
    std::vector<std::string> const texts = {"a", std::string(Net::kMaxMessageLength, 'm'),
                                            "(time (now 1.00))", std::string(Net::kMaxMessageLength, 'n'),
                                            "z"};
    std::string raw;
    for (std::string const& text : texts)
    {
        raw += FakeSimulator::frame(text);
    }
    // Frames end at 5, 16389, 16410, 32794 and 32799 bytes; the pieces end near and across those places.
    for (std::vector<std::size_t> const& ends : std::vector<std::vector<std::size_t>>{
             {3, 7, 16388, 16392, 32790, raw.size()}, {16389, 16411, raw.size()}, {raw.size()}})
    {
        // The number of pieces names the case: 6, 3 or 1. The first cuts inside the headers at 3,
        // 7 and 16392 and just before a frame's end at 16388; the second cuts exactly at a frame's
        // end, 16389, and one byte into a header, 16411; the last sends everything at once.
        SCOPED_TRACE(ends.size());
        std::thread sender(
            [&]
            {
                std::size_t at = 0;
                for (std::size_t end : ends)
                {
                    // The ends are offsets into raw, so a piece's length is the distance from the
                    // previous end.
                    mSim.sendRaw(raw.substr(at, end - at));
                    at = end;
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
        for (std::string const& text : texts)
        {
            std::string msg;
            EXPECT_TRUE(mNet.GetMessage(msg));
            EXPECT_EQ(msg, text);
        }
        sender.join();
    }
}

TEST_F(LinkTest, AcceptsFrameOfMaximumLength)
{
    std::string const text(Net::kMaxMessageLength, 'a');
    mSim.sendFrame(text);
    std::string msg;
    ASSERT_TRUE(mNet.GetMessage(msg));
    // The literal pins the constant: 16380 bytes of text and the four-byte header make a frame of
    // 16384.
    EXPECT_EQ(msg.size(), 16380u);
    EXPECT_EQ(msg, text);
}

TEST_F(LinkTest, FrameLongerThanMaximumIsSkippedAndTheNextOnesRead)
{
    // 16381 is the shortest text that must be skipped; the larger ones need the skipping to go on
    // over more data than one longest frame holds.
    for (std::size_t length :
         {std::size_t{16381}, std::size_t{16384}, std::size_t{50000}, std::size_t{1} << 20})
    {
        SCOPED_TRACE(length);
        std::string const tooLong(length, '(');
        mSim.sendFrame(tooLong);
        mSim.sendFrame("(time (now 1.00))");
        mSim.sendFrame(tooLong);
        // Two long frames in a row: a single GetMessage call has to skip both before it returns
        // the next text.
        mSim.sendFrame(tooLong);
        mSim.sendFrame("(time (now 1.02))");
        std::string msg;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(mNet.GetMessage(msg));
        EXPECT_EQ(msg, "(time (now 1.00))");
        ASSERT_TRUE(mNet.GetMessage(msg));
        EXPECT_EQ(msg, "(time (now 1.02))");
        std::string const line = "message too long (" + std::to_string(length) + " bytes); skipped\n";
        // One line for each skipped frame: the first call passes over one, the second over two.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), line + line + line);
    }
}

TEST_F(LinkTest, PeerClosingInsideATooLongFrameEndsReceive)
{
    // The header announces 20000 bytes but only 9996 of them follow, so the peer closes while the
    // link is still skipping.
    mSim.sendRaw(FakeSimulator::frame(std::string(20000, 'a')).substr(0, 10000));
    mSim.closeConnection();
    std::string msg = "unchanged";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mNet.GetMessage(msg));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(msg, "unchanged");
}

// Text where a header should be: no frame boundary can be found again.
TEST_F(LinkTest, LengthNoFrameCanHaveEndsWithStatusOne)
{
    // The threadsafe style runs the test anew in a fresh process, SetUp included, instead of going
    // on in a forked copy, where only the calling thread would exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The first four bytes, "(tim", are 0x28 0x74 0x69 0x6D; read as a length, highest byte first,
    // they make 678717805. Unlike the lengths skipped above, this one ends the process.
    EXPECT_EXIT(
        {
            mSim.sendRaw("(time (now 1.00))");
            std::string msg;
            mNet.GetMessage(msg);
        },
        ::testing::ExitedWithCode(1),
        "^message length 678717805 is no frame: the link is out of step; ending\n$");
}

TEST_F(LinkTest, ClosedPeerEndsReceiveAtOnceEveryTime)
{
    mSim.closeConnection();
    std::string msg = "unchanged";
    // Running into the wait limit would end the process instead of returning, so a false result
    // shows that the closing itself was noticed. The second call must find the link still closed.
    EXPECT_FALSE(mNet.GetMessage(msg));
    EXPECT_FALSE(mNet.GetMessage(msg));
    EXPECT_EQ(msg, "unchanged");
}

TEST_F(LinkTest, PeerClosingInsideFrameEndsReceive)
{
    std::string const raw = FakeSimulator::frame("truncated text");
    // Eight bytes are the header and "trun"; the partial text must not reach msg.
    mSim.sendRaw(raw.substr(0, 8));
    mSim.closeConnection();
    std::string msg = "unchanged";
    EXPECT_FALSE(mNet.GetMessage(msg));
    EXPECT_EQ(msg, "unchanged");
}

TEST_F(LinkTest, ResetConnectionCountsAsClosed)
{
    // After a reset a read fails with an error instead of reporting the end of the stream; both
    // have to give the same false.
    mSim.resetConnection();
    std::string msg;
    EXPECT_FALSE(mNet.GetMessage(msg));
    EXPECT_FALSE(mNet.GetMessage(msg));
}

TEST_F(LinkTest, SendToClosedPeerDoesNotEndProcess)
{
    mSim.closeConnection();
    ASSERT_TRUE(mSim.waitForDisconnect());
    // The first send after the peer closed can still succeed; the peer's reset then makes later
    // ones fail, and such a failure raises SIGPIPE, which by default ends the process. Hence
    // several sends.
    for (int i = 0; i < 5; ++i)
    {
        mNet.PutMessage("(syn)");
    }
    std::string msg;
    EXPECT_FALSE(mNet.GetMessage(msg));
}

TEST_F(LinkTest, SilentPeerEndsWaitWithTimeout)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Replaces the fixture's two seconds. The child process runs this line too, since it repeats
    // the test from its start.
    mNet.SetWaitLimit(0.05);
    EXPECT_EXIT(
        {
            std::string msg;
            mNet.GetMessage(msg);
        },
        ::testing::ExitedWithCode(1), "^\\(SelectInput\\) select failed Connection timed out\n$");
}

// A stop signal that comes just before the wait begins does not interrupt it: the cleared flag alone must end
// it, long before the wait limit.
TEST_F(LinkTest, RunFlagClearedWithoutAnInterruptionEndsTheWait)
{
    // Static, so that the lambda needs no capture and the pointer given to the link stays valid.
    // The assignment below sets it again when the test is repeated in one process.
    static volatile std::sig_atomic_t running = 1;
    running = 1;
    mNet.SetRunFlag(&running);
    std::thread later(
        []
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            running = 0;
        });
    std::string msg = "kept";
    auto const start = std::chrono::steady_clock::now();
    EXPECT_FALSE(mNet.GetMessage(msg));
    auto const waited = std::chrono::steady_clock::now() - start;
    later.join();
    EXPECT_EQ(msg, "kept");
    // The flag falls after about 30 ms and the fixture's limit is 2 s, so a result within one
    // second can only come from the flag.
    EXPECT_LT(waited, std::chrono::seconds(1));
}

// One byte now and then is no message: the limit counts from the last whole frame, not from each read.
TEST_F(LinkTest, PeerDrippingBytesEndsWaitAtTheLimit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The frame has 4 + 17 = 21 bytes, one every 100 ms, so it would be complete after about 2.1
    // s. The limit of 0.5 s passes after roughly five bytes. If each byte restarted it, the
    // message would arrive and the child would exit with 0, failing the test.
    std::string const frame = FakeSimulator::frame("(time (now 1.00))");
    EXPECT_EXIT(
        {
            mNet.SetWaitLimit(0.5);
            std::thread drip(
                [this, frame]
                {
                    for (char byte : frame)
                    {
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        mSim.sendRaw(std::string(1, byte));
                    }
                });
            drip.detach();
            std::string msg;
            mNet.GetMessage(msg);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), "^\\(SelectInput\\) select failed Connection timed out\n$");
}

TEST_F(LinkTest, LimitCountsAgainFromEachWholeFrame)
{
    mNet.SetWaitLimit(0.3);
    std::string msg;
    for (int i = 0; i < 4; ++i)
    {
        // Four pauses of 200 ms add up to 800 ms, well over the limit of 300 ms, but each alone
        // stays below it.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(mSim.sendFrame("m" + std::to_string(i)));
        ASSERT_TRUE(mNet.GetMessage(msg)) << i;
        EXPECT_EQ(msg, "m" + std::to_string(i));
    }
}

// A peer that takes no more data must not hold the agent in a send: after the send limit the link counts as
// broken, says why, and answers every receive at once.
TEST_F(LinkTest, PeerThatStopsReadingBreaksTheLinkAfterTheSendLimit)
{
    mSim.stopReading();
    mNet.SetSendLimit(0.2);
    std::string const text(Net::kMaxMessageLength, 'j');
    auto start = std::chrono::steady_clock::now();
    int sends = 0;
    // The first sends only fill the connection's buffers, so it takes an unknown number until one
    // stalls. The cap of 4000 frames, about 65 MB, ends the loop if none does.
    for (; sends < 4000 && mNet.GetFailure().empty(); ++sends)
    {
        // Taken anew before each send, so that the measured time covers only the last one, which
        // stalled.
        start = std::chrono::steady_clock::now();
        mNet.PutMessage(text);
    }
    auto const stalled = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(mNet.GetFailure(), "the simulator took no data for 0.2 s") << sends << " sends";
    EXPECT_GE(stalled, std::chrono::milliseconds(190));
    EXPECT_LT(stalled, std::chrono::seconds(2));
    // The simulator can still send, but a link that counts as broken must not deliver the text.
    ASSERT_TRUE(mSim.sendFrame("late"));
    std::string msg = "kept";
    EXPECT_FALSE(mNet.GetMessage(msg));
    EXPECT_EQ(msg, "kept");
}

TEST_F(LinkTest, StopSignalEndsAStalledSend)
{
    static volatile std::sig_atomic_t running = 1;
    running = 1;
    mNet.SetRunFlag(&running);
    mSim.stopReading();
    std::string const text(Net::kMaxMessageLength, 'j');
    // Fill the connection until a send stalls; the flag, cleared meanwhile, must end that send.
    std::thread later(
        []
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            running = 0;
        });
    auto const start = std::chrono::steady_clock::now();
    for (int sends = 0; sends < 4000 && running != 0; ++sends)
    {
        mNet.PutMessage(text);
    }
    auto const waited = std::chrono::steady_clock::now() - start;
    later.join();
    EXPECT_LT(waited, std::chrono::seconds(2));
    // A stop that was asked for is no failure of the link, so no reason is recorded.
    EXPECT_EQ(mNet.GetFailure(), "");
}

TEST_F(LinkTest, ClosingPeerIsGivenAsTheReason)
{
    mSim.closeConnection();
    std::string msg;
    EXPECT_FALSE(mNet.GetMessage(msg));
    EXPECT_EQ(mNet.GetFailure(), "the simulator closed the link");
}

TEST_F(LinkTest, DoneClosesAndReports)
{
    EXPECT_TRUE(mNet.isValid());
    testing::internal::CaptureStdout();
    mNet.Done();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "closed connection to 127.0.0.1:" + std::to_string(mSim.port()) + "\n");
    EXPECT_FALSE(mNet.isValid());
    // The peer seeing the end shows that the socket was really closed, not just marked invalid.
    EXPECT_TRUE(mSim.waitForDisconnect());
}

TEST(LinkOpenTest, RefusedConnectionIsReportedAndFails)
{
    RefusingPort refusing;
    Net net("127.0.0.1", refusing.port());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(net.Init());
    std::string const out = testing::internal::GetCapturedStdout();
    std::string const err = testing::internal::GetCapturedStderr();
    std::string const address = "127.0.0.1:" + std::to_string(refusing.port());
    std::string const failure =
        "connection failed with: 'Connection refused' at " + address + ": is a simulator running there?\n";
    // The failure line goes to both streams; on stdout it follows the line that announces the
    // attempt.
    EXPECT_EQ(out, "connecting to TCP " + address + "\n" + failure);
    EXPECT_EQ(err, failure);
    EXPECT_FALSE(net.isValid());
}

// Ports past the TCP range must not wrap around onto a listening one.
TEST(LinkOpenTest, PortOutsideTheTcpRangeFails)
{
    FakeSimulator sim;
    // Cut to 16 bits, a port 65536 higher or lower is the listening port again: 40000 + 65536 =
    // 105536 would become 40000.
    for (int port : {sim.port() + 65536, sim.port() - 65536, -1, 0})
    {
        Net net("127.0.0.1", port);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(net.Init()) << port;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "connection failed with: 'port out of range'\n")
            << port;
        EXPECT_FALSE(net.isValid()) << port;
    }
    // Confirms from the other side that none of the attempts reached the simulator.
    EXPECT_FALSE(sim.waitForConnection(std::chrono::milliseconds(50)));
}

TEST(LinkOpenTest, ConnectsToHostSetBeforeInit)
{
    FakeSimulator sim("127.0.0.2");
    Net net("127.0.0.1", sim.port());
    // Init must use this host and not the constructor's; the printed address and the accepted
    // connection both show it.
    net.SetServer("127.0.0.2");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(net.Init());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "connecting to TCP 127.0.0.2:" + std::to_string(sim.port()) + "\n");
    EXPECT_TRUE(sim.waitForConnection());
}

TEST(LinkOpenTest, ResolvesHostName)
{
    FakeSimulator sim;
    Net net("localhost", sim.port());
    testing::internal::CaptureStdout();
    EXPECT_TRUE(net.Init());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(sim.waitForConnection());
}

namespace
{
// A bound port on 127.0.0.1 that refuses connections until listen() is called on it.
class LatePort
{
  public:
    LatePort() : mFD(socket(AF_INET, SOCK_STREAM, 0))
    {
        // The port stays zero, which lets the system choose a free one at bind; getsockname then
        // writes the chosen number into the same structure.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(mFD, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(mFD, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        {
            ADD_FAILURE() << "no port";
        }
        mPort = ntohs(address.sin_port);
    }
    ~LatePort() { close(mFD); }
    // A copy would close the same descriptor a second time.
    LatePort(LatePort const&) = delete;
    LatePort& operator=(LatePort const&) = delete;

    int port() const { return mPort; }
    // From here on the system completes connections by itself, so a connect succeeds although
    // nothing calls accept.
    void listenNow() { listen(mFD, 1); }

  private:
    int mFD;
    int mPort = 0;
};
} // namespace

// A player started a moment before its simulator tries again until the simulator listens.
TEST(LinkOpenTest, RefusedConnectionIsTriedAgainWithinTheConnectWait)
{
    LatePort late;
    Net net("127.0.0.1", late.port());
    net.SetConnectWait(3.0);
    std::thread opening(
        [&late]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            late.listenNow();
        });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto const start = std::chrono::steady_clock::now();
    bool const opened = net.Init();
    auto const waited = std::chrono::steady_clock::now() - start;
    opening.join();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "connecting to TCP 127.0.0.1:" + std::to_string(late.port()) + "\n");
    // The refused attempts before the successful one must leave no failure line.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(opened);
    // The thread's 300 ms begin before start is taken, so the measured time can be a little
    // shorter; 250 ms leaves room for that.
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_LT(waited, std::chrono::seconds(2));
}

TEST(LinkOpenTest, ConnectWaitEndsWithOneFailureLine)
{
    RefusingPort refusing;
    Net net("127.0.0.1", refusing.port());
    net.SetConnectWait(0.4);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto const start = std::chrono::steady_clock::now();
    EXPECT_FALSE(net.Init());
    auto const waited = std::chrono::steady_clock::now() - start;
    testing::internal::GetCapturedStdout();
    // However many attempts fit into the wait, the failure is reported once, at its end.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "connection failed with: 'Connection refused' at 127.0.0.1:" + std::to_string(refusing.port()) +
                  ": is a simulator running there?\n");
    // The whole 0.4 s must be used before giving up.
    EXPECT_GE(waited, std::chrono::milliseconds(400));
    EXPECT_LT(waited, std::chrono::seconds(2));
}
