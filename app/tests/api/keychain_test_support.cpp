/*
 * Turns the credential store's callback-style calls into blocking ones: each helper starts a call,
 * then runs the event loop until the callback has set a flag or the wait is over. The other
 * helpers move the XDG folders into a test's directory and search the files there for secrets
 * stored as plain bytes.
 */
#include "api/keychain_test_support.h"

#include "services/storage/credential_store.h"
#include "services/storage/keychain_credential_store.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kadenzo::test
{

namespace
{
constexpr int kKeychainWaitMs = 20000;
} // namespace

void moveXdgFoldersInto(const QTemporaryDir& dir)
{
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
    {
        // This changes the environment of the whole process, and nothing here puts the old values
        // back.
        qputenv(name, dir.filePath(QString::fromLatin1(name)).toUtf8());
    }
}

std::optional<QString> readTokenEntry(KeychainCredentialStore& store)
{
    bool done = false;
    std::optional<QString> value;
    store.read(CredentialStore::kTokenEntry,
               [&](std::optional<QString> read)
               {
                   value = read;
                   done = true;
               });
    // A timeout records a failure but does not stop the test; the caller then gets nullopt, the
    // same as for a missing entry.
    EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, kKeychainWaitMs));
    return value;
}

void removeTokenEntry(KeychainCredentialStore& store)
{
    bool done = false;
    store.remove(CredentialStore::kTokenEntry, [&done](bool) { done = true; });
    EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, kKeychainWaitMs));
}

void expectNoFileHolds(const QString& folder, std::initializer_list<const char*> secrets)
{
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // Counting the files keeps an empty or wrong folder from passing as one without secrets.
    int checked = 0;
    while (files.hasNext())
    {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QByteArray content = file.readAll();
        for (const char* secret : secrets)
        {
            EXPECT_FALSE(content.contains(secret)) << file.fileName().toStdString() << " holds " << secret;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

} // namespace kadenzo::test
