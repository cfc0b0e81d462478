// The album art and the course pictures from the backend (through the image
// cache, with the access token only on the API's own origin, and for a guest
// without one) and the chapter's cover tile, on two loopback servers
// standing for the API and another host.
#include "models/responses/tokens.h"
#include "services/api/api_client.h"
#include "services/storage/memory_credential_store.h"
#include "support/manual_clock.h"
#include "support/manual_frame_ticker.h"
#include "support/wait.h"
#include "test_http_server.h"
#include "utils/context/app_context.h"
#include "utils/images/network_image_cache.h"
#include "widgets/courses/chapter_drum_head_widget.h"
#include "widgets/courses/course_card.h"
#include "widgets/highway/cover_art_image.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// The tests build picture widgets that find their backend and picture cache through the global
// appContext(), wait until a picture has arrived, and then check the painted pixels together with
// the requests the servers recorded. Flat colours tell the outcomes apart: m_api serves red,
// m_other serves green and blue, grey is the face without art, and white is whatever a widget left
// unpainted. The context must point to the client and the cache before a widget is built, and a
// client's token headers must be read before the backend's pictures are asked for, which signIn()
// does for the tests that need it.
const QColor kArtColour(0xD0, 0x20, 0x30);
const QColor kGreyFaceColour(0xC9, 0xC9, 0xC9);

// A flat image in a lossless format keeps its exact colour when scaled, so the tests can compare
// single pixels with ==.
TestHttpServer::Response artPng(QColor color)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    TestHttpServer::Response response;
    // The buffer writes straight into bytes, so they hold the whole picture as soon as save()
    // returns.
    response.body = bytes;
    return response;
}

// Points the global context to its own client and cache for the length of one test. The servers,
// the store and the cache are members declared before m_client, so the client is destroyed before
// the credential store it points to.
class CoverArtTest : public ::testing::Test
{
protected:
    CoverArtTest()
    {
        // The folder is new for each test, so no picture from an earlier one can answer in place
        // of a server.
        m_cache = std::make_unique<NetworkImageCache>(m_folder.path());
        appContext().networkImages = m_cache.get();
        m_api.Route("/courses/3/chapters/7/album-art", artPng(kArtColour));
        m_api.Route("/courses/3/chapters/8/album-art", artPng(kArtColour));
        // The same path is green here and red on m_api, so the pixels would show which host a
        // picture came from.
        m_other.Route("/courses/3/chapters/7/album-art", artPng(Qt::green));
        m_other.Route("/elsewhere.png", artPng(Qt::blue));
        // The address of the other host is put together when the request comes in. It is absolute,
        // so following it means leaving the API's origin.
        m_api.Route("/moved.png",
                    [this](const TestHttpServer::Request&)
                    {
                        TestHttpServer::Response moved;
                        moved.status = 302;
                        moved.location = m_other.Url(QStringLiteral("/elsewhere.png")).toEncoded();
                        return moved;
                    });
        ApiConfiguration configuration;
        // The client gets a pointer to the store, so tokens that signIn() writes after the client
        // was built are still found.
        configuration.credentials = &m_credentials;
        configuration.productionBaseUrl = m_api.Url();
        // The second server is the staging address, so switching the environment swaps the roles
        // of the two servers.
        configuration.stagingBaseUrl = m_other.Url();
        m_client = std::make_unique<ApiClient>(configuration);
        appContext().backend = m_client.get();
    }
    ~CoverArtTest() override
    {
        // The destructor's body runs before the members are destroyed, so the context lets go of
        // the cache and the client while both still exist.
        appContext().networkImages = m_contextPictures;
        appContext().backend = nullptr;
    }

