/*
 * Tests Preferences, typed values under string keys in one file, and the credential store that
 * lives in memory. The preferences tests mostly write through an object that is destroyed before
 * another one opens the same file, then judge what the later one reads or which permission bits
 * the file and its folders carry. Each of them works in a temporary directory of its own.
 */
#include "services/storage/memory_credential_store.h"
#include "services/storage/preferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

TEST(PreferencesTest, TypedValuesPersistInTheirOwnFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("preferences.ini"));
    {
        Preferences preferences(file);
        preferences.setBool(QStringLiteral("tried_onboarding"), true);
        preferences.setInt(QStringLiteral("selectedDrumKit"), 5);
        preferences.setDouble(QStringLiteral("drumsVolume"), 0.35);
        // The comma and the backslash can act as list separator and escape character in ini files,
        // so the text has to come back exactly as it went in.
        preferences.setString(QStringLiteral("audioOutputDevice"), QStringLiteral("HDA Intel, ALC \\ 1"));
        preferences.setString(QStringLiteral("volantix2_kit_A1"), QStringLiteral("1,2,3"));
    }
    Preferences preferences(file);
    EXPECT_EQ(preferences.getBool(QStringLiteral("tried_onboarding")), true);
    EXPECT_EQ(preferences.getInt(QStringLiteral("selectedDrumKit")), 5);
    EXPECT_EQ(preferences.getString(QStringLiteral("volantix2_kit_A1")), QStringLiteral("1,2,3"));
    EXPECT_EQ(preferences.getDouble(QStringLiteral("drumsVolume")), 0.35);
    // Reading converts in one direction only: the int 5 also reads as 5.0, while the double 0.35
    // read as an int further down gives nothing instead of being cut to 0.
    EXPECT_EQ(preferences.getDouble(QStringLiteral("selectedDrumKit")), 5.0);
    EXPECT_EQ(preferences.getString(QStringLiteral("audioOutputDevice")),
              QStringLiteral("HDA Intel, ALC \\ 1"));
    // A value of another type or an absent key reads as nothing.
    EXPECT_EQ(preferences.getInt(QStringLiteral("volantix2_kit_A1")), std::nullopt);
    EXPECT_EQ(preferences.getBool(QStringLiteral("selectedDrumKit")), std::nullopt);
    EXPECT_EQ(preferences.getDouble(QStringLiteral("tried_onboarding")), std::nullopt);
    EXPECT_EQ(preferences.getInt(QStringLiteral("drumsVolume")), std::nullopt);
    EXPECT_EQ(preferences.getInt(QStringLiteral("absent")), std::nullopt);

    preferences.remove(QStringLiteral("tried_onboarding"));
    EXPECT_FALSE(preferences.contains(QStringLiteral("tried_onboarding")));
    // The temporary object below has to see the clearing while this one is still alive, so clear()
    // may not leave the work to the destructor.
    preferences.clear();
    EXPECT_FALSE(preferences.contains(QStringLiteral("selectedDrumKit")));
    EXPECT_FALSE(Preferences(file).contains(QStringLiteral("volantix2_kit_A1")));
}

// Only the owner may read the preferences, whether the file is new or was
// created open to all by an earlier version; writing them keeps it so.
TEST(PreferencesTest, TheFileIsOwnerOnly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("config/preferences.ini"));
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Gives the read and write bits of group and others; an empty set means that neither has
    // access.
    const auto others = [&]()
    {
        return QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                           QFileDevice::ReadOther | QFileDevice::WriteOther);
    };
    {
        Preferences preferences(file);
        EXPECT_EQ(others(), QFileDevice::Permissions());
        preferences.setString(QStringLiteral("userEmail"), QStringLiteral("ann@example.test"));
    }
    EXPECT_EQ(Preferences(file).getString(QStringLiteral("userEmail")), QStringLiteral("ann@example.test"));
    EXPECT_EQ(others(), QFileDevice::Permissions());

    // Opens the file to mode 0644. The check after the next construction comes before setInt, so
    // opening the preferences alone must close the file again.
    ASSERT_TRUE(QFile::setPermissions(file, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    {
        Preferences preferences(file);
        EXPECT_EQ(others(), QFileDevice::Permissions());
        preferences.setInt(QStringLiteral("selectedDrumKit"), 2);
    }
    EXPECT_EQ(others(), QFileDevice::Permissions());
    EXPECT_EQ(Preferences(file).getString(QStringLiteral("userEmail")), QStringLiteral("ann@example.test"));
}

// The folders the preferences make are their owner's only, and the
// preferences' own folder is closed again when it was left open.
TEST(PreferencesTest, TheFoldersAreOwnerOnly)
{
    QTemporaryDir dir;
    // Qt keeps one hex digit each for owner, user, group and others. The mask leaves out the user
    // digit, which stands for the current user's own rights and would spoil the comparison with
    // owner flags.
    const QFileDevice::Permissions ownerGroupOther(0x7077);
    const QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QString made = dir.filePath(QStringLiteral("config/kadenzo"));
    // Neither config nor kadenzo exists yet, so two folder levels are made here and both are
    // checked.
    Preferences(made + QStringLiteral("/preferences.ini")).setInt(QStringLiteral("selectedDrumKit"), 2);
    EXPECT_EQ(QFile::permissions(dir.filePath(QStringLiteral("config"))) & ownerGroupOther, ownerOnly);
    EXPECT_EQ(QFile::permissions(made) & ownerGroupOther, ownerOnly);

    const QString open = dir.filePath(QStringLiteral("open"));
    // This folder exists beforehand and lets group and others read and enter it, so the case
    // covers tightening a folder and not making one.
    ASSERT_TRUE(QDir().mkdir(open, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                       QFileDevice::ReadOther | QFileDevice::ExeOther));
    Preferences(open + QStringLiteral("/preferences.ini")).setInt(QStringLiteral("selectedDrumKit"), 2);
    EXPECT_EQ(QFile::permissions(open) & ownerGroupOther, ownerOnly);
}

// The store calls back before each method returns, which is why nothing here waits.
TEST(MemoryCredentialStoreTest, KeepsEntriesUntilRemoved)
{
    MemoryCredentialStore store;
    std::optional<QString> value;
    store.write(CredentialStore::kTokenEntry, QStringLiteral("t1"), [](bool ok) { EXPECT_TRUE(ok); });
    store.read(CredentialStore::kTokenEntry, [&value](std::optional<QString> read) { value = read; });
    EXPECT_EQ(value, QStringLiteral("t1"));
    store.remove(CredentialStore::kTokenEntry, [](bool ok) { EXPECT_TRUE(ok); });
    store.read(CredentialStore::kTokenEntry, [&value](std::optional<QString> read) { value = read; });
    // The variable still held "t1" before the last read, so nullopt shows that the callback ran
    // and found no entry.
    EXPECT_EQ(value, std::nullopt);
}

} // namespace
} // namespace kadenzo::test
