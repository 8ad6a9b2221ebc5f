// TCP client socket; failures are reported as false or -1 with the system's error text, never thrown.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "rcssnet/Addr.h"

namespace rcss
{
namespace net
{

class TCPSocket
{
  public:
    // Opens a socket that is neither bound nor connected.
    TCPSocket();
    ~TCPSocket();

    TCPSocket(TCPSocket const&) = delete;
    TCPSocket& operator=(TCPSocket const&) = delete;

    // Opens a fresh socket when this one is closed.
    bool open(std::string& error);
    bool isOpen() const;
    bool bind(Addr const& addr, std::string& error);
    bool connect(Addr const& addr, std::string& error);

    // Never raises SIGPIPE: a send to a closed peer fails with EPIPE instead.
    ssize_t send(void const* data, std::size_t length);
    // The same without waiting: what the socket cannot take at once fails with EAGAIN.
    ssize_t sendNow(void const* data, std::size_t length);
    ssize_t recv(void* buffer, std::size_t length);
    void close();

    // The descriptor for select(); -1 when closed.
    int getFD() const;

  private:
    int mFD;
};

} // namespace net
} // namespace rcss
