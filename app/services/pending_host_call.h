#pragma once

#include <QFuture>
#include <QPromise>
#include <QString>
#include <QVariant>

namespace kadenzo
{

// One host call's promise. A call the host drops unanswered (its channel goes
// away at shutdown) fails with "no-reply": a promise destroyed unfinished
// would cancel its future, and continuations would read a result that was
// never there. Only the first answer counts.
class PendingHostCall
{
public:
    PendingHostCall();
    ~PendingHostCall();

    QFuture<QVariant> future();
    void succeed(const QVariant& value);
    // Fails the future with a HostCallError.
    void fail(const QString& code, const QString& message);

private:
    bool isAnswered();

    QPromise<QVariant> m_promise;
};

} // namespace kadenzo
