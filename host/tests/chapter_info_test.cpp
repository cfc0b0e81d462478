// A chapter's info page in the running program: the program's window with
// the real app module (data/app.so) and native library on the test
// runner's JACK sink, against a loopback server, on a stored user's profile
// whose tokens are in the runner's Secret Service. The chapter text's kit
// button opens the kit overview with finger drumming off; a label's dialog
// plays its piece, heard on the sink; "Done" turns finger drumming back on.
// The album art is fetched once, with the token; a second start of the
// program (a process of its own) shows it from disk without asking. Saves
// pictures of the page and the overview.
#include "glintel_window.h"

#include "jack_capture.h"
#include "jack_server.h"
#include "running_app.h"
#include "stored_profile.h"
#include "test_http_server.h"
#include "wait_for.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QMetaObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace kadenzo::host;
using namespace kadenzo::host::test;
using kadenzo::test::JackCapture;

namespace
{

constexpr float kSound = 0.01f;
// The sample player's wait between a press and the start of its piece.
constexpr double kLeadIn = 1.0;
// The folder a second start runs on (set only in that process).
constexpr const char* kProfileVariable = "KADENZO_TEST_CHAPTER_PROFILE";
const QRgb kArtColour = qRgb(200, 30, 40);
const QByteArray kAccessToken = "access-secret-chapter";

TestHttpServer::Response albumArt()
{
    QImage art(64, 64, QImage::Format_RGB32);
    art.fill(kArtColour);
    TestHttpServer::Response response;
    QBuffer buffer(&response.body);
    buffer.open(QIODevice::WriteOnly);
    art.save(&buffer, "PNG");
    response.headers.insert("Content-Type", "image/png");
    return response;
}

class ChapterInfoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const QByteArray profile = qgetenv(kProfileVariable);
        restarted = !profile.isEmpty();
        const QString base = restarted ? QString::fromUtf8(profile) : folder.path();
        useProfileFolder(base);
        qputenv("XKB_DEFAULT_LAYOUT", "us");
        if (!restarted)
        {
            qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
        }
        serveSignedInStart(server);
        const QByteArray course = R"({"id":7,"level":1,"title":"Basics","description":"First steps",)"
                                  R"("chapterCount":1,"earnedTensionRods":0,"earnedDrumHeads":0,)"
                                  R"("earnedDrumKeys":0)";
        server.Route("/courses", TestHttpServer::Json("[" + course + "}]"));
        server.Route("/courses/7",
                     TestHttpServer::Json(
                         course + R"(,"chapters":[{"id":71,"level":1,"title":"Meet the kit",)"
                                  R"("description":"Every piece has its sound. [BUTTON] Then play along.",)"
                                  R"("bpms":"90","bpm":90,"songTitle":"First Song",)"
                                  R"("timeSignatures":["4/4"],"artist":"Band","hasVocals":false,)"
                                  R"("hasInstrumentals":true,"hasAlbumArt":true,)"
                                  R"("earnedBasicTensionRods":0,"earnedModerateTensionRods":0,)"
                                  R"("drumHead":false}]})"));
        server.Route("/courses/7/chapters/71/album-art", albumArt());
    }
    void TearDown() override
    {
        window.reset();
        if (!restarted)
        {
            forgetTokens();
        }
    }

    void openWindow()
    {
        window = std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("data")));
        ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(1131, 846)));
        ASSERT_TRUE(WaitFor(
            [this] { return findInApp(window.get(), QStringLiteral("TabBarWidget")) != nullptr; }, 20000))
            << "no tab shell";
    }

    // Opens the chapter's info page and waits until its album art is drawn.
    QWidget* openChapterInfoWithItsArt()
    {
        QWidget* app = kadenzoApp(window.get());
        EXPECT_NE(app, nullptr);
        if (!app)
        {
            return nullptr;
        }
        EXPECT_TRUE(QMetaObject::invokeMethod(app, "showChapterInfo", Qt::DirectConnection, Q_ARG(qint64, 7),
                                              Q_ARG(qint64, 71)));
        QWidget* page = nullptr;
        EXPECT_TRUE(WaitFor(
            [&]
            {
                page = visiblePage(window.get(), QStringLiteral("ChapterInfoScreen"));
                return page != nullptr;
            },
            20000))
            << "the chapter's info page did not open";
        if (!page)
        {
            return nullptr;
        }
        QWidget* art = page->findChild<QWidget*>(QStringLiteral("chapterAlbumArt"));
        EXPECT_NE(art, nullptr);
        if (!art)
        {
            return nullptr;
        }
        EXPECT_TRUE(WaitFor(
            [art]
            {
                const QImage shown = art->grab().toImage();
                return shown.pixel(shown.width() / 2, shown.height() / 2) == kArtColour;
            },
            20000))
            << "the album art is not shown";
        return page;
    }

    QList<TestHttpServer::Request> artRequests() const
    {
        return server.RequestsFor("/courses/7/chapters/71/album-art");
    }

    bool restarted = false;
    QTemporaryDir folder;
    TestHttpServer server;
    std::unique_ptr<JackCapture> capture;
    std::unique_ptr<GlintelWindow> window;
};

