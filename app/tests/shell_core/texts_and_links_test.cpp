// Text tables by locale, the app's locale, the website links, deep links.
#include "app_localizations.h"
#include "services/shell/connectivity_watch.h"
#include "services/shell/deep_link.h"
#include "utils/text/app_locale.h"
#include "utils/text/localization_utils.h"

#include <QNetworkInformation>

#include <gtest/gtest.h>

#include <stdexcept>

namespace kadenzo
{
namespace
{

// The country part plays no role: Brazil and Portugal share one table, and de_AT gets the German
// one.
TEST(TextTablesTest, ChooseTheTableByLanguageAlone)
{
    struct Case
    {
        const char* locale;
        const char* home;
    };
    for (const Case c : {Case{"pt_BR", "Início"}, Case{"pt_PT", "Início"}, Case{"en_GB", "Home"},
                         Case{"de_AT", "Start"}, Case{"ja_JP", "ホーム"}, Case{"es_MX", "Inicio"}})
    {
        // The expected texts hold characters beyond Latin-1, so they are read as UTF-8, while the
        // locale names are plain ASCII.
        EXPECT_EQ(lookupAppLocalizations(QLocale(QString::fromLatin1(c.locale)))->homeTitle(),
                  QString::fromUtf8(c.home))
            << c.locale;
    }
    EXPECT_TRUE(AppLocalizations::isSupported(QLocale(QStringLiteral("ja_JP"))));
    EXPECT_FALSE(AppLocalizations::isSupported(QLocale(QStringLiteral("zh_CN"))));
    EXPECT_EQ(lookupAppLocalizations(QLocale(QStringLiteral("en")))->genericIssueFormState(),
              QStringLiteral("Something went wrong, please try again later"));
}

// templateText returns the stored message without filling it in, so {count} stays as it is. A key
// without a text comes back as itself: "noSuchKey" gives "noSuchKey", not an empty text.
TEST(TextTablesTest, ATextByKeyKeepsItsPlaceholderMarks)
{
    struct Case
    {
        const char* locale;
        const char* key;
        const char* text;
    };
    for (const Case c : {Case{"en", "userMidiSetup", "User MIDI Setup"},
                         Case{"en", "fallbackMultipleConnectedDevices", "{count} devices connected"},
                         Case{"de", "homeTitle", "Start"}, Case{"en", "noSuchKey", "noSuchKey"}})
    {
        EXPECT_EQ(lookupAppLocalizations(QLocale(QString::fromLatin1(c.locale)))
                      ->templateText(QString::fromLatin1(c.key)),
                  QString::fromUtf8(c.text))
            << c.key;
    }
}

TEST(TextTablesTest, AnUnsupportedLanguageIsAProgrammingFault)
{
    // Caught by hand because the message is checked as well as the type. FAIL leaves the test if
    // the lookup returns for a language without a table.
    try
    {
        lookupAppLocalizations(QLocale(QStringLiteral("fr_FR")));
        FAIL() << "French has no table";
    }
    catch (const std::invalid_argument& error)
    {
        // Only the start is compared, up to and including the locale's name, so the rest of the
        // message may be reworded.
        EXPECT_TRUE(QString::fromUtf8(error.what())
                        .startsWith(QStringLiteral(
                            "AppLocalizations.delegate failed to load unsupported locale \"fr_FR\"")));
    }
}

// An explicit choice wins, then the system's languages are tried in order, then English is used.
// In the first call "fr" is passed over and "de" taken; "fr-FR" alone ends at "en".
TEST(AppLocaleTest, TheChoiceElseTheFirstSupportedSystemLanguageElseEnglish)
{
    EXPECT_EQ(languageCodeOf(resolveAppLocale(std::nullopt, {QStringLiteral("fr"), QStringLiteral("de")})),
              QStringLiteral("de"));
    EXPECT_EQ(languageCodeOf(resolveAppLocale(std::nullopt, {QStringLiteral("fr-FR")})),
              QStringLiteral("en"));
    EXPECT_EQ(languageCodeOf(resolveAppLocale(std::nullopt, {QStringLiteral("pt-BR")})),
              QStringLiteral("pt"));
    // The choice is Japanese and the system German; the system's list is not consulted once there
    // is a choice.
    EXPECT_EQ(languageCodeOf(resolveAppLocale(QLocale(QStringLiteral("ja")), {QStringLiteral("de")})),
              QStringLiteral("ja"));
}

// Having a text table is not enough for a path of one's own: Japanese has texts but shares the
// plain address with English.
TEST(WebsiteLinksTest, OnlySpanishPortugueseAndGermanGetALanguagePath)
{
    // The address ends in a slash on purpose: the pages must still come out with a single slash
    // after the host.
    qputenv("KADENZO_WEBSITE_URL", "https://site.test/");
    EXPECT_EQ(LocalizationUtils::contactPage(QStringLiteral("de")).toString(),
              QStringLiteral("https://site.test/de/pages/contact"));
    EXPECT_EQ(LocalizationUtils::contactPage(QStringLiteral("ja")).toString(),
              QStringLiteral("https://site.test/pages/contact"));
    EXPECT_EQ(LocalizationUtils::contactPage(QStringLiteral("en")).toString(),
              QStringLiteral("https://site.test/pages/contact"));
    EXPECT_EQ(LocalizationUtils::termsPage(QStringLiteral("es")).toString(),
              QStringLiteral("https://site.test/es/pages/terms-and-conditions"));
    // No choice on a Spanish system: the system's language.
    EXPECT_EQ(LocalizationUtils::contactPage(
                  languageCodeOf(resolveAppLocale(std::nullopt, {QStringLiteral("es-ES")})))
                  .toString(),
              QStringLiteral("https://site.test/es/pages/contact"));
    // Environment variables last for the whole process, so each is removed after use and does not
    // reach tests that run later.
    qunsetenv("KADENZO_WEBSITE_URL");
    qputenv("KADENZO_ACCOUNT_URL", "https://account.test");
    EXPECT_EQ(LocalizationUtils::accountLoginPage().toString(), QStringLiteral("https://account.test/login"));
    qunsetenv("KADENZO_ACCOUNT_URL");
}

// An unknown state counts as not connected. A network that reaches only the local machine's
// surroundings does count as connected, so a true answer does not promise the internet.
TEST(ConnectivityTest, DisconnectedIsAnEmptyListAndLocalSiteOnlineAreNot)
{
    using R = QNetworkInformation::Reachability;
    EXPECT_FALSE(ConnectivityWatch::isConnected(int(R::Disconnected)));
    EXPECT_FALSE(ConnectivityWatch::isConnected(int(R::Unknown)));
    for (const R reachability : {R::Local, R::Site, R::Online})
    {
        EXPECT_TRUE(ConnectivityWatch::isConnected(int(reachability)));
    }
}

TEST(DeepLinkTest, HostAndPathChooseTheAction)
{
    struct Case
    {
        const char* link;
        DeepLinkAction::Kind kind;
        int tab;
    };
    using Kind = DeepLinkAction::Kind;
    // "courses" as a host is a different case from "courses" as a path: there only "metal" is
    // known, and it opens the course and carries tab 1. A link that leads nowhere has the kind
    // none and the tab -1, so check the kind before using the tab.
    for (const Case c :
         {Case{"kadenzo://pages/profile", Kind::selectTab, 3},
          Case{"kadenzo://page/profile", Kind::selectTab, 3},
          Case{"kadenzo://pages/activity", Kind::selectTab, 2},
          Case{"kadenzo://page/activity", Kind::selectTab, 2},
          Case{"kadenzo://pages/courses", Kind::selectTab, 1},
          Case{"other://page/courses", Kind::selectTab, 1}, Case{"kadenzo://pages/home", Kind::none, -1},
          Case{"kadenzo://courses/metal", Kind::openMetalCourse, 1},
          Case{"kadenzo://courses/jazz", Kind::none, -1},
          Case{"kadenzo://elsewhere/activity", Kind::none, -1}})
    {
        const DeepLinkAction action = parseDeepLink(QUrl(QString::fromLatin1(c.link)));
        EXPECT_EQ(action.kind, c.kind) << c.link;
        EXPECT_EQ(action.tab, c.tab) << c.link;
    }
}

} // namespace
} // namespace kadenzo
