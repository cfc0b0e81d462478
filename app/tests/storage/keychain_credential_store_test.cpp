/*
 * Exercises KeychainCredentialStore against a real Secret Service, so it needs a session bus on
 * which one answers. The helpers turn the store's callbacks into plain return values by running
 * the event loop until the callback has come. The test then writes through one store, reads and
 * removes through a second one of the same service name, and looks again through the first.
 */
#include "services/storage/keychain_credential_store.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Runs one store operation and waits for its callback.
bool write(CredentialStore& store, const QString& key, const QString& value)
{
    std::optional<bool> result;
    store.write(key, value, [&result](bool ok) { result = ok; });
    // On a timeout the expectation fails and the missing answer becomes false.
    EXPECT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 20000));
    return result.value_or(false);
}

std::optional<QString> read(CredentialStore& store, const QString& key)
{
    // An absent entry also answers with an empty value, so a flag of its own tells "answered" from
    // "not yet answered".
    bool done = false;
    std::optional<QString> value;
    store.read(key,
               [&](std::optional<QString> read)
               {
                   value = read;
                   done = true;
               });
    EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 20000));
    return value;
}

bool remove(CredentialStore& store, const QString& key)
{
    std::optional<bool> result;
    store.remove(key, [&result](bool ok) { result = ok; });
    EXPECT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 20000));
    return result.value_or(false);
}

QString serviceName()
{
    // The process id keeps runs at the same time out of each other's entries.
    return QStringLiteral("KadenzoTest-%1").arg(QCoreApplication::applicationPid());
}

TEST(KeychainCredentialStoreTest, KeepsTokensInTheSecretService)
{
    KeychainCredentialStore store(serviceName());
    ASSERT_TRUE(write(store, CredentialStore::kTokenEntry, QStringLiteral("{\"accessToken\":\"a\"}")));
    // A write also succeeds when the token is held for the session only, so this check is what
    // proves that the keychain was reached.
    ASSERT_FALSE(store.isSessionOnly())
        << "no Secret Service reachable on the session bus (DBUS_SESSION_BUS_ADDRESS="
        << qgetenv("DBUS_SESSION_BUS_ADDRESS").toStdString()
        << "); tools/run-tests.sh starts one in a private D-Bus session";

    // Another store (as in the next run of the app) finds it in the keychain.
    KeychainCredentialStore later(serviceName());
    EXPECT_EQ(read(later, CredentialStore::kTokenEntry), QStringLiteral("{\"accessToken\":\"a\"}"));
    EXPECT_FALSE(later.isSessionOnly());

    EXPECT_TRUE(remove(later, CredentialStore::kTokenEntry));
    EXPECT_EQ(read(store, CredentialStore::kTokenEntry), std::nullopt);
    EXPECT_TRUE(remove(store, CredentialStore::kTokenEntry)); // removing nothing succeeds
}

} // namespace
} // namespace kadenzo::test
