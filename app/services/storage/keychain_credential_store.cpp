/*
 * Keeps secrets through asynchronous QtKeychain jobs, with an in-memory store as the fallback.
 * Each operation first looks at m_sessionOnly: when set, it goes straight to m_session, otherwise
 * it starts a job and answers from the finished signal. A job that finds the keychain unreachable
 * sets the flag and repeats its own operation in memory. The flag is not reset, so the object
 * stays in memory mode for the rest of its life.
 */
#include "services/storage/keychain_credential_store.h"

#include <QLoggingCategory>
#include <qt6keychain/keychain.h>

namespace kadenzo
{

namespace
{

Q_LOGGING_CATEGORY(lcCredentials, "kadenzo.credentials")

bool keychainUnreachable(QKeychain::Error error)
{
    // Only these errors cause the switch to memory. Others, such as a denied access, fail the
    // single operation and leave the keychain in use for the next one.
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
           error == QKeychain::OtherError;
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(const QString& service, QObject* parent)
    : QObject(parent), m_service(service)
{
}

void KeychainCredentialStore::switchToSessionOnly(const QString& reason)
{
    // Several jobs may be under way when the keychain proves unreachable, and each ends up here;
    // the warning is logged once.
    if (m_sessionOnly)
        return;
    m_sessionOnly = true;
    qCWarning(lcCredentials).noquote()
        << "No system keychain available (" << reason << "); sign-in is kept for this session only";
}

void KeychainCredentialStore::read(const QString& key, ReadCallback done)
{
    if (m_sessionOnly)
    {
        m_session.read(key, std::move(done));
        return;
    }
    auto* job = new QKeychain::ReadPasswordJob(m_service, this);
    job->setKey(key);
    // With the fallback off, QtKeychain reports an error instead of keeping the secret in plain
    // settings.
    job->setInsecureFallback(false);
    // With `this` as context the callback is not run once the store is gone, so `done` is then not
    // called.
    connect(job, &QKeychain::Job::finished, this,
            [this, key, done = std::move(done)](QKeychain::Job* finished)
            {
                const auto* readJob = static_cast<QKeychain::ReadPasswordJob*>(finished);
                if (readJob->error() == QKeychain::NoError)
                    done(readJob->textData());
                else if (readJob->error() == QKeychain::EntryNotFound)
                    done(std::nullopt);
                else if (keychainUnreachable(readJob->error()))
                {
                    switchToSessionOnly(readJob->errorString());
                    // Finds only what was written to memory; secrets already in the keychain read
                    // as absent.
                    m_session.read(key, done);
                }
                else
                {
                    qCWarning(lcCredentials).noquote()
                        << "The keychain could not be read:" << readJob->errorString();
                    // The caller gets the same answer as for an absent entry; only the log tells
                    // them apart.
                    done(std::nullopt);
                }
            });
    job->start();
}

void KeychainCredentialStore::write(const QString& key, const QString& value, DoneCallback done)
{
    if (m_sessionOnly)
    {
        m_session.write(key, value, std::move(done));
        return;
    }
    auto* job = new QKeychain::WritePasswordJob(m_service, this);
    job->setKey(key);
    job->setInsecureFallback(false);
    job->setTextData(value);
    // The value is captured as well, so that the write can be repeated in memory and `done`
    // reports that result.
    connect(job, &QKeychain::Job::finished, this,
            [this, key, value, done = std::move(done)](QKeychain::Job* finished)
            {
                if (finished->error() == QKeychain::NoError)
                    done(true);
                else if (keychainUnreachable(finished->error()))
                {
                    switchToSessionOnly(finished->errorString());
                    m_session.write(key, value, done);
                }
                else
                    done(false);
            });
    job->start();
}

void KeychainCredentialStore::remove(const QString& key, DoneCallback done)
{
    if (m_sessionOnly)
    {
        m_session.remove(key, std::move(done));
        return;
    }
    auto* job = new QKeychain::DeletePasswordJob(m_service, this);
    job->setKey(key);
    job->setInsecureFallback(false);
    connect(job, &QKeychain::Job::finished, this,
            [this, key, done = std::move(done)](QKeychain::Job* finished)
            {
                // An entry that was not there counts as removed, as the interface promises.
                if (finished->error() == QKeychain::NoError || finished->error() == QKeychain::EntryNotFound)
                    done(true);
                else if (keychainUnreachable(finished->error()))
                {
                    switchToSessionOnly(finished->errorString());
                    m_session.remove(key, done);
                }
                else
                    done(false);
            });
    job->start();
}

} // namespace kadenzo
