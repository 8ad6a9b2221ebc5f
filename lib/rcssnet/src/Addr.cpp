/*
 * Keeps an IPv4 endpoint as a ready sockaddr_in in network byte order and converts to and from
 * host order at the edges. Resolving tries the text as a dotted address first and asks the
 * system's resolver only when that fails, and both ways end in the same constructor.
 */
#include "rcssnet/Addr.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstring>

namespace rcss
{
namespace net
{

Addr::Addr(PortType port, HostType host) : mAddr()
{
    mAddr.sin_family = AF_INET;
    mAddr.sin_port = htons(port);
    mAddr.sin_addr.s_addr = htonl(host);
}

bool Addr::resolve(std::string const& host, PortType port, Addr& result, std::string& error)
{
    in_addr dotted{};
    if (inet_aton(host.c_str(), &dotted) != 0)
    {
        result = Addr(port, ntohl(dotted.s_addr));
        return true;
    }
    addrinfo hints{};
    // Restricted to IPv4, because the result is copied into a sockaddr_in below.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int const status = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (status != 0 || found == nullptr)
    {
        error = status != 0 ? gai_strerror(status) : "no address for host";
        return false;
    }
    sockaddr_in address{};
    // Takes the first address found; it must be copied out before the list is freed.
    std::memcpy(&address, found->ai_addr, sizeof address);
    freeaddrinfo(found);
    result = Addr(port, ntohl(address.sin_addr.s_addr));
    return true;
}

Addr::PortType Addr::getPort() const
{
    return ntohs(mAddr.sin_port);
}

Addr::HostType Addr::getHost() const
{
    return ntohl(mAddr.sin_addr.s_addr);
}

sockaddr_in const& Addr::getAddr() const
{
    return mAddr;
}

std::string Addr::toString() const
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &mAddr.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(getPort());
}

} // namespace net
} // namespace rcss
