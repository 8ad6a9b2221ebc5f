/*
 * Wraps one socket descriptor, with -1 standing for closed. The constructor already opens it, and
 * after a close it can be opened again before bind or connect. Setup calls return false with an
 * error text, while the transfer calls return -1 and leave the reason in errno.
 */
#include "rcssnet/TCPSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rcss
{
namespace net
{

TCPSocket::TCPSocket() : mFD(-1)
{
    // A constructor has no way to return the error, so a failure shows only through isOpen.
    std::string ignored;
    open(ignored);
}

TCPSocket::~TCPSocket()
{
    close();
}

bool TCPSocket::open(std::string& error)
{
    // An open socket is kept as it is, including any binding or connection.
    if (mFD >= 0)
    {
        return true;
    }
    // SOCK_CLOEXEC keeps the descriptor from leaking into programs started with exec.
    mFD = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mFD < 0)
    {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

bool TCPSocket::isOpen() const
{
    return mFD >= 0;
}

bool TCPSocket::bind(Addr const& addr, std::string& error)
{
    if (mFD < 0)
    {
        error = std::strerror(EBADF);
        return false;
    }
    sockaddr_in const& address = addr.getAddr();
    if (::bind(mFD, reinterpret_cast<sockaddr const*>(&address), sizeof address) != 0)
    {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

bool TCPSocket::connect(Addr const& addr, std::string& error)
{
    if (mFD < 0)
    {
        error = std::strerror(EBADF);
        return false;
    }
    sockaddr_in const& address = addr.getAddr();
    if (::connect(mFD, reinterpret_cast<sockaddr const*>(&address), sizeof address) == 0)
    {
        return true;
    }
    if (errno != EINTR)
    {
        error = std::strerror(errno);
        return false;
    }
    // An interrupted connect goes on in the background; wait for its outcome.
    pollfd request{mFD, POLLOUT, 0};
    while (::poll(&request, 1, -1) < 0)
    {
        if (errno != EINTR)
        {
            error = std::strerror(errno);
            return false;
        }
    }
    int result = 0;
    socklen_t size = sizeof result;
    // poll reports the socket ready after a failed connect as well, so only SO_ERROR tells the
    // outcome; 0 means connected.
    if (::getsockopt(mFD, SOL_SOCKET, SO_ERROR, &result, &size) != 0)
    {
        result = errno;
    }
    if (result != 0)
    {
        error = std::strerror(result);
        return false;
    }
    return true;
}

ssize_t TCPSocket::send(void const* data, std::size_t length)
{
    if (mFD < 0)
    {
        errno = EBADF;
        return -1;
    }
    // May send fewer bytes than asked; the count is returned and the caller has to send the rest.
    return ::send(mFD, data, length, MSG_NOSIGNAL);
}

ssize_t TCPSocket::sendNow(void const* data, std::size_t length)
{
    if (mFD < 0)
    {
        errno = EBADF;
        return -1;
    }
    return ::send(mFD, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
}

ssize_t TCPSocket::recv(void* buffer, std::size_t length)
{
    if (mFD < 0)
    {
        errno = EBADF;
        return -1;
    }
    // Blocks until data arrives; for a non-zero length, 0 means the peer has closed its side.
    return ::recv(mFD, buffer, length, 0);
}

void TCPSocket::close()
{
    if (mFD >= 0)
    {
        ::close(mFD);
        // Marks the socket closed, so a second close or the destructor cannot close a descriptor
        // number that has since been reused.
        mFD = -1;
    }
}

int TCPSocket::getFD() const
{
    return mFD;
}

} // namespace net
} // namespace rcss
