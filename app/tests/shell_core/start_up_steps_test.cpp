// The start-up steps on their own: versions, the link registration.
#include "services/startup/app_version.h"
#include "services/startup/url_scheme_registration.h"
#include "services/storage/preferences.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kadenzo
{
namespace
{

// One start of the app: what an earlier run left in the preferences, the version now running, and
// whether the update notice should follow.
struct VersionCase
{
    const char* stored; // nullptr: nothing stored
    const char* running;
    bool triedOnboarding;
    bool showsUpdate;
};

class RecordRunningVersionTest : public testing::TestWithParam<VersionCase>
{
};

// Puts the earlier state into fresh preferences, records the running version and reads back both
// results: the flag, which depends on the case, and the stored version, which must be the running
// one each time.
TEST_P(RecordRunningVersionTest, SetsTheUpdateFlagOnlyForANewerVersionAfterTheGuide)
{
    const VersionCase c = GetParam();
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("prefs.ini")));
    if (c.triedOnboarding)
    {
        preferences.setBool(QStringLiteral("tried_onboarding"), true);
    }
    // A null leaves the key out altogether, which is a different case from a stored text that is
    // no version.
    if (c.stored)
    {
        preferences.setString(QStringLiteral("version"), QString::fromLatin1(c.stored));
    }
    recordRunningVersion(preferences, QString::fromLatin1(c.running));
    // A flag that was not written and one written as false count the same here.
    EXPECT_EQ(preferences.getBool(QStringLiteral("show_app_update")).value_or(false), c.showsUpdate);
    // Holds for a step back as well: with 2.0.0 stored and 1.10.0 running, 1.10.0 replaces it
    // although no notice is due.
    EXPECT_EQ(preferences.getString(QStringLiteral("version")), QString::fromLatin1(c.running));
}

// 1.9.0 to 1.10.0 proves that the parts are compared as numbers, since as text "1.9" sorts after
// "1.10". With the guide done, a missing version counts as older and sets the flag; without the
// guide the flag stays off even for a newer version.
INSTANTIATE_TEST_SUITE_P(
    Versions, RecordRunningVersionTest,
    testing::Values(VersionCase{"1.9.0", "1.10.0", true, true}, VersionCase{"2.0.0", "1.10.0", true, false},
                    VersionCase{"1.10.0", "1.10.0", true, false}, VersionCase{nullptr, "1.10.0", true, true},
                    // Not a version: counts as 0 and is rewritten.
                    VersionCase{"abc", "1.10.0", true, true}, VersionCase{"1.9.0", "1.10.0", false, false},
                    VersionCase{nullptr, "1.10.0", false, false}));

TEST(ExtendedVersionNumberTest, ReadsTwoOrThreePartsAndIgnoresTheRest)
{
    EXPECT_EQ(getExtendedVersionNumber(QStringLiteral("2.1")),
              getExtendedVersionNumber(QStringLiteral("2.1.0")));
    EXPECT_EQ(getExtendedVersionNumber(QStringLiteral("3.0.1.7")),
              getExtendedVersionNumber(QStringLiteral("3.0.1")));
    EXPECT_EQ(getExtendedVersionNumber(QStringLiteral("1.10.0")), 110000);
    // No number comes back for fewer than two parts, for a part that is not a number or for a
    // negative one, so "1.-2.0" is refused rather than reckoned with.
    for (const char* text : {"abc", "1", "1.x.0", "", "1.-2.0"})
    {
        EXPECT_FALSE(getExtendedVersionNumber(QString::fromLatin1(text))) << text;
    }
    // The build number after the plus sign is cut off before the version is used.
    EXPECT_EQ(runningVersion(QStringLiteral("1.8.3+390")), QStringLiteral("1.8.3"));
}

