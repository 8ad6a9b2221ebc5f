// One TCP client link carrying length-prefixed text messages (4-byte big-endian length, then the text).
#pragma once

#include <csignal>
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
    std::string const& GetHost() const;
    int GetPort() const;

    bool Init();
    void Done();
    bool isValid() const;

    // Waits for data; a timeout or a failing wait aborts the process. False only when the run flag is clear.
    bool SelectInput();
    // False when the peer closed the link, the receive failed or the run flag was cleared; msg is then
    // unchanged.
    bool GetMessage(std::string& msg);
    // An empty message sends nothing at all.
    void PutMessage(std::string const& msg);

    // How long SelectInput waits before it gives up.
    void SetWaitLimit(double seconds);
    // A flag that a signal handler clears to stop the process: a wait then gives up, also one that the
    // signal interrupts. Without one, the wait goes on through interruptions.
    void SetRunFlag(volatile std::sig_atomic_t const* running);

  private:
    bool receiveExactly(char* into, unsigned int count);
    void failInit(std::string const& line);

    rcss::net::TCPSocket mSocket;
    std::string mHost;
    int mPort;
    bool mConnected;
    double mWaitLimit; // s
    volatile std::sig_atomic_t const* mRunning; // the process's run flag; null: none
};
