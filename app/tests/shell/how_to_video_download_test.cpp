// The guide's how-to-play clip from the download location, on the program's
// own media back end (FFmpeg), through the host end's downloader: a clip
// that cannot be had leaves a black area and working buttons, a served one
// plays, and the UI thread keeps answering while a slow server sends it.
// The server answers from a thread of its own, as a real one does, so that
// a UI thread held up by the media back end could not hold it up too.
#include "shell_fixture.h"

#include "kadenzo_app.h"

#include "models/provider/model_registry.h"
#include "models/state/onboarding_model.h"
#include "screens/onboarding/how_to_play_screen.h"
#include "screens/onboarding/onboarding_video_view.h"
#include "server_on_its_thread.h"
#include "support/closed_port.h"
#include "support/manual_clock.h"
#include "test_http_server.h"
#include "widgets/navigation/kadenzo_navigator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMediaPlayer>
#include <QTest>
#include <QTimer>

namespace kadenzo::test
{
namespace
{

const QByteArray kClipPath = "/downloads/onboarding-how-to-play.mp4";
constexpr int kClipWaitMs = 15000;

class HowToVideoDownloadTest : public ShellFixture
{
protected:
    // The program's engine, loaded before any player of this process.
    static void SetUpTestSuite() { OnboardingVideoView::initializeEngine(); }

    HowToVideoDownloadTest() : m_previousBase(qgetenv("KADENZO_DOWNLOAD_BASE_URL")) {}
    ~HowToVideoDownloadTest() override { qputenv("KADENZO_DOWNLOAD_BASE_URL", m_previousBase); }

    void SetUp() override
    {
        StartupModelFactories factories;
        factories.onboardingModel = [this]
        { return std::make_unique<OnboardingModel>(app->preferences(), false, false, clock); };
        ASSERT_TRUE(start(QSize(1000, 800), true, factories));
    }

    // An answer with the bundled clip as its body (empty when the clip could
    // not be read).
    static TestHttpServer::Response clipResponse()
    {
        QFile clip(QString::fromUtf8(KADENZO_TEST_ASSET_DIR) +
                   QStringLiteral("/assets/images/onboarding/onboarding-bashing-desktop.mp4"));
        TestHttpServer::Response response;
        response.body = clip.open(QIODevice::ReadOnly) ? clip.readAll() : QByteArray();
        response.headers.insert("Content-Type", "video/mp4");
        return response;
    }
    // Opens the how-to-play step with its clip at `base`.
    OnboardingVideoView* openAt(const QUrl& base)
    {
        qputenv("KADENZO_DOWNLOAD_BASE_URL", base.toString().toUtf8());
        open(new HowToPlayScreen(models(), screens));
        return navigator()->currentPage()->findChild<OnboardingVideoView*>();
    }
    // The grey of the area a third of the way in.
    static int areaGrey(OnboardingVideoView* view)
    {
        const QImage area = view->grab().toImage();
        return qGray(area.pixel(area.width() / 3, area.height() / 3));
    }

    ManualClock clock;

private:
    QByteArray m_previousBase;
};

TEST_F(HowToVideoDownloadTest, AClipThatCannotBeHadLeavesABlackAreaAndWorkingButtons)
{
    ClosedPort closed;
    ServerOnItsThread server;
    TestHttpServer::Response tooLong;
    tooLong.streamedBytes = OnboardingVideoView::kMaxDownloadBytes + 1;
    server.route("/long" + kClipPath, tooLong);
    TestHttpServer::Response missing;
    missing.status = 404;
    missing.body = "no such file";
    server.route("/missing" + kClipPath, missing);
    struct Case
    {
        const char* name;
        QUrl base;
    };
    const Case cases[] = {
        {"refused", closed.url()},
        {"not found", QUrl(server.url().toString() + QStringLiteral("/missing"))},
        {"beyond the cap", QUrl(server.url().toString() + QStringLiteral("/long"))},
    };
    for (const Case& c : cases)
    {
        OnboardingVideoView* view = openAt(c.base);
        ASSERT_NE(view, nullptr) << c.name;
        // It waits on light grey, then shows the failure: black.
        EXPECT_GT(areaGrey(view), 200) << c.name;
        EXPECT_TRUE(QTest::qWaitFor([view] { return areaGrey(view) == 0; }, kClipWaitMs)) << c.name;
        EXPECT_TRUE(view->failed()) << c.name;
        EXPECT_EQ(view->framesShown(), 0) << c.name;
        pressNamed(QStringLiteral("primaryButton"));
        EXPECT_TRUE(waitFor([this] { return top() == QLatin1String("AvoidHittingScreen"); })) << c.name;
        navigator()->popToFirst();
    }
    // The long answer was cut off at its declared length, not sent through.
    EXPECT_EQ(server.requests("/long" + kClipPath), 1);
}

TEST_F(HowToVideoDownloadTest, AServedClipPlaysFromItsDownloadedFile)
{
    ServerOnItsThread server;
    TestHttpServer::Response response = clipResponse();
    ASSERT_FALSE(response.body.isEmpty());
    server.route(kClipPath, response);

    OnboardingVideoView* view = openAt(server.url());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->framesShown() > 3; }, kClipWaitMs));
    EXPECT_FALSE(view->failed());
    EXPECT_TRUE(view->player()->source().isLocalFile()) << view->player()->source().toString().toStdString();
    EXPECT_EQ(server.requests(kClipPath), 1);
}

TEST_F(HowToVideoDownloadTest, TheUiThreadKeepsAnsweringWhileASlowServerSendsTheClip)
{
    ServerOnItsThread server;
    TestHttpServer::Response response = clipResponse();
    ASSERT_FALSE(response.body.isEmpty());
    // Eight seconds for the whole clip.
    response.trickleMs = 400;
    response.trickleParts = 20;
    server.route(kClipPath, response);

    // The longest the UI thread leaves a 10 ms timer waiting from the opening
    // of the page while the clip comes over the network: until the player
    // has a file on disk, whose opening is the media back end's own affair,
    // as for a bundled clip.
    OnboardingVideoView* view = nullptr;
    bool measuring = false;
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout,
                     [&]
                     {
                         const qint64 gap = sinceTick.restart();
                         if (view && view->player()->source().isLocalFile())
                         {
                             measuring = false;
                         }
                         if (measuring)
                         {
                             longestGap = std::max(longestGap, gap);
                         }
                     });
    sinceTick.start();
    ticks.start(10);
    view = openAt(server.url());
    ASSERT_NE(view, nullptr);
    sinceTick.restart();
    measuring = true;
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->framesShown() > 0; }, kClipWaitMs));
    ticks.stop();
    EXPECT_EQ(server.requests(kClipPath), 1);
    EXPECT_LT(longestGap, 1000);
}

} // namespace
} // namespace kadenzo::test
