/*
 * Checks method channels over two messengers joined in one process, where host answers and app
 * calls. A call is encoded, crosses to the handler of the same channel name, and its answer comes
 * back to the MethodResult given with the call. Answers arrive only while the event loop runs, so
 * the tests send first and then wait with WaitFor before they look at what was recorded.
 */
#include "glintel/binary_messenger.h"
#include "glintel/method_channel.h"

#include "wait_for.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace glintel;

namespace
{

// The two ends are joined in the constructor, after both members have been built.
struct MessengerPair
{
    BinaryMessenger host;
    BinaryMessenger app;
    MessengerPair() { BinaryMessenger::connectPair(&host, &app); }
};

struct Outcome
{
    QString kind;
    QVariant value;
    QString code;
};

// The callbacks keep the bare pointer, so the outcome must outlive the result returned here. The
// error message is not recorded, and an empty kind means that no answer has come yet.
std::unique_ptr<MethodResult> recordInto(Outcome* outcome)
{
    return std::make_unique<MethodResultFunctions>(
        [outcome](const QVariant& v) {
            *outcome = {QStringLiteral("success"), v, {}};
        },
        [outcome](const QString& code, const QString&, const QVariant& d) {
            *outcome = {QStringLiteral("error"), d, code};
        },
        [outcome]() {
            *outcome = {QStringLiteral("notImplemented"), {}, {}};
        });
}

} // namespace

TEST(MethodChannel, CallReachesTheOtherEndAndAnswersAsynchronously)
{
    MessengerPair pair;
    // The channel is a temporary that ends with this statement.
    MethodChannel(&pair.host, QStringLiteral("com.kadenzo"))
        .setMethodCallHandler(
            [](const MethodCall& call, std::unique_ptr<MethodResult> result)
            {
                if (call.method == QStringLiteral("echo"))
                {
                    result->success(call.arguments);
                }
                else if (call.method == QStringLiteral("fail"))
                {
                    result->error(QStringLiteral("E"), QStringLiteral("m"), 3);
                }
                else if (call.method == QStringLiteral("drop"))
                {
                    // dropped unanswered
                }
                else
                {
                    result->notImplemented();
                }
            });
    // The channel object is gone; the handler stays registered.
    EXPECT_TRUE(pair.host.hasMessageHandler(QStringLiteral("com.kadenzo")));

    MethodChannel app(&pair.app, QStringLiteral("com.kadenzo"));
    Outcome echo, fail, drop, other, unknownChannel;
    app.invokeMethod(QStringLiteral("echo"), QVariantMap{{QStringLiteral("a"), 1}}, recordInto(&echo));
    app.invokeMethod(QStringLiteral("fail"), QVariant(), recordInto(&fail));
    app.invokeMethod(QStringLiteral("drop"), QVariant(), recordInto(&drop));
    app.invokeMethod(QStringLiteral("saveVideo"), QVariant(), recordInto(&other));
    // No handler exists for this name. The call is sent last, so its answer serves below as the
    // sign that the earlier ones have arrived too.
    MethodChannel(&pair.app, QStringLiteral("nobody"))
        .invokeMethod(QStringLiteral("x"), {}, recordInto(&unknownChannel));
    EXPECT_TRUE(echo.kind.isEmpty()) << "answers are never synchronous";

    ASSERT_TRUE(WaitFor([&] { return unknownChannel.kind == QStringLiteral("notImplemented"); }));
    EXPECT_EQ(echo.kind, QStringLiteral("success"));
    EXPECT_EQ(echo.value, QVariant(QVariantMap{{QStringLiteral("a"), 1}}));
    EXPECT_EQ(fail.kind, QStringLiteral("error"));
    EXPECT_EQ(fail.code, QStringLiteral("E"));
    EXPECT_EQ(drop.kind, QStringLiteral("notImplemented"));
    EXPECT_EQ(other.kind, QStringLiteral("notImplemented"));
}

TEST(MethodChannel, RepliesMayComeLaterAndInAnyOrder)
{
    MessengerPair pair;
    // Keeping the results here lets the handler return without answering, so the test can choose
    // the order of the answers.
    std::vector<std::unique_ptr<MethodResult>> held;
    MethodChannel(&pair.host, QStringLiteral("c"))
        .setMethodCallHandler([&held](const MethodCall&, std::unique_ptr<MethodResult> result)
                              { held.push_back(std::move(result)); });
    QStringList order;
    MethodChannel app(&pair.app, QStringLiteral("c"));
    for (const QString& name : {QStringLiteral("first"), QStringLiteral("second")})
    {
        // Only a success callback is given. The name is captured by value because the loop
        // variable is gone when the answer arrives.
        app.invokeMethod(
            name, {},
            std::make_unique<MethodResultFunctions>([&order, name](const QVariant&) { order.append(name); }));
    }
    ASSERT_TRUE(WaitFor([&] { return held.size() == size_t(2); }));
    // The second call is answered first, so the expected order is second, first.
    held[1]->success();
    held[0]->success();
    held[0]->success(); // a second answer is ignored
    ASSERT_TRUE(WaitFor(
        [&] {
            return order == (QStringList{QStringLiteral("second"), QStringLiteral("first")});
        }));
}

TEST(MethodChannel, MalformedCallIsAnsweredWithAnError)
{
    MessengerPair pair;
    bool handlerRan = false;
    MethodChannel(&pair.host, QStringLiteral("c"))
        .setMethodCallHandler([&](const MethodCall&, std::unique_ptr<MethodResult>) { handlerRan = true; });
    QByteArray answer;
    bool answered = false;
    // Raw bytes are sent past the channel, starting with 0x63, which is 99, a tag the codec does
    // not know. The size is given because the data holds a zero byte.
    pair.app.send(QStringLiteral("c"), QByteArray("\x63\x00", 2),
                  [&](const QByteArray& reply)
                  {
                      answer = reply;
                      answered = true;
                  });
    ASSERT_TRUE(WaitFor([&] { return answered; }));
    EXPECT_FALSE(handlerRan);
    ASSERT_FALSE(answer.isEmpty());
    // Kind byte 1 marks an error envelope, so the sender gets a real answer and not an empty one,
    // which would mean not implemented.
    EXPECT_EQ(answer.at(0), char(1));
}
