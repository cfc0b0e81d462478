// A loopback port that refuses every connection for as long as this object
// lives: a TCP socket bound to it that never listens. Unlike a port that was
// free a moment ago, no other process (another test's server) can take it
// meanwhile, so a request to it always fails as "connection refused".
#ifndef KADENZO_TEST_CLOSED_PORT_H
#define KADENZO_TEST_CLOSED_PORT_H

#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace kadenzo::test
{

class ClosedPort
{
public:
    ClosedPort()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        {
            throw std::runtime_error("no loopback port to hold closed");
        }
        m_port = ntohs(address.sin_port);
    }
    ~ClosedPort() { ::close(m_socket); }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }

private:
    int m_socket = -1;
    int m_port = 0;
};

} // namespace kadenzo::test

#endif
