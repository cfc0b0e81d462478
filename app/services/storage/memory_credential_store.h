#pragma once

#include "services/storage/credential_store.h"

#include <QHash>

namespace kadenzo
{

// Keeps secrets in memory for the life of the object; callbacks run at once.
class MemoryCredentialStore : public CredentialStore
{
public:
    void read(const QString& key, ReadCallback done) override;
    void write(const QString& key, const QString& value, DoneCallback done) override;
    void remove(const QString& key, DoneCallback done) override;

private:
    QHash<QString, QString> m_entries;
};

} // namespace kadenzo
