/*
 * Tests how ProfileCredentialStore keeps the entries of several profiles apart in one keychain. A
 * profile's id is made once and kept in a file in its folder; a store is then built from an id and
 * a handle on the keychain, which here is an in-memory store that answers at once. The tests read
 * through the profile stores and through the bare keychain to see under whose key an entry ended
 * up.
 */
#include "services/storage/memory_credential_store.h"
#include "services/storage/profile_credential_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// The shared keychain stays with the test; each profile store gets a handle.
class KeychainHandle : public CredentialStore
{
public:
    explicit KeychainHandle(CredentialStore& keychain) : m_keychain(keychain) {}
    void read(const QString& key, ReadCallback done) override { m_keychain.read(key, std::move(done)); }
    void write(const QString& key, const QString& value, DoneCallback done) override
    {
        m_keychain.write(key, value, std::move(done));
    }
    void remove(const QString& key, DoneCallback done) override { m_keychain.remove(key, std::move(done)); }

private:
    // Not owned, so the keychain must outlive the handle. A profile store takes ownership of what
    // it is given; handing it the keychain itself would end the shared entries with the first
    // profile store.
    CredentialStore& m_keychain;
};

std::optional<QString> readEntry(CredentialStore& store, const QString& key)
{
    // Starts with a text that no test stores, so a callback that did not run shows as a wrong
    // value and not as an absent entry. The lambda refers to this local, so the store has to
    // answer before read returns.
    std::optional<QString> value = QStringLiteral("(no answer)");
    store.read(key, [&value](std::optional<QString> read) { value = std::move(read); });
    return value;
}

class ProfileCredentialStoreTest : public testing::Test
{
protected:
    // Each call builds a new store on the same keychain; two calls with one id therefore act like
    // two runs of the app.
    std::unique_ptr<ProfileCredentialStore> profile(const QString& id)
    {
        return std::make_unique<ProfileCredentialStore>(std::make_unique<KeychainHandle>(keychain), id);
    }

    MemoryCredentialStore keychain;
    const QString entry = CredentialStore::kTokenEntry;
};

TEST_F(ProfileCredentialStoreTest, TheIdIsMadeOnceAndKeptInTheFolder)
{
    QTemporaryDir folder;
    // Neither level of this path exists yet, so profileIdOf has to make the folders before it can
    // keep the id.
    const QString profileFolder = folder.filePath(QStringLiteral("data/Kadenzo"));
    bool made = false;
    const QString first = ProfileCredentialStore::profileIdOf(profileFolder, &made);
    EXPECT_TRUE(made);
    EXPECT_FALSE(first.isEmpty());
    const QString path = QDir(profileFolder).filePath(ProfileCredentialStore::kProfileIdFile);
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    // The flag is still true from the first call, so false afterwards shows that it is also
    // written when an id was found.
    EXPECT_EQ(ProfileCredentialStore::profileIdOf(profileFolder, &made), first);
    EXPECT_FALSE(made);
    // Another folder is another profile.
    EXPECT_NE(ProfileCredentialStore::profileIdOf(folder.filePath(QStringLiteral("other"))), first);

    // A file that holds no id is not taken as one.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The text is rejected for its form. A new id must then replace it in the file, which the last
    // call confirms by reading the same id back.
    file.write("../../not an id\n");
    file.close();
    const QString replaced = ProfileCredentialStore::profileIdOf(profileFolder, &made);
    EXPECT_TRUE(made);
    EXPECT_NE(replaced, first);
    EXPECT_EQ(ProfileCredentialStore::profileIdOf(profileFolder), replaced);
}

TEST_F(ProfileCredentialStoreTest, AFolderThatKeepsNoFileGivesTheSameIdEachTime)
{
    QTemporaryDir folder;
    // A file where the folder should be: nothing can be made below it.
    const QString blocked = folder.filePath(QStringLiteral("blocked"));
    QFile file(blocked);
    // A plain file in the way stops root as well, which permission bits would not.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString profileFolder = blocked + QStringLiteral("/Kadenzo");
    // With nothing stored between the calls, the id has to be repeatable from what both share, the
    // folder's path.
    const QString id = ProfileCredentialStore::profileIdOf(profileFolder);
    EXPECT_EQ(ProfileCredentialStore::profileIdOf(profileFolder), id);
    EXPECT_NE(ProfileCredentialStore::profileIdOf(folder.filePath(QStringLiteral("elsewhere"))), id);
}

TEST_F(ProfileCredentialStoreTest, EachProfileReadsWritesAndRemovesOnlyItsOwnEntries)
{
    auto first = profile(QStringLiteral("first"));
    auto second = profile(QStringLiteral("second"));
    first->write(entry, QStringLiteral("first's"), [](bool) {});
    EXPECT_EQ(readEntry(*first, entry), QStringLiteral("first's"));
    EXPECT_EQ(readEntry(*second, entry), std::nullopt);
    // The bare key stays empty, so the profile store must have written under a key that differs
    // from the one it was given.
    EXPECT_EQ(readEntry(keychain, entry), std::nullopt);

    second->write(entry, QStringLiteral("second's"), [](bool) {});
    bool removed = false;
    // Both profiles hold a value at this point; the first one's surviving shows that removal is
    // kept to one profile too.
    second->remove(entry, [&removed](bool ok) { removed = ok; });
    EXPECT_TRUE(removed);
    EXPECT_EQ(readEntry(*second, entry), std::nullopt);
    EXPECT_EQ(readEntry(*first, entry), QStringLiteral("first's"));

    // A new store of the same profile (the next run) finds it.
    EXPECT_EQ(readEntry(*profile(QStringLiteral("first")), entry), QStringLiteral("first's"));
}

TEST_F(ProfileCredentialStoreTest, AdoptingTakesTheSharedEntryOnlyWhenTheProfileHasNone)
{
    // own lies in the profile and shared under the bare key before adopting; the After fields say
    // what each place must hold then, nullopt meaning no entry.
    struct Case
    {
        const char* name;
        std::optional<QString> own;
        std::optional<QString> shared;
        std::optional<QString> ownAfter;
        std::optional<QString> sharedAfter;
    };
    // A shared entry moves: the profile gains it and the bare key is emptied, so no second profile
    // can adopt it. A profile with an entry of its own leaves both places as they were.
    const Case cases[] = {
        {"shared only", std::nullopt, QStringLiteral("earlier"), QStringLiteral("earlier"), std::nullopt},
        {"own and shared", QStringLiteral("own"), QStringLiteral("earlier"), QStringLiteral("own"),
         QStringLiteral("earlier")},
        {"neither", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // A new keychain for each case keeps entries from leaking into the next. It is declared
        // before the store, so it is destroyed after the handle that refers to it.
        MemoryCredentialStore fresh;
        ProfileCredentialStore store(std::make_unique<KeychainHandle>(fresh), QStringLiteral("p"));
        if (test.own)
        {
            store.write(entry, *test.own, [](bool) {});
        }
        if (test.shared)
        {
            fresh.write(entry, *test.shared, [](bool) {});
        }
        std::optional<bool> result;
        store.adoptUnscoped(entry, [&result](bool ok) { result = ok; });
        // Having nothing to adopt counts as success too. The optional starts empty, so this also
        // fails when the callback did not run.
        EXPECT_EQ(result, true);
        EXPECT_EQ(readEntry(store, entry), test.ownAfter);
        EXPECT_EQ(readEntry(fresh, entry), test.sharedAfter);
    }
}

} // namespace
} // namespace kadenzo::test
