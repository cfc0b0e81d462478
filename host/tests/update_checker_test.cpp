/*
 * Checks how the update checker picks an item from a feed, compares versions and reports the end
 * of a check. The parsing and comparison tests call static functions on text held in memory. The
 * check test serves the same feed from the loopback server and runs the event loop until the
 * checker's signal arrives, once for an older and once for the current version.
 */
#include "test_http_server.h"
#include "update_checker.h"
#include "wait_for.h"

#include <gtest/gtest.h>

using namespace kadenzo::host;

namespace
{

// The newest item stands in the middle, so picking the first or the last one fails the tests.
// Compared as text, "1.10.0" would sort before "1.8.3" and "1.9.1", so a plain string comparison
// fails too. The versions appear both as attributes of the enclosure and as elements of their own,
// and both forms have to be read.
const QByteArray kFeed = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
  <channel>
    <item>
      <title>Version 1.8.3</title>
      <enclosure url="https://example.test/1.8.3.deb" sparkle:version="390" sparkle:shortVersionString="1.8.3+390"/>
    </item>
    <item>
      <title>Version 1.10.0</title>
      <link>https://example.test/release-notes/1.10.0</link>
      <sparkle:version>420</sparkle:version>
      <sparkle:shortVersionString>1.10.0+420</sparkle:shortVersionString>
      <enclosure url="https://example.test/1.10.0.deb"/>
    </item>
    <item>
      <title>Version 1.9.1</title>
      <enclosure url="https://example.test/1.9.1.deb" sparkle:version="410" sparkle:shortVersionString="1.9.1+410"/>
    </item>
  </channel>
</rss>)";

} // namespace

TEST(UpdateChecker, FindsTheNewestItem)
{
    const std::optional<AppcastItem> newest = UpdateChecker::NewestItem(kFeed);
    ASSERT_TRUE(newest.has_value());
    EXPECT_EQ(newest->displayVersion, QStringLiteral("1.10.0+420"));
    // This item has a link element as well as an enclosure; the link element is the one reported.
    EXPECT_EQ(newest->link, QUrl(QStringLiteral("https://example.test/release-notes/1.10.0")));
    // XML that breaks off inside an item gives no result at all, not a half-filled item.
    EXPECT_FALSE(UpdateChecker::NewestItem("<rss><channel><item>").has_value());
    EXPECT_FALSE(UpdateChecker::NewestItem("not xml at all").has_value());
}

TEST(UpdateChecker, OnlyAnItemWithAnHttpsLinkCounts)
{
    for (const char* link : {"http://example.test/2.0.0.deb", "ftp://example.test/2.0.0.deb",
                             "javascript:alert(1)", "file:///tmp/2.0.0.deb"})
    {
        // A fresh copy for each link keeps a single rejected item in the feed. That item's version
        // 500 is higher than 420, so it would win if its link were accepted.
        QByteArray feed = kFeed;
        feed.replace(
            "</channel>",
            QByteArray(R"(<item><enclosure url=")") + link +
                R"(" sparkle:version="500" sparkle:shortVersionString="2.0.0+500"/></item></channel>)");
        const std::optional<AppcastItem> newest = UpdateChecker::NewestItem(feed);
        ASSERT_TRUE(newest.has_value()) << link;
        EXPECT_EQ(newest->displayVersion, QStringLiteral("1.10.0+420")) << link;
    }
}

TEST(UpdateChecker, ComparesVersionsNumerically)
{
    EXPECT_GT(UpdateChecker::CompareVersions(QStringLiteral("1.10.0"), QStringLiteral("1.9.9")), 0);
    // With 1.8.3 equal on both sides, the build number after the plus decides: 391 is above 390.
    EXPECT_GT(UpdateChecker::CompareVersions(QStringLiteral("1.8.3+391"), QStringLiteral("1.8.3+390")), 0);
    EXPECT_EQ(UpdateChecker::CompareVersions(QStringLiteral("1.8.3+390"), QStringLiteral("1.8.3+390")), 0);
}

TEST(UpdateChecker, CheckReadsTheFeedAndReportsWithoutDownloadingTheUpdate)
{
    TestHttpServer server;
    server.Route("/appcast.xml", {200, kFeed, {}, false});
    UpdateChecker checker(server.Url(QStringLiteral("/appcast.xml")), QStringLiteral("1.8.3+390"));
    checker.SetShowsResults(false);
    bool finished = false;
    bool available = false;
    QObject::connect(&checker, &UpdateChecker::checkFinished,
                     [&](const std::optional<AppcastItem>&, bool updateAvailable)
                     {
                         finished = true;
                         available = updateAvailable;
                     });
    checker.CheckWithUi();
    ASSERT_TRUE(WaitFor([&] { return finished; }));
    EXPECT_TRUE(available);
    EXPECT_EQ(server.Requests().size(), 1) << "only the feed is fetched";

    // Without this reset the second wait would end at once on the first check's result.
    // `available` is still true from that check, so the last expectation holds only if the second
    // report really arrives.
    finished = false;
    UpdateChecker current(server.Url(QStringLiteral("/appcast.xml")), QStringLiteral("1.10.0+420"));
    current.SetShowsResults(false);
    QObject::connect(&current, &UpdateChecker::checkFinished,
                     [&](const std::optional<AppcastItem>&, bool updateAvailable)
                     {
                         finished = true;
                         available = updateAvailable;
                     });
    current.CheckWithUi();
    ASSERT_TRUE(WaitFor([&] { return finished; }));
    EXPECT_FALSE(available);
}

TEST(UpdateChecker, FeedAddressComesFromTheResources)
{
    // An address set in the runner's environment must not stand in for the built-in one.
    qunsetenv("KADENZO_APPCAST_URL");
    const QUrl url = UpdateChecker::ConfiguredFeedUrl();
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_TRUE(url.path().endsWith(QStringLiteral("/appcast.xml")));
}
