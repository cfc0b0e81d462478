/*
 * Drives the network image cache against a loopback server and tells from the server's request
 * count whether a picture came from memory, from its file or from the network. Tests build their
 * caches over one temporary folder, so a second cache on that folder plays a restart of the app:
 * its memory is empty and the files remain. Time comes from the fixture, which lets a file age by
 * days within a test. The last tests check which origins may receive the token.
 */
#include "image_receiver.h"
#include "support/wait.h"
#include "test_http_server.h"
#include "utils/images/network_image_cache.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

QByteArray pngOf(QColor color)
{
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TestHttpServer::Response reply(int status, const QByteArray& body, const QByteArray& location = {})
{
    TestHttpServer::Response response;
    response.status = status;
    response.body = body;
    response.location = location;
    return response;
}

class NetworkImageCacheTest : public ::testing::Test
{
protected:
    NetworkImageCacheTest()
    {
        m_folder = m_root.path() + QStringLiteral("/libCachedImageData");
        m_server.Route("/art", reply(200, pngOf(Qt::red)));
    }

    // The clock reads m_now at each call, so a test moves time for a living cache by assigning to
    // the member. The lambda holds the fixture's pointer, so the cache must not outlive the
    // fixture.
    std::unique_ptr<NetworkImageCache> makeCache()
    {
        return std::make_unique<NetworkImageCache>(m_folder, [this] { return m_now; });
    }

    // Searches the whole temporary root and not just m_folder, so that a file written beside the
    // cache folder shows up too.
    QStringList filesBelowRoot() const
    {
        QStringList files;
        QDirIterator it(m_root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
        {
            files << it.next();
        }
        return files;
    }

    QTemporaryDir m_root;
    QString m_folder;
    QDateTime m_now = QDateTime::currentDateTimeUtc();
    TestHttpServer m_server;
};

// The held answer keeps the first request open while the second view asks for the same URL. Both
// must then be served by that one request, and neither a running fetch nor a picture in memory may
// call a view back from inside load().
TEST_F(NetworkImageCacheTest, OneRequestServesEveryWaitingViewAndNeverWithinLoad)
{
    TestHttpServer::Response held = reply(200, pngOf(Qt::red));
    held.hold = true;
    m_server.Route("/art", held);
    auto cache = makeCache();
    ImageReceiver first;
    ImageReceiver second;
    cache->load(m_server.Url("/art"), {}, &first, first.collect());
    // The second load must come after the request has reached the server; otherwise the test would
    // not cover joining a running fetch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.RequestsFor("/art").size() == 1; }, 10000));
    cache->load(m_server.Url("/art"), {}, &second, second.collect());
    ASSERT_TRUE(flushEvents());
    EXPECT_TRUE(second.images.isEmpty());

    m_server.ReleaseHeld();
    ASSERT_TRUE(first.waitFor(1));
    ASSERT_TRUE(second.waitFor(1));
    EXPECT_EQ(first.images.first().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(second.images.first().size(), QSize(8, 6));
    EXPECT_EQ(m_server.RequestsFor("/art").size(), 1);

    // A later view is served from memory, yet not within the call.
    ImageReceiver third;
    cache->load(m_server.Url("/art"), {}, &third, third.collect());
    // No event loop has run since load(), so an image here could only have come from within the
    // call.
    EXPECT_TRUE(third.images.isEmpty());
    ASSERT_TRUE(third.waitFor(1));
    EXPECT_EQ(m_server.RequestsFor("/art").size(), 1);
}

// The inner scope destroys the first cache and its memory, which leaves the file as the only
// source for the restarted one. The file's name must not reveal the URL it belongs to.
TEST_F(NetworkImageCacheTest, ARestartServesTheFileAndItsOnlyFileLiesInTheFolderNamedByTheUrlsHash)
{
    {
        auto cache = makeCache();
        ImageReceiver view;
        cache->load(m_server.Url("/art"), {}, &view, view.collect());
        ASSERT_TRUE(view.waitFor(1));
        EXPECT_EQ(filesBelowRoot(), QStringList{cache->fileFor(m_server.Url("/art"))});
        EXPECT_TRUE(cache->fileFor(m_server.Url("/art")).startsWith(m_folder + QLatin1Char('/')));
        EXPECT_FALSE(cache->fileFor(m_server.Url("/art")).contains(QLatin1String("art")));
    }
    auto restarted = makeCache();
    ImageReceiver view;
    restarted->load(m_server.Url("/art"), {}, &view, view.collect());
    ASSERT_TRUE(view.waitFor(1));
    EXPECT_EQ(view.images.first().pixelColor(0, 0), QColor(Qt::red));
    // Lets pending events run before counting, so that a late request in the background is not
    // missed.
    ASSERT_TRUE(flushEvents());
    EXPECT_EQ(m_server.RequestsFor("/art").size(), 1);
}

// The two cases sit on either side of the limit. At 29 days the red file is shown and nothing is
// requested; at 31 days the view gets the red file first and then the blue picture from the one
// new request, so it is called twice.
TEST_F(NetworkImageCacheTest, AFileOlderThanThirtyDaysIsShownAndFetchedAgain)
{
    struct Case
    {
        int ageDays;
        int requests;
        int handedOver;
    };
    for (const Case& c : {Case{29, 0, 1}, Case{31, 1, 2}})
    {
        SCOPED_TRACE(c.ageDays);
        m_server.Route("/art", reply(200, pngOf(Qt::red)));
        QDir(m_folder).removeRecursively();
        {
            auto cache = makeCache();
            ImageReceiver view;
            cache->load(m_server.Url("/art"), {}, &view, view.collect());
            ASSERT_TRUE(view.waitFor(1));
        }
        // Drops the request that filled the folder, so the count below belongs to the restarted
        // cache alone.
        m_server.ClearRequests();
        m_server.Route("/art", reply(200, pngOf(Qt::blue)));
        const QDateTime written = m_now;
        m_now = written.addDays(c.ageDays);

        auto cache = makeCache();
        ImageReceiver view;
        cache->load(m_server.Url("/art"), {}, &view, view.collect());
        ASSERT_TRUE(view.waitFor(c.handedOver));
        ASSERT_TRUE(flushEvents());
        EXPECT_EQ(m_server.RequestsFor("/art").size(), c.requests);
        EXPECT_EQ(view.images.size(), c.handedOver);
        EXPECT_EQ(view.images.first().pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(view.images.last().pixelColor(0, 0), c.requests ? QColor(Qt::blue) : QColor(Qt::red));
        // Puts the clock back so that the next case ages its file from the same starting point.
        m_now = written;
    }
}

// A failure reaches the view as a null image and is not remembered: the next view of the same
// cache causes a second request and gets the picture.
TEST_F(NetworkImageCacheTest, AFailedFetchWritesNothingAndTheNextViewTriesAgain)
{
    struct Case
    {
        const char* name;
        TestHttpServer::Response response;
    };
    for (const Case& c : {Case{"not found", reply(404, "nope")}, Case{"not a picture", reply(200, "<html>")}})
    {
        SCOPED_TRACE(c.name);
        m_server.Route("/art", c.response);
        m_server.ClearRequests();
        auto cache = makeCache();
        ImageReceiver view;
        cache->load(m_server.Url("/art"), {}, &view, view.collect());
        ASSERT_TRUE(view.waitFor(1));
        EXPECT_TRUE(view.images.first().isNull());
        EXPECT_TRUE(filesBelowRoot().isEmpty());

        m_server.Route("/art", reply(200, pngOf(Qt::red)));
        ImageReceiver next;
        cache->load(m_server.Url("/art"), {}, &next, next.collect());
        ASSERT_TRUE(next.waitFor(1));
        EXPECT_FALSE(next.images.first().isNull());
        EXPECT_EQ(m_server.RequestsFor("/art").size(), 2);
        // Removes the file of the successful retry; the next case expects an empty root after its
        // failed fetch.
        cache->clear();
    }
}

// The request count climbs from 1 to 3, one for each emptying. In the last step the cache is not
// told that its folder went away, so it must notice the missing file before it serves a picture
// from memory.
TEST_F(NetworkImageCacheTest, AClearedFolderServesNothingFromMemory)
{
    auto cache = makeCache();
    ImageReceiver view;
    cache->load(m_server.Url("/art"), {}, &view, view.collect());
    ASSERT_TRUE(view.waitFor(1));

    // Cleared by the cache itself, or its files deleted by whoever measures
    // and empties the media folder.
    cache->clear();
    EXPECT_TRUE(filesBelowRoot().isEmpty());
    ImageReceiver again;
    cache->load(m_server.Url("/art"), {}, &again, again.collect());
    ASSERT_TRUE(again.waitFor(1));
    EXPECT_EQ(m_server.RequestsFor("/art").size(), 2);

    QDir(m_folder).removeRecursively();
    ImageReceiver third;
    cache->load(m_server.Url("/art"), {}, &third, third.collect());
    ASSERT_TRUE(third.waitFor(1));
    EXPECT_EQ(m_server.RequestsFor("/art").size(), 3);
}

// The first view is destroyed with its load still pending, as no event loop runs in between. Its
// callback must never fire, while a second view asking for the same URL is still served.
TEST_F(NetworkImageCacheTest, AViewThatGoesFirstGetsNothing)
{
    auto cache = makeCache();
    ImageReceiver survivor;
    {
        ImageReceiver gone;
        cache->load(m_server.Url("/art"), {}, &gone,
                    [](const QImage&) { ADD_FAILURE() << "handed to a gone view"; });
    }
    cache->load(m_server.Url("/art"), {}, &survivor, survivor.collect());
    ASSERT_TRUE(survivor.waitFor(1));
}

TEST(ImageRequestHeadersTest, TheTokenGoesOnlyToTheApisOwnOrigin)
{
    const QMap<QString, QString> token{{QStringLiteral("Authentication"), QStringLiteral("access-1")}};
    const QUrl base(QStringLiteral("https://api.example.test/v2"));
    struct Case
    {
        const char* url;
        bool withToken;
    };
    // An origin is scheme, host and port. Upper-case letters in the host and a spelled-out 443
    // still match, while another scheme, port or subdomain does not, nor does a host that merely
    // begins with the API's name. The path plays no part: the accepted URLs lie outside the base's
    // /v2.
    for (const Case& c : {
             Case{"https://api.example.test/courses/3/chapters/4/album-art", true},
             Case{"https://API.example.test:443/courses/3/image", true},
             Case{"http://api.example.test/courses/3/image", false},
             Case{"https://api.example.test:8443/courses/3/image", false},
             Case{"https://cdn.example.test/courses/3/image", false},
             Case{"https://api.example.test.evil.test/x", false},
             Case{"not a url", false},
         })
    {
        SCOPED_TRACE(c.url);
        const auto headers = imageRequestHeaders(QUrl(QString::fromLatin1(c.url)), base, token);
        EXPECT_EQ(headers.value("Authentication"), c.withToken ? QByteArray("access-1") : QByteArray());
        EXPECT_EQ(headers.size(), c.withToken ? 1 : 0);
    }
}

TEST_F(NetworkImageCacheTest, ATokenRequestFollowsNoRedirectToAnotherOrigin)
{
    // A second server has a port of its own, which makes it another origin.
    TestHttpServer other;
    other.Route("/elsewhere", reply(200, pngOf(Qt::green)));
    m_server.Route("/moved", reply(302, {}, other.Url("/elsewhere").toEncoded()));
    m_server.Route("/here", reply(302, {}, m_server.Url("/art").toEncoded()));

    auto cache = makeCache();
    const QMap<QByteArray, QByteArray> token{{"Authentication", "access-1"}};
    ImageReceiver sameOrigin;
    cache->load(m_server.Url("/here"), token, &sameOrigin, sameOrigin.collect());
    ASSERT_TRUE(sameOrigin.waitFor(1));
    EXPECT_FALSE(sameOrigin.images.first().isNull());
    // value(0) gives an empty request when none arrived, so the check fails instead of reading
    // past the end of the list.
    EXPECT_EQ(m_server.RequestsFor("/art").value(0).headers.value("authentication"), "access-1");

    ImageReceiver crossOrigin;
    cache->load(m_server.Url("/moved"), token, &crossOrigin, crossOrigin.collect());
    ASSERT_TRUE(crossOrigin.waitFor(1));
    EXPECT_TRUE(crossOrigin.images.first().isNull());
    ASSERT_TRUE(flushEvents());
    // Holds whether or not the other server was contacted: what counts is that no request there
    // carried the token.
    for (const auto& request : other.Requests())
    {
        EXPECT_FALSE(request.headers.contains("authentication"));
    }

    // Without credentials a redirect elsewhere is followed.
    ImageReceiver plain;
    // The same URL that just ended in a null image now yields the picture, so the refusal depends
    // on the headers of the request and is not kept for the URL.
    cache->load(m_server.Url("/moved"), {}, &plain, plain.collect());
    ASSERT_TRUE(plain.waitFor(1));
    EXPECT_EQ(plain.images.first().pixelColor(0, 0), QColor(Qt::green));
}

} // namespace
} // namespace kadenzo::test
