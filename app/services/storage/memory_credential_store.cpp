/*
 * Serves credentials from an in-memory hash and runs each callback before the method returns, so a
 * caller must be ready for it inside its own call.
 */
#include "services/storage/memory_credential_store.h"

namespace kadenzo
{

void MemoryCredentialStore::read(const QString& key, ReadCallback done)
{
    const auto it = m_entries.constFind(key);
    done(it == m_entries.constEnd() ? std::nullopt : std::optional<QString>(*it));
}

void MemoryCredentialStore::write(const QString& key, const QString& value, DoneCallback done)
{
    m_entries.insert(key, value);
    done(true);
}

void MemoryCredentialStore::remove(const QString& key, DoneCallback done)
{
    m_entries.remove(key);
    done(true);
}

} // namespace kadenzo