    // Writes the tokens first and reads them afterwards, because the client sends what its last
    // read found. The read is asynchronous, and tokenHeaders() is checked only once it has
    // finished.
    void signIn()
    {
        // Both expiry times lie ahead, 30 days and 1 day. The text access-1 is what the tests
        // later look for in the authentication header.
        Tokens tokens{QStringLiteral("refresh-1"), QDateTime::currentDateTimeUtc().addDays(30),
                      QStringLiteral("access-1"), QDateTime::currentDateTimeUtc().addDays(1)};
        m_credentials.write(CredentialStore::kTokenEntry, tokens.toJsonText(), [](bool) {});
        QFuture<void> read = m_client->getTokenHeaders();
        ASSERT_TRUE(QTest::qWaitFor([&read] { return read.isFinished(); }));
        ASSERT_FALSE(m_client->tokenHeaders().isEmpty());
    }
    // The ids must match the routes of the constructor: course 3 and chapter 7 give
    // /courses/3/chapters/7/album-art.
    static Chapter chapter()
    {
        Chapter chapter;
        chapter.courseId = 3;
        chapter.id = 7;
        return chapter;
    }
    // What the widget shows, at its own size.
    static QImage picture(QWidget& widget)
    {
        QImage image(widget.size(), QImage::Format_ARGB32);
        // DrawChildren leaves out the window background, so pixels the widget does not paint stay
        // white. The checks of the rounded corners rely on this.
        image.fill(Qt::white);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    // Showing the view is enough to make it ask for its picture, so callers only wait for image().
    // The caller owns the view.
    std::unique_ptr<CoverArtImage> shown(const QString& url)
    {
        auto view = std::make_unique<CoverArtImage>(url, 10);
        view->resize(80, 80);
        view->show();
        return view;
    }
    // A request without the header gives an empty string, which equals QString(), so comparing
    // with QString() checks that no token was sent.
    static QString authentication(const TestHttpServer::Request& request)
    {
        return QString::fromLatin1(request.headers.value("authentication"));
    }

    QTemporaryDir m_folder;
    std::unique_ptr<NetworkImageCache> m_cache;
    // Initialised before the constructor's body replaces the pointer, so it holds the cache that
    // was there before the test.
    NetworkImageCache* const m_contextPictures = appContext().networkImages;
    MemoryCredentialStore m_credentials;
    TestHttpServer m_api;
    TestHttpServer m_other;
    std::unique_ptr<ApiClient> m_client;
};

// Guest or signed in, the backend's pictures (a chapter's album art, a
// course's picture) wait for the token headers to be read, showing their
// plain area meanwhile, and come by themselves once they are; the token goes
// along only while signed in.
TEST_F(CoverArtTest, TheBackendsPicturesComeOnceTheTokenHeadersAreReadWithTheTokenOnlyWhenSignedIn)
{
    m_api.Route("/courses/3/image", artPng(kArtColour));
    Course course;
    course.id = 3;
    course.title = QStringLiteral("Basics");
    course.chapterCount = 1;
    for (const bool signedIn : {false, true})
    {
        SCOPED_TRACE(signedIn ? "signed in" : "guest");
        m_api.ClearRequests();
        // Without this the second pass would find the pictures of the first in the cache, and the
        // servers would see no request to check.
        m_cache->clear();
        MemoryCredentialStore credentials;
        if (signedIn)
        {
            const Tokens tokens{QStringLiteral("refresh-1"), QDateTime::currentDateTimeUtc().addDays(30),
                                QStringLiteral("access-1"), QDateTime::currentDateTimeUtc().addDays(1)};
            credentials.write(CredentialStore::kTokenEntry, tokens.toJsonText(), [](bool) {});
        }
        // The copy keeps both server addresses and changes only the store. A new client is needed
        // in each pass because the fixture's keeps its state, while this one has not read any
        // token headers yet.
        ApiConfiguration configuration = m_client->configuration();
        configuration.credentials = &credentials;
        ApiClient client(configuration);
        // Set before the widgets are built, since they take their addresses from the current
        // backend.
        appContext().backend = &client;
        CoverArtImage art(chapter());
        art.resize(80, 80);
        art.show();
        CourseCard card(course, nullptr, nullptr, nullptr, {});
        card.resize(343, CourseCard::kPictureHeight + CourseCard::kProgressHeight);
        card.show();
        EXPECT_EQ(art.url(), m_api.Url(QStringLiteral("/courses/3/chapters/7/album-art")).toString());
        EXPECT_EQ(card.pictureUrl(), m_api.Url(QStringLiteral("/courses/3/image")).toString());
        // Above the shade under the title.
        const QPoint inPicture(card.width() / 4, 40);
        ASSERT_TRUE(flushEvents());
        EXPECT_EQ(picture(art).pixelColor(40, 40), kGreyFaceColour);
        EXPECT_EQ(picture(card).pixelColor(inPicture), CourseCard::kPictureBackground);
        // The widget is visible and the events have run, so a request made too early would have
        // shown up by now.
        EXPECT_FALSE(art.requested());
        EXPECT_TRUE(m_api.Requests().isEmpty());

        // The result is not kept, because the wait below watches for what matters: both pictures
        // appearing without another call to the widgets.
        client.getTokenHeaders();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !art.image().isNull() && picture(card).pixelColor(inPicture) == kArtColour; }));
        EXPECT_EQ(picture(art).pixelColor(40, 40), kArtColour);
        // The corners are rounded off.
        EXPECT_EQ(picture(art).pixelColor(0, 0), QColor(Qt::white));
        for (const QByteArray& path :
             {QByteArray("/courses/3/chapters/7/album-art"), QByteArray("/courses/3/image")})
        {
            SCOPED_TRACE(path.constData());
            const QList<TestHttpServer::Request> asked = m_api.RequestsFor(path);
            // One request for each picture shows that waiting for the headers did not make a
            // widget ask twice.
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked.first().headers.contains("authentication"), signedIn);
            EXPECT_EQ(authentication(asked.first()), signedIn ? QStringLiteral("access-1") : QString());
        }
        // The local client ends with this pass, so the context goes back to the fixture's client
        // first.
        appContext().backend = m_client.get();
    }
}

