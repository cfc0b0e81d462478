#pragma once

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
};

} // namespace kadenzo
