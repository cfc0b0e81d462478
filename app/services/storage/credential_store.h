#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace kadenzo
{

// The platform's protected storage for secrets such as the sign-in tokens.
// Every operation completes through its callback on the caller's thread.
class CredentialStore
{
public:
    // The entry that holds the sign-in tokens.
    static inline const QString kTokenEntry = QStringLiteral("tokenString");

    using ReadCallback = std::function<void(std::optional<QString> value)>;
    using DoneCallback = std::function<void(bool ok)>;

    virtual ~CredentialStore() = default;
    // Absent entries read as nullopt.
    virtual void read(const QString& key, ReadCallback done) = 0;
    virtual void write(const QString& key, const QString& value, DoneCallback done) = 0;
    // Removing an absent entry succeeds.
    virtual void remove(const QString& key, DoneCallback done) = 0;

    // `done` as a callback that does nothing once `context` is gone: the
    // store may answer after the caller was destroyed.
    static ReadCallback guarded(const QObject* context, ReadCallback done)
    {
        return
            [context = QPointer<const QObject>(context), done = std::move(done)](std::optional<QString> value)
        {
            if (context)
            {
                done(std::move(value));
            }
        };
    }
    static DoneCallback guarded(const QObject* context, DoneCallback done)
    {
        return [context = QPointer<const QObject>(context), done = std::move(done)](bool ok)
        {
            if (context)
            {
                done(ok);
            }
        };
    }
};

} // namespace kadenzo
