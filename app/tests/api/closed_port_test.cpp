#include "support/closed_port.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// The fixtures' "offline" address: while the tests around it start servers
// of their own, none of them may answer there, or an offline request reads a
// stranger's 404 instead of failing to connect.
TEST(ClosedPortTest, NoServerCanTakeItAndEveryConnectionIsRefused)
{
    const ClosedPort port;
    const auto number = quint16(port.url().port());
    QTcpServer intruder;
    EXPECT_FALSE(intruder.listen(QHostAddress::LocalHost, number));

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, number);
    EXPECT_FALSE(socket.waitForConnected(30000));
    EXPECT_EQ(socket.error(), QAbstractSocket::ConnectionRefusedError);
}

} // namespace
} // namespace kadenzo::test
