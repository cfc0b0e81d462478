#pragma once

#include "services/storage/credential_store.h"
#include "services/storage/memory_credential_store.h"

#include <QObject>

namespace kadenzo
{

// Secrets in the system keychain (the Secret Service on Linux). When no
// keychain is reachable, secrets live in memory for this session only: they
// are never written to a plain file.
class KeychainCredentialStore : public QObject, public CredentialStore
{
    Q_OBJECT
public:
    explicit KeychainCredentialStore(const QString& service = QStringLiteral("Kadenzo"),
                                     QObject* parent = nullptr);

    void read(const QString& key, ReadCallback done) override;
    void write(const QString& key, const QString& value, DoneCallback done) override;
    void remove(const QString& key, DoneCallback done) override;

    // True once the keychain was found unreachable.
    bool isSessionOnly() const { return m_sessionOnly; }

private:
    void switchToSessionOnly(const QString& reason);

    QString m_service;
    bool m_sessionOnly = false;
    MemoryCredentialStore m_session;
};

} // namespace kadenzo
