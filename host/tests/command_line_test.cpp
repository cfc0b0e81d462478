/*
 * Checks pieces of the host program that work without opening a window: the command line and its
 * deep links, window scaling, keyboard language ids, the plugin list and the logging defaults.
 * Arguments are first turned into UTF-8 strings, and the deep link is then searched for among such
 * strings. Most tests compare plain return values. The logging test instead changes the
 * environment and Qt's logging rules, which the whole process shares, and puts the variable back
 * and clears the rules at its end.
 */
#include "command_line.h"
#include "host_main.h"
#include "keyboard_layout.h"
#include "plugin_registrant.h"
#include "window_geometry.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

using namespace kadenzo::host;

TEST(CommandLine, DropsTheProgramPathAndBlanksInvalidUtf8InPlace)
{
    // The bytes ed a0 80 encode a surrogate, which UTF-8 forbids. That argument becomes an empty
    // string instead of vanishing, so the ones after it keep their positions.
    const char* argv[] = {"/opt/kadenzo/Kadenzo", "kadenzo://pages/activity", "bad\xed\xa0\x80", "Grüße",
                          nullptr};
    const std::vector<std::string> arguments = GetCommandLineArguments(4, argv);
    EXPECT_EQ(arguments, (std::vector<std::string>{"kadenzo://pages/activity", "", "Grüße"}));
    const char* only[] = {"/opt/kadenzo/Kadenzo", nullptr};
    EXPECT_TRUE(GetCommandLineArguments(1, only).empty());
}

// The start's own link passes the same check as a handed-over one.
TEST(CommandLine, FindsOnlyAnAcceptableDeepLink)
{
    const std::string longest = "kadenzo://" + std::string(kMaxDeepLinkLength - 10, 'a');
    const struct
    {
        std::vector<std::string> arguments;
        QString link;
    } cases[] = {
        {{"--verbose", "KADENZO://pages/activity"}, QStringLiteral("KADENZO://pages/activity")},
        {{"https://kadenzo.com"}, QString()},
        {{longest}, QString::fromStdString(longest)},
        {{longest + "a"}, QString()},
        {{"kadenzo://a\nb"}, QString()},
        {{"kadenzo://a\x1b[2Jb"}, QString()},
        {{"kadenzo://a\u0085b"}, QString()},
        {{"kadenzo://a\x7f", "kadenzo://pages/settings"}, QStringLiteral("kadenzo://pages/settings")},
        {{""}, QString()},
    };
    for (const auto& entry : cases)
    {
        // Each case needs at least one argument, since front() is read here and below. The cut
        // keeps the longest links out of failure messages.
        SCOPED_TRACE(entry.arguments.front().substr(0, 40));
        EXPECT_EQ(FindDeepLink(entry.arguments), entry.link);
        const QString first = QString::fromStdString(entry.arguments.front());
        // The first argument is acceptable only if it is the link found. In the "\x7f" case a link
        // is found, but it is the second argument, so the first must be refused.
        EXPECT_EQ(IsAcceptableDeepLink(first), !entry.link.isEmpty() && first == entry.link);
    }
}

TEST(WindowGeometry, ScalesByDpiTruncatingTowardZero)
{
    struct Case
    {
        double dpi;
        QPoint origin;
        QSize size;
    };
    // At 120 dpi the factor is 1.25: 831 becomes 1038.75 and is cut to 1038, and 10 becomes 12.5
    // and is cut to 12.
    const Case cases[] = {
        {96, QPoint(10, 10), QSize(831, 762)},
        {120, QPoint(12, 12), QSize(1038, 952)},
        {144, QPoint(15, 15), QSize(1246, 1143)},
    };
    for (const Case& c : cases)
    {
        const WindowGeometry g = ScaleWindowGeometry(QPoint(10, 10), QSize(831, 762), c.dpi);
        EXPECT_EQ(g.origin, c.origin) << c.dpi;
        EXPECT_EQ(g.size, c.size) << c.dpi;
    }
    // The minimum is not scaled; the start size is raised to it.
    EXPECT_EQ(StartSize(QSize(831, 762)), QSize(831, 846));
    EXPECT_EQ(StartSize(QSize(1038, 952)), QSize(1038, 952));
}

TEST(KeyboardLayout, MapsXkbLayoutsAndLocalesWithOneTable)
{
    EXPECT_EQ(KeyboardLayout::LanguageIdForXkbLayout(QStringLiteral("us")), 1033);
    EXPECT_EQ(KeyboardLayout::LanguageIdForXkbLayout(QStringLiteral("de")), 1031);
    EXPECT_EQ(KeyboardLayout::LanguageIdForXkbLayout(QStringLiteral("de(nodeadkeys)")), 1031);
    // Of several layouts the first one decides, here French; an unknown layout gives 0.
    EXPECT_EQ(KeyboardLayout::LanguageIdForXkbLayout(QStringLiteral("fr,us")), 1036);
    EXPECT_EQ(KeyboardLayout::LanguageIdForXkbLayout(QStringLiteral("xx")), 0);
    EXPECT_EQ(KeyboardLayout::LanguageIdForLocale(QLocale(QStringLiteral("en_US"))), 1033);
    EXPECT_EQ(KeyboardLayout::LanguageIdForLocale(QLocale(QStringLiteral("de_DE"))), 1031);
    EXPECT_EQ(KeyboardLayout::LanguageIdForLocale(QLocale(QStringLiteral("de_LU"))), 1031);
    EXPECT_EQ(KeyboardLayout::LanguageIdForLocale(QLocale(QStringLiteral("pt_BR"))), 1046);
}

TEST(PluginRegistrant, ElevenPluginsInOrder)
{
    const QStringList names = PluginNames();
    ASSERT_EQ(names.size(), 11);
    EXPECT_EQ(names.first(), QStringLiteral("DeepLinkHandoverPlugin"));
    EXPECT_EQ(names.indexOf(QStringLiteral("TimeZonePlugin")), 5);
    EXPECT_EQ(names.last(), QStringLiteral("UrlOpenerPlugin"));
}

// A user's start logs no debug messages; KADENZO_DEBUG_LOG=1 asks for them.
TEST(CommandLine, DebugMessagesAreOffUnlessAskedFor)
{
    const QByteArray saved = qgetenv("KADENZO_DEBUG_LOG");
    const QLoggingCategory api("kadenzo.api");
    qunsetenv("KADENZO_DEBUG_LOG");
    ApplyLoggingDefaults();
    EXPECT_FALSE(api.isDebugEnabled());
    EXPECT_TRUE(api.isInfoEnabled());
    EXPECT_TRUE(api.isWarningEnabled());
    qputenv("KADENZO_DEBUG_LOG", "1");
    ApplyLoggingDefaults();
    EXPECT_TRUE(api.isDebugEnabled());
    // A null value means the variable was not set, so it is removed again, not set to empty. The
    // checks above are EXPECTs, which let the test run on to this point after a failure.
    if (saved.isNull())
    {
        qunsetenv("KADENZO_DEBUG_LOG");
    }
    else
    {
        qputenv("KADENZO_DEBUG_LOG", saved);
    }
    QLoggingCategory::setFilterRules(QString());
}
