/*
 * Settles one host call's future exactly once: succeed(), fail() and the destructor share the
 * isAnswered() check, so later answers are ignored.
 */
#include "services/pending_host_call.h"

#include "services/host_call_error.h"

namespace kadenzo
{

PendingHostCall::PendingHostCall()
{
    m_promise.start();
}

PendingHostCall::~PendingHostCall()
{
    // Has no effect on a call already answered, because fail() checks first.
    fail(QStringLiteral("no-reply"), QStringLiteral("the host dropped the call"));
}

QFuture<QVariant> PendingHostCall::future()
{
    return m_promise.future();
}

void PendingHostCall::succeed(const QVariant& value)
{
    if (!isAnswered())
    {
        // The value must go in before finish(), since a finished promise takes no more results.
        m_promise.addResult(value);
        m_promise.finish();
    }
}

void PendingHostCall::fail(const QString& code, const QString& message)
{
    if (!isAnswered())
    {
        m_promise.setException(HostCallError(code, message));
        m_promise.finish();
    }
}

bool PendingHostCall::isAnswered()
{
    return m_promise.future().isFinished();
}

} // namespace kadenzo
