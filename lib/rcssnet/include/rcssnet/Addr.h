// IPv4 endpoint (address and port), built from a dotted address or a host name.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>

namespace rcss
{
namespace net
{

class Addr
{
  public:
    using PortType = std::uint16_t;
    using HostType = std::uint32_t;

    // Host and port in host byte order; the default is any local address and any port.
    explicit Addr(PortType port = 0, HostType host = INADDR_ANY);

    // Resolves a dotted address or a host name; on failure returns false and leaves the resolver's text.
    static bool resolve(std::string const& host, PortType port, Addr& result, std::string& error);

    PortType getPort() const;
    HostType getHost() const;
    sockaddr_in const& getAddr() const;
    std::string toString() const;

  private:
    sockaddr_in mAddr;
};

} // namespace net
} // namespace rcss