// Follows one token through four situations: the API's own origin, a foreign host, a redirect from
// one to the other, and a change of environment that swaps them.
TEST_F(CoverArtTest, OnlyTheApisOwnOriginGetsTheTokenAndARedirectDoesNotCarryIt)
{
    signIn();
    auto art = shown(m_api.Url(QStringLiteral("/courses/3/chapters/7/album-art")).toString());
    auto elsewhere = shown(m_other.Url(QStringLiteral("/elsewhere.png")).toString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !art->image().isNull() && !elsewhere->image().isNull(); }));
    ASSERT_EQ(m_api.Requests().size(), 1);
    EXPECT_EQ(authentication(m_api.Requests().first()), QStringLiteral("access-1"));
    ASSERT_EQ(m_other.Requests().size(), 1);
    EXPECT_EQ(authentication(m_other.Requests().first()), QString());

    // A second view of the same picture asks nobody.
    auto again = shown(art->url());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !again->image().isNull(); }));
    EXPECT_EQ(m_api.Requests().size(), 1);

    // The API's picture moved to the other host: not followed with the token.
    m_other.ClearRequests();
    auto moved = shown(m_api.Url(QStringLiteral("/moved.png")).toString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return moved->requested(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_api.RequestsFor("/moved.png").size() == 1; }));
    ASSERT_TRUE(flushEvents());
    // The list may be empty, which passes too: the redirect may stay unfollowed, but a request
    // that does arrive must not carry the token.
    for (const auto& request : m_other.Requests())
    {
        EXPECT_EQ(authentication(request), QString());
    }
    EXPECT_EQ(picture(*moved).pixelColor(40, 40), kGreyFaceColour);

    // The developer switch: the other host is now the API's origin.
    m_client->setEnvironment(Environment::staging);
    m_api.ClearRequests();
    m_other.ClearRequests();
    // Built after the switch, so its address is already on the other host. It is never shown and
    // therefore asks through request().
    CoverArtImage staged(chapter());
    EXPECT_EQ(staged.url(), m_other.Url(QStringLiteral("/courses/3/chapters/7/album-art")).toString());
    staged.request();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !staged.image().isNull(); }));
    ASSERT_EQ(m_other.Requests().size(), 1);
    EXPECT_EQ(authentication(m_other.Requests().first()), QStringLiteral("access-1"));
    // Chapter 8 is used because the art of chapter 7 from this host is in the cache already, and
    // no request would reach the server.
    auto former = shown(m_api.Url(QStringLiteral("/courses/3/chapters/8/album-art")).toString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !former->image().isNull(); }));
    ASSERT_EQ(m_api.Requests().size(), 1);
    EXPECT_EQ(authentication(m_api.Requests().first()), QString());
}

TEST_F(CoverArtTest, AnEarnedTileShowsTheArtAndOneNotEarnedTheGreyMusicNote)
{
    signIn();
    for (const bool earned : {true, false})
    {
        SCOPED_TRACE(earned);
        ChapterDrumHeadWidget tile(chapter(), earned);
        EXPECT_EQ(tile.size(), QSize(100, 100));
        tile.show();
        if (earned)
        {
            tile.art()->request();
            ASSERT_TRUE(QTest::qWaitFor([&tile] { return !tile.art()->image().isNull(); }));
        }
        const QImage face = picture(tile);
        // This point lies left of the square from 30 to 69 that is searched for the note, so it
        // shows the bare face in both cases.
        EXPECT_EQ(face.pixelColor(12, 50), earned ? kArtColour : kGreyFaceColour);
        // The note lies in the middle of the grey face, white.
        int white = 0;
        for (int y = 30; y < 70; ++y)
        {
            for (int x = 30; x < 70; ++x)
            {
                // The comparison adds 1 for each white pixel, out of 1600 in the square.
                white += face.pixelColor(x, y) == QColor(Qt::white);
            }
        }
        // The red art has no white there, so its count stays at 0. More than 100 white pixels are
        // expected only for the tile not earned.
        EXPECT_EQ(white > 100, !earned) << white;
        EXPECT_EQ(face.pixelColor(0, 0), QColor(Qt::white)); // rounded corner
    }
}

