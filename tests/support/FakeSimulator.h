// Loopback stand-in for the simulator: scripted frames out, frames in recorded, close or silence on command.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kestro
{
namespace test
{

class FakeSimulator
{
  public:
    using Millis = std::chrono::milliseconds;
    // Answers to the frame with the given index (0-based); the frames returned are sent in order.
    using Replier = std::function<std::vector<std::string>(std::size_t index, std::string const& frame)>;

    static constexpr Millis kDefaultWait{3000};

    // Listens on an ephemeral port of the given loopback address.
    explicit FakeSimulator(std::string address = "127.0.0.1");
    ~FakeSimulator();

    FakeSimulator(FakeSimulator const&) = delete;
    FakeSimulator& operator=(FakeSimulator const&) = delete;

    int port() const;

    // The 4-byte big-endian length followed by the text.
    static std::string frame(std::string const& text);

    // Frames sent as soon as the agent connects.
    void sendOnConnect(std::vector<std::string> texts);
    // Answers every received frame through the function (while not silent).
    void setReplier(Replier replier);
    // A silent simulator records frames but answers none.
    void setSilent(bool silent);
    // Closes the connection right after the given number of frames has been received.
    void closeAfterFrames(std::size_t count);
    // From now on nothing more is read: the agent's sends fill the connection and then stall.
    void stopReading();

    // Both return false when no agent is connected.
    bool sendFrame(std::string const& text);
    bool sendRaw(std::string const& bytes);
    void closeConnection();
    // Aborts the connection: the agent's next receive fails with "connection reset".
    void resetConnection();

    bool waitForConnection(Millis timeout = kDefaultWait);
    // Waits until at least count frames have arrived.
    bool waitForFrames(std::size_t count, Millis timeout = kDefaultWait);
    // The frame with the given index (0-based), once it has arrived.
    std::optional<std::string> waitForFrame(std::size_t index, Millis timeout = kDefaultWait);
    // Waits until the agent has closed its end (or the connection was closed here).
    bool waitForDisconnect(Millis timeout = kDefaultWait);

    std::vector<std::string> frames() const;
    // Every byte received, headers included.
    std::string received() const;

  private:
    void serve();
    void handleBytes(char const* data, std::size_t count);
    bool sendLocked(std::string const& bytes);
    void shutdownClientLocked();
    void wake(char command);
    // Handles the commands on the wake pipe; false when the simulator stops.
    bool handleCommands();

    std::string mAddress;
    int mListenFD;
    int mClientFD;
    int mPort;
    int mWakeRead;
    int mWakeWrite;

    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    bool mConnected;
    bool mDisconnected;
    bool mSilent;
    bool mReading;
    std::size_t mCloseAfter; // 0: never
    std::vector<std::string> mOnConnect;
    Replier mReplier;
    std::vector<std::string> mFrames;
    std::string mReceived;
    std::string mPending; // bytes of a frame not complete yet

    std::thread mThread;
};

// A bound port on 127.0.0.1 that accepts no connection: connecting to it is refused.
class RefusingPort
{
  public:
    RefusingPort();
    ~RefusingPort();

    RefusingPort(RefusingPort const&) = delete;
    RefusingPort& operator=(RefusingPort const&) = delete;

    int port() const;

  private:
    int mFD;
    int mPort;
};

} // namespace test
} // namespace kestro
