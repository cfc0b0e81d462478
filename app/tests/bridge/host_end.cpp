/*
 * Plays the host's side of a method channel inside the test process: its messenger is paired with
 * the app's, so calls can go both ways. An incoming call is recorded, then goes to the delayed
 * answer set for its name, else to the immediate one, else gets a plain success. An outgoing call
 * fills a shared slot while the test waits on it.
 */
#include "host_end.h"

#include <QTest>

#include <memory>

namespace kadenzo::test
{

HostEnd::HostEnd(glintel::BinaryMessenger* appMessenger)
    : m_channel(&m_messenger, QStringLiteral("com.kadenzo"))
{
    glintel::BinaryMessenger::connectPair(&m_messenger, appMessenger);
    m_channel.setMethodCallHandler(
        [this](const glintel::MethodCall& call, std::unique_ptr<glintel::MethodResult> result)
        {
            // Recorded before it is answered, so an answer that looks at calls() already finds its
            // own call there.
            m_calls.append(Call{call.method, call.arguments});
            // For a name that was never set, value() gives an empty function, which tests false
            // and falls through to the immediate answers.
            if (const auto later = m_asyncAnswers.value(call.method))
            {
                later(call, std::shared_ptr<glintel::MethodResult>(std::move(result)));
                return;
            }
            const auto answer = m_answers.value(call.method);
            if (answer)
            {
                answer(*result);
            }
            else
            {
                result->success();
            }
        });
}

QStringList HostEnd::methods() const
{
    QStringList result;
    for (const Call& call : m_calls)
    {
        result.append(call.method);
    }
    return result;
}

void HostEnd::answer(const QString& method, std::function<void(glintel::MethodResult&)> answer)
{
    m_answers.insert(method, std::move(answer));
}

void HostEnd::answerAsync(const QString& method, AsyncAnswer answer)
{
    m_asyncAnswers.insert(method, std::move(answer));
}

std::optional<HostEnd::Answer> HostEnd::invoke(const QString& method, const QVariant& arguments)
{
    // The callbacks share ownership of the slot: an answer that comes after the wait has ended
    // still writes to living memory.
    auto answer = std::make_shared<std::optional<Answer>>();
    m_channel.invokeMethod(method, arguments,
                           std::make_unique<glintel::MethodResultFunctions>(
                               [answer](const QVariant& value) {
                                   *answer = Answer{Answer::Kind::success, value, {}};
                               },
                               [answer](const QString& code, const QString&, const QVariant&) {
                                   *answer = Answer{Answer::Kind::error, {}, code};
                               },
                               [answer]() {
                                   *answer = Answer{Answer::Kind::notImplemented, {}, {}};
                               }));
    (void)QTest::qWaitFor([answer]() { return answer->has_value(); }, 2000);
    return *answer;
}

} // namespace kadenzo::test
