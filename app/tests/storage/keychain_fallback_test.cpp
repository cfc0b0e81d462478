/*
 * Checks what a KeychainCredentialStore does when the keychain cannot be reached: writes still
 * succeed, the same store gives back the latest value, two writes log one warning between them,
 * and a second store finds nothing. A message handler counts the warnings while the first store is
 * in use and is taken out again before the results are checked.
 */
#include "services/storage/keychain_credential_store.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

// Runs with a session bus address that leads nowhere (see the test's
// environment in the build): no Secret Service can be reached.
namespace kadenzo::test
{
namespace
{

// Global because a Qt message handler is a plain function pointer and cannot capture.
int g_warnings = 0;

void countWarnings(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtWarningMsg)
        ++g_warnings;
}

TEST(KeychainFallbackTest, WithoutASecretServiceTokensLiveForTheSessionOnly)
{
    const auto previous = qInstallMessageHandler(countWarnings);
    KeychainCredentialStore store(QStringLiteral("KadenzoFallbackTest"));
    for (const char* token : {"first", "second"})
    {
        std::optional<bool> written;
        store.write(CredentialStore::kTokenEntry, QString::fromLatin1(token),
                    [&written](bool ok) { written = ok; });
        ASSERT_TRUE(QTest::qWaitFor([&written] { return written.has_value(); }, 20000));
        EXPECT_TRUE(*written);
    }
    std::optional<QString> value;
    // There is no wait here, so a store that has fallen back must answer before read returns.
    store.read(CredentialStore::kTokenEntry, [&value](std::optional<QString> read) { value = read; });
    qInstallMessageHandler(previous);

    EXPECT_TRUE(store.isSessionOnly());
    EXPECT_EQ(value, QStringLiteral("second"));
    EXPECT_EQ(g_warnings, 1);

    // Nothing outlives the store.
    KeychainCredentialStore nextRun(QStringLiteral("KadenzoFallbackTest"));
    bool done = false;
    // Starts with a value, so that nullopt at the end can only come from the callback.
    std::optional<QString> later = QStringLiteral("unread");
    nextRun.read(CredentialStore::kTokenEntry,
                 [&](std::optional<QString> read)
                 {
                     later = read;
                     done = true;
                 });
    ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 20000));
    EXPECT_EQ(later, std::nullopt);
}

} // namespace
} // namespace kadenzo::test