// Time is moved by hand to fixed points after the tile is shown. The turn begins at 300 ms,
// reaches its half at 550 and is over by 800, and the face changes exactly at the half.
TEST_F(CoverArtTest, TheAnimatedTileTurnsAfter300MillisecondsShowingTheArtFromHalfWay)
{
    signIn();
    ManualClock clock;
    // earned is what the tile is told, turns is what the test expects of it.
    struct Case
    {
        bool earned;
        bool turns;
    };
    for (const Case c : {Case{true, true}, Case{false, false}})
    {
        SCOPED_TRACE(c.earned);
        ManualFrameTicker ticker(clock, 1);
        AnimatedChapterDrumHeadWidget tile(CoverArtImage::chapterUrl(chapter()), c.earned, nullptr, &clock,
                                           &ticker);
        // The art is loaded in both cases before the tile is shown. The tile not earned therefore
        // stays grey by choice and not for want of a picture.
        tile.art()->request();
        ASSERT_TRUE(QTest::qWaitFor([&tile] { return !tile.art()->image().isNull(); }));
        // The same spot as in the test of the still tile, 12 pixels from the left edge at half
        // height, moved by the room around the tile.
        const QPoint middle = AnimatedChapterDrumHeadWidget::tileRect().topLeft() + QPoint(12, 50);
        tile.show();
        EXPECT_EQ(picture(tile).pixelColor(middle), kGreyFaceColour);
        ticker.advance(300);
        EXPECT_EQ(tile.turn(), 0.0);
        EXPECT_FALSE(tile.showsEarnedFace());
        // The turn in steps, for a person to look at.
        QList<QImage> frames;
        ticker.advance(100);
        frames.append(picture(tile));
        ticker.advance(100);
        frames.append(picture(tile));
        // 300 + 100 + 100 + 49 gives 549 ms, the last millisecond with the old face. The single
        // step after it reaches 550.
        ticker.advance(49);
        EXPECT_EQ(tile.turn() > 0.0, c.turns);
        EXPECT_FALSE(tile.showsEarnedFace());
        ticker.advance(1);
        EXPECT_EQ(tile.showsEarnedFace(), c.turns);
        frames.append(picture(tile));
        if (c.turns)
        {
            EXPECT_DOUBLE_EQ(tile.turn(), 0.5);
            // Half-way round the tile lies mirrored beyond its left edge.
            EXPECT_EQ(frames.last().pixelColor(AnimatedChapterDrumHeadWidget::kRoomX - 12, 50), kArtColour);
            EXPECT_EQ(frames.last().pixelColor(middle), QColor(Qt::white));
        }
        ticker.advance(50);
        frames.append(picture(tile));
        ticker.advance(100);
        frames.append(picture(tile));
        ticker.advance(100);
        if (c.turns)
        {
            // Five frames side by side, taken at 400, 500, 550, 600 and 700 ms.
            QImage strip(tile.width() * frames.size(), tile.height(), QImage::Format_ARGB32);
            strip.fill(Qt::white);
            QPainter painter(&strip);
            for (int i = 0; i < frames.size(); ++i)
            {
                painter.drawImage(tile.width() * i, 0, frames[i]);
            }
            painter.end();
            // Saving does not create missing folders, so the folder has to exist first.
            QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOT_DIR));
            strip.save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/chapter_tile_half_turned.png"));
        }
        EXPECT_EQ(tile.turn(), c.turns ? 1.0 : 0.0);
        EXPECT_EQ(tile.showsEarnedFace(), c.earned);
        EXPECT_EQ(picture(tile).pixelColor(middle), c.earned ? kArtColour : kGreyFaceColour);
        // The ticker must rest after the turn, and also when there was nothing to turn.
        EXPECT_FALSE(ticker.isActive());
    }
}

} // namespace
} // namespace kadenzo::test
