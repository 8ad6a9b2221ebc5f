// One TCP client link carrying length-prefixed text messages (4-byte big-endian length, then the text).
#pragma once

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

#include "rcssnet/TCPSocket.h"

class Net
{
  public:
    static constexpr unsigned int kMaxMessageLength = 16380; // bytes of text in one frame

    Net(std::string host, int port);
    ~Net();

    Net(Net const&) = delete;
    Net& operator=(Net const&) = delete;

    void SetServer(std::string host);
    void SetPort(int port);
    std::string const& GetHost() const;
    int GetPort() const;

    // A refused or failed connection is tried again until the connect wait has passed, so that a player
    // started a moment before its simulator still finds it.
    bool Init();
    void Done();
    bool isValid() const;

    // Waits for data; when the wait limit has passed since the last whole frame (or the connection), or
    // the wait fails, it ends the process with status 1: a peer dripping a byte now and then is as dead
    // as a silent one. False only when the run flag is clear.
    bool SelectInput();
    // False when the peer closed the link, the link failed or the run flag was cleared; msg is then
    // unchanged. A frame longer than kMaxMessageLength is skipped with a line on standard error and the
    // next one is read; a length that no frame can have ends the process with status 1.
    bool GetMessage(std::string& msg);
    // An empty message sends nothing at all, unless the link is in sync mode. The send never blocks the
    // cycle: it waits only while the run flag is set, and a peer that takes no byte for the send limit
    // breaks the link.
    void PutMessage(std::string const& msg);
    // In the simulator's sync mode it steps on only once every agent has sent "(syn)" for the cycle, so
    // every message then ends with it, and an empty one is sent as "(syn)" alone.
    void SetSyncMode(bool on);
    // Why the link stopped working (the peer closed it, it failed, the peer stopped reading); empty while
    // it works. A broken link answers every receive at once with false.
    std::string const& GetFailure() const;

    // How long after the last whole frame SelectInput gives up.
    void SetWaitLimit(double seconds);
    // How long a send may make no progress before the link counts as broken.
    void SetSendLimit(double seconds);
    // How long Init keeps trying to connect.
    void SetConnectWait(double seconds);
    // A flag that a signal handler clears to stop the process: a wait then gives up, also one that the
    // signal interrupts. Without one, the wait goes on through interruptions.
    void SetRunFlag(volatile std::sig_atomic_t const* running);

  private:
    static constexpr std::size_t kHeaderLength = 4; // bytes of the length in front of each frame

    // Receives until the buffer holds at least count bytes; false when the link closed or failed.
    bool receiveAtLeast(std::size_t count);
    // Forgets the first count bytes held.
    void dropFront(std::size_t count);
    // Receives and forgets count bytes: the text of a frame too long to keep.
    bool skipBytes(std::uint32_t count);
    void failInit(std::string const& line);
    bool stopping() const;
    void fail(std::string reason);

    rcss::net::TCPSocket mSocket;
    std::string mHost;
    int mPort;
    bool mConnected;
    double mWaitLimit;    // s
    double mSendLimit;    // s
    double mConnectWait;  // s
    std::string mFailure; // empty while the link works
    std::chrono::steady_clock::time_point mLastFrame;
    bool mSyncMode;
    volatile std::sig_atomic_t const* mRunning; // the process's run flag; null: none
    // Received bytes not yet handed out: room for a whole frame beside the start of the next.
    char mReceiveBuffer[2 * (kHeaderLength + kMaxMessageLength)];
    std::size_t mReceived; // bytes held in mReceiveBuffer
};