TEST_F(ChapterInfoTest, TheKitButtonPlaysAPieceAndTheAlbumArtComesOnceThenFromDisk)
{
    capture = std::make_unique<JackCapture>();
    ASSERT_TRUE(capture->isOpen()) << kadenzo::test::missingJackServerMessage();
    const std::set<std::string> otherClients = capture->outputClients();
    // Finger drumming on, the survey behind them.
    ASSERT_TRUE(storeSignedInUser({{QStringLiteral("drumPadsEnabled"), QStringLiteral("true")},
                                   {QStringLiteral("survey_shown"), QStringLiteral("true")}}));
    ASSERT_TRUE(storeTokens(kAccessToken));
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitFor([&] { return capture->connectNewOutputs(otherClients) > 0; }, 20000))
        << "the library opened no JACK output";
    ASSERT_TRUE(WaitFor([this] { return window->IsFingerDrumming(); }, 20000));

    // The page shows the art, fetched once, with the token.
    QWidget* page = openChapterInfoWithItsArt();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(artRequests().size(), 1);
    EXPECT_EQ(artRequests().first().headers.value("authentication"), kAccessToken);
    saveScreenshot(window.get(), QStringLiteral("host_chapter_info.png"));

    // The text's kit button: the overview in its own form, finger drumming off.
    QWidget* kitButton = page->findChild<QWidget*>(QStringLiteral("drumKitOverviewButton"));
    ASSERT_NE(kitButton, nullptr);
    clickAt(kitButton, kitButton->rect().center());
    QWidget* overview = nullptr;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            overview = visiblePage(window.get(), QStringLiteral("DrumKitExplanationScreen"));
            return overview != nullptr;
        },
        20000))
        << "the kit button opened no overview";
    EXPECT_TRUE(WaitFor([this] { return !window->IsFingerDrumming(); }));
    QWidget* done = overview->findChild<QWidget*>(QStringLiteral("doneButton"));
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(overview->findChild<QWidget*>(QStringLiteral("skipButton")), nullptr);
    saveScreenshot(window.get(), QStringLiteral("host_kit_overview.png"));

    // A label's dialog plays its piece: it starts a second after the press
    // (the player's lead-in) and is heard within the next second, on the
    // server's clock.
    QWidget* label = overview->findChild<QWidget*>(QStringLiteral("DrumKitExplanationItemWidget"));
    ASSERT_NE(label, nullptr);
    clickAt(label, label->rect().center());
    QWidget* player = nullptr;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            player = findInApp(window.get(), QStringLiteral("DrumKitSamplePlayer"));
            return player && player->isVisible();
        },
        10000))
        << "the label opened no dialog";
    EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
    // The library reopens its output while the server's periods run too
    // long for it to take up its connections: listen to it as it is now.
    capture->connectNewOutputs(otherClients);
    const std::size_t quiet = std::size_t(0.15 / capture->periodSeconds()) + 1;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            const std::size_t now = capture->periods();
            return now > quiet && kadenzo::test::peakOver(*capture, now - quiet, quiet) <= kSound;
        },
        5000))
        << "the output does not fall silent";
    QWidget* play = player->findChild<QWidget*>(QStringLiteral("samplePlayButton"));
    ASSERT_NE(play, nullptr);
    const std::size_t before = capture->periods();
    clickAt(player, play->geometry().center());
    const double limit = kLeadIn + 1.0;
    ASSERT_TRUE(WaitFor(
        [&] { return capture->periods() >= before + std::size_t(limit / capture->periodSeconds()) + 1; },
        20000))
        << "the JACK server stands still";
    const auto onset = kadenzo::test::onsetAfter(*capture, before, kSound);
    ASSERT_TRUE(onset.has_value()) << "the piece was not heard";
    EXPECT_LT(double(*onset - before) * capture->periodSeconds(), limit);

    // Away from the card the dialog closes; "Done" leaves the overview and
    // finger drumming is on again.
    QWidget* layer = findInApp(window.get(), QStringLiteral("drumKitExplanationLayer"));
    ASSERT_NE(layer, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), layer->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(layer, &press);
    ASSERT_TRUE(
        WaitFor([this] { return findInApp(window.get(), QStringLiteral("DrumKitSamplePlayer")) == nullptr; }))
        << "the dialog stayed";
    clickAt(done, done->rect().center());
    EXPECT_TRUE(WaitFor(
        [this] { return visiblePage(window.get(), QStringLiteral("DrumKitExplanationScreen")) == nullptr; }))
        << "\"Done\" left the overview open";
    EXPECT_TRUE(WaitFor([this] { return window->IsFingerDrumming(); })) << "finger drumming stayed off";

    // The art is on disk, under the media cache only.
    QStringList kept;
    for (QDirIterator files(folder.path(), QDir::Files, QDirIterator::Subdirectories); files.hasNext();)
    {
        const QString file = files.next();
        if (file.contains(QStringLiteral("/libCachedImageData/")))
        {
            kept.append(file);
        }
    }
    EXPECT_EQ(kept.size(), 1) << kept.join(QLatin1Char(' ')).toStdString();

    // The program again, in a process of its own on the same profile: the
    // art comes from disk.
    window.reset();
    server.ClearRequests();
    QProcess restart;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kProfileVariable), folder.path());
    restart.setProcessEnvironment(environment);
    restart.setProcessChannelMode(QProcess::ForwardedChannels);
    restart.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_also_run_disabled_tests"),
         QStringLiteral("--gtest_filter=ChapterInfoTest.DISABLED_ARestartShowsTheAlbumArtFromDisk")});
    ASSERT_TRUE(restart.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&restart] { return restart.state() == QProcess::NotRunning; }, 60000))
        << "the second start did not end";
    EXPECT_EQ(restart.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(restart.exitCode(), 0);
    EXPECT_FALSE(server.Requests().isEmpty()) << "the second start never reached the server";
    EXPECT_TRUE(artRequests().isEmpty()) << "the second start asked for the art again";
}

// The second start of the test above (run only by it, on its profile).
TEST_F(ChapterInfoTest, DISABLED_ARestartShowsTheAlbumArtFromDisk)
{
    ASSERT_TRUE(restarted) << "runs only as the second start of the test above";
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(openChapterInfoWithItsArt(), nullptr);
    saveScreenshot(window.get(), QStringLiteral("host_chapter_info_from_disk.png"));
}

} // namespace
