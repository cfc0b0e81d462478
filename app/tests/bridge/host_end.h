#pragma once

#include "glintel/binary_messenger.h"
#include "glintel/method_channel.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

namespace kadenzo::test
{

// The host program's end of "com.kadenzo": records the app's calls, answers
// them as told, and calls the app.
class HostEnd
{
public:
    struct Call
    {
        QString method;
        QVariant arguments;
    };

    struct Answer
    {
        enum class Kind
        {
            success,
            error,
            notImplemented,
        };
        Kind kind = Kind::notImplemented;
        QVariant value;
        QString code;
    };

    // Joins `appMessenger` with a host messenger of its own.
    explicit HostEnd(glintel::BinaryMessenger* appMessenger);

    const QVector<Call>& calls() const { return m_calls; }
    // The methods of `calls()`, in order.
    QStringList methods() const;
    void clearCalls() { m_calls.clear(); }
    // How the host answers `method` (by default: success without a value).
    void answer(const QString& method, std::function<void(glintel::MethodResult&)> answer);
    // ...or answers later, as the host does for a download (the result may
    // be kept and answered from an event of its own).
    using AsyncAnswer =
        std::function<void(const glintel::MethodCall&, std::shared_ptr<glintel::MethodResult>)>;
    void answerAsync(const QString& method, AsyncAnswer answer);

    // Calls the app and waits for its answer (none when none came).
    std::optional<Answer> invoke(const QString& method, const QVariant& arguments = QVariant());

private:
    glintel::BinaryMessenger m_messenger;
    glintel::MethodChannel m_channel;
    QVector<Call> m_calls;
    QHash<QString, std::function<void(glintel::MethodResult&)>> m_answers;
    QHash<QString, AsyncAnswer> m_asyncAnswers;
};

} // namespace kadenzo::test