// Points the two XDG folders into a temporary one, so registerUrlScheme writes its desktop entry
// and its handler list there and not into the account of whoever runs the tests.
class UrlSchemeRegistrationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toUtf8());
    }
    // The variables belong to the whole process. Left set, they would send later tests to a folder
    // that is removed with this fixture.
    void TearDown() override
    {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
    }
    // A missing file reads as empty, so two equal reads alone do not show that something was
    // written; the content checks have to go with them.
    QByteArray read(const QString& relative) const
    {
        QFile file(folder.filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    const QString entry = QStringLiteral("data/applications/kadenzo-url-handler.desktop");
    const QString list = QStringLiteral("config/mimeapps.list");
};

TEST_F(UrlSchemeRegistrationTest, WritesTheSameFilesTwiceAndKeepsForeignLines)
{
    // Opening a file for writing does not create its folder, so the folder is made first.
    QDir().mkpath(folder.filePath(QStringLiteral("config")));
    QFile existing(folder.filePath(list));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("[Default Applications]\ntext/html=browser.desktop\nx-scheme-handler/kadenzo=old.desktop\n"
                   "[Added Associations]\nimage/png=viewer.desktop;\n");
    // Closed before the registration, so that the lines are on disk when it reads the list.
    existing.close();

    ASSERT_TRUE(registerUrlScheme(QStringLiteral("/opt/kadenzo/Kadenzo")));
    const QByteArray firstEntry = read(entry);
    const QByteArray firstList = read(list);
    // The same program registers again, as on a second start; neither file may grow or change.
    ASSERT_TRUE(registerUrlScheme(QStringLiteral("/opt/kadenzo/Kadenzo")));
    EXPECT_EQ(read(entry), firstEntry);
    EXPECT_EQ(read(list), firstList);

    // The old handler for the app's scheme is replaced where it stood, while the foreign lines
    // keep their place and their section.
    EXPECT_EQ(firstList, QByteArray("[Default Applications]\ntext/html=browser.desktop\n"
                                    "x-scheme-handler/kadenzo=kadenzo-url-handler.desktop\n"
                                    "[Added Associations]\nimage/png=viewer.desktop;\n"));
    EXPECT_TRUE(firstEntry.contains("MimeType=x-scheme-handler/kadenzo;\n"));
    EXPECT_TRUE(firstEntry.contains("NoDisplay=true\n"));
    EXPECT_TRUE(firstEntry.contains("Exec=\"/opt/kadenzo/Kadenzo\" %u\n"));
    // The icon drawn beside the program.
    EXPECT_TRUE(firstEntry.contains("Icon=/opt/kadenzo/kadenzo.png\n")) << firstEntry.toStdString();
}

TEST_F(UrlSchemeRegistrationTest, AddsTheSectionToANewListAndQuotesBlanksAndDollars)
{
    // No folder and no list exist yet, so the registration has to create both along with the
    // section header.
    ASSERT_TRUE(registerUrlScheme(QStringLiteral("/home/a b/$HOME/Kadenzo")));
    EXPECT_EQ(read(list),
              QByteArray("[Default Applications]\nx-scheme-handler/kadenzo=kadenzo-url-handler.desktop\n"));
    // Quoting rule ($ -> \$), then the string escape (\ -> \\).
    EXPECT_TRUE(read(entry).contains("Exec=\"/home/a b/\\\\$HOME/Kadenzo\" %u\n"))
        << read(entry).toStdString();
    // A plain string: only the backslash is escaped there.
    EXPECT_TRUE(read(entry).contains("Icon=/home/a b/$HOME/kadenzo.png\n")) << read(entry).toStdString();
    // The program's file name gives way to the icon's, and the one backslash in the folder name is
    // doubled.
    EXPECT_EQ(desktopIconLine(QStringLiteral("/opt/a\\b/Kadenzo")),
              QStringLiteral("/opt/a\\\\b/kadenzo.png"));
}

TEST_F(UrlSchemeRegistrationTest, AFolderThatCannotBeWrittenIsReported)
{
    // Takes the name of the data folder, so the folders below it cannot be created.
    QFile blocker(folder.filePath(QStringLiteral("data")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    QString error;
    EXPECT_FALSE(registerUrlScheme(QStringLiteral("/opt/kadenzo/Kadenzo"), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace kadenzo
