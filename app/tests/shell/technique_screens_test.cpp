// The guide's playing-technique and calibration steps: their events and
// durations on the guide's clock, the back actions, the help button, and the
// instruction videos (bundled, served from the download location,
// unreachable).
#include "shell_fixture.h"

#include "kadenzo_app.h"

#include "models/provider/model_registry.h"
#include "models/state/onboarding_model.h"
#include "models/state/sensors_model.h"
#include "screens/onboarding/avoid_hitting_screen.h"
#include "screens/onboarding/calibrate_sensors_screen.h"
#include "screens/onboarding/excessive_movement_screen.h"
#include "screens/onboarding/how_to_play_screen.h"
#include "screens/onboarding/onboarding_flow.h"
#include "screens/onboarding/onboarding_help_button.h"
#include "screens/onboarding/onboarding_video_view.h"
#include "server_on_its_thread.h"
#include "services/analytics/analytics_controller.h"
#include "services/downloads/download_settings.h"
#include "support/manual_clock.h"
#include "test_http_server.h"
#include "url_recorder.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/styled_label.h"

#include <QFile>
#include <QMediaPlayer>
#include <QTest>

#include <nlohmann/json.hpp>

namespace kadenzo::test
{
namespace
{

// Opens guide pages on the shell's navigator, steps a hand-moved clock, and checks which usage
// events are logged, which page ends up on top and what the clips show. The fixture gathers the
// "ob_" events in one shared list, so a test clears it just before the step it wants to see alone.
// Timing checks go through the stepped clock, while video checks wait in real time for frames or a
// failure. The download address lives in the process environment, so it is saved and put back
// around each test.
const QString kBashingClip = QStringLiteral("/assets/images/onboarding/onboarding-bashing-desktop.mp4");

class TechniqueScreensTest : public ShellFixture
{
protected:
    // The environment outlives a test, so the value is taken here, before a test body can
    // overwrite it for the video cases.
    TechniqueScreensTest() : m_previousBase(qgetenv("KADENZO_DOWNLOAD_BASE_URL")) {}
    ~TechniqueScreensTest() override { qputenv("KADENZO_DOWNLOAD_BASE_URL", m_previousBase); }
    // The program's own media back end, as its start loads it.
    static void SetUpTestSuite() { OnboardingVideoView::initializeEngine(); }

    void SetUp() override
    {
        // Recording starts before the program does, so events logged while it starts up reach the
        // list as well.
        recordUsageEvents(QStringLiteral("ob_"), events);
        StartupModelFactories factories;
        // The lambda holds only this; app is looked up when the factory runs, so the program
        // object has to exist by then, not here. Passing the stepped clock is what makes the
        // reported durations exact.
        factories.onboardingModel = [this] {
            return std::make_unique<OnboardingModel>(app->preferences(), false, false, clock,
                                                     &app->analytics());
        };
        ASSERT_TRUE(start(QSize(1000, 800), true, factories));
    }
    // The event list is a member of the fixture and dies with it, so the observer is taken away
    // before that happens.
    void TearDown() override { observeUsageEvents({}); }

    // Polls until the named page is on top and returns false if that doesn't happen in time. Tests
    // that go on using the new page wrap it in ASSERT_TRUE.
    bool moveTo(const char* page)
    {
        return waitFor([&] { return top() == QLatin1String(page); });
    }
    // Searches the current page alone, so a clip on a page further down the stack is not picked
    // up. Gives nullptr when the page has no video view, which is why callers check it first.
    OnboardingVideoView* video() { return navigator()->currentPage()->findChild<OnboardingVideoView*>(); }

    // The page's texts, top to bottom.
    QStringList pageTexts()
    {
        QStringList texts;
        for (StyledLabel* label : navigator()->currentPage()->findChildren<StyledLabel*>())
        {
            // isVisibleTo asks whether the label would show if the page did, so labels hidden
            // inside the page are left out without depending on the state of the window.
            if (label->isVisibleTo(navigator()->currentPage()) && !label->text().isEmpty())
            {
                texts << label->text();
            }
        }
        return texts;
    }

    ManualClock clock;
    QStringList events;

private:
    QByteArray m_previousBase;
};

TEST_F(TechniqueScreensTest, ContinueReportsWholeSecondsFromTheScreensOwnStart)
{
    open(new HowToPlayScreen(models(), screens));
    EXPECT_EQ(events, QStringList{QStringLiteral("ob_calibrate_screen_presented")});
    // 12.9 seconds must come out as 12: the part second is dropped, where rounding would give 13.
    clock.advance(12900);
    pressNamed(QStringLiteral("primaryButton"));
    ASSERT_TRUE(moveTo("AvoidHittingScreen"));
    EXPECT_TRUE(events.contains(QStringLiteral("ob_how_to_play_continue_tapped duration=12")));
    // The new page logs its own event after the continue event, so the continue event is searched
    // for and this one is expected last.
    EXPECT_EQ(events.last(), QStringLiteral("ob_turn_on_screen_presented"));

    // Back rebuilds the how-to-play step, which counts from its own start.
    clock.advance(40000);
    QTest::keyClick(app->app(), Qt::Key_Escape);
    ASSERT_TRUE(moveTo("HowToPlayScreen"));
    EXPECT_TRUE(events.contains(QStringLiteral("ob_avoid_hitting_back_tapped")));
    // 3.5 seconds become 3. Had the first visit's start been kept, the sum would be 12.9 + 40 +
    // 3.5 = 56.4 and the event would say 56.
    clock.advance(3500);
    events.clear();
    pressNamed(QStringLiteral("primaryButton"));
    ASSERT_TRUE(moveTo("AvoidHittingScreen"));
    // value(0) yields an empty string when nothing was logged, so a missing event fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(events.value(0), QStringLiteral("ob_how_to_play_continue_tapped duration=3"));

    clock.advance(2000);
    pressNamed(QStringLiteral("primaryButton"));
    ASSERT_TRUE(moveTo("ExcessiveMovementScreen"));
    EXPECT_TRUE(events.contains(QStringLiteral("ob_avoid_hitting_continue_tapped duration=2")));
    EXPECT_EQ(events.last(), QStringLiteral("ob_turn_on_screen_presented"));
    OnboardingVideoView* clip = video();
    ASSERT_NE(clip, nullptr);
    // The guide's clock stands still while the clip comes, however long the
    // media back end takes.
    EXPECT_TRUE(QTest::qWaitFor([clip] { return clip->framesShown() > 12; }, 15000))
        << clip->framesShown() << " frames, " << clip->restarts() << " restarts, at "
        << clip->player()->position() << " ms, state " << int(clip->player()->playbackState());
    screenshot(QStringLiteral("onboarding_excessive_movement"));
    // The wait above may have used up to 15 real seconds, yet the event has to say exactly 7.
    clock.advance(7000);
    pressNamed(QStringLiteral("primaryButton"));
    ASSERT_TRUE(moveTo("DrumKitExplanationScreen"));
    EXPECT_TRUE(events.contains(QStringLiteral("ob_excessive_movement_continue_tapped duration=7")));
}

TEST_F(TechniqueScreensTest, TheBackRequestRunsEachScreensBackAction)
{
    struct Case
    {
        std::function<QWidget*()> screen;
        const char* event;
        const char* landsOn;
    };
    // This page stays beneath the cases as the one that a closed page uncovers.
    open(new AvoidHittingScreen(models(), screens));
    // The first two cases expect the same event name, so the page they land on is what tells them
    // apart.
    const Case cases[] = {
        {[this] { return new HowToPlayScreen(models(), screens); }, "ob_avoid_hitting_back_tapped",
         "CalibrateSensorsScreen"},
        {[this] { return new AvoidHittingScreen(models(), screens); }, "ob_avoid_hitting_back_tapped",
         "HowToPlayScreen"},
        // Never popped: replaced by the headphones page.
        {[this] { return new CalibrateSensorsScreen(models(), screens); }, "ob_calibrate_sensors_back_tapped",
         "HeadphonesScreen"},
        // Pushed over the avoid-hitting step: back closes it.
        {[this] { return new ExcessiveMovementScreen(models()); }, "ob_excessive_movement_back_tapped",
         "AvoidHittingScreen"},
    };
    for (const Case& c : cases)
    {
        open(c.screen());
        // Counted with the case's page already open: a page that is replaced leaves this number as
        // it is, and one that is closed lowers it by one.
        const int routes = navigator()->routeCount();
        events.clear();
        QTest::keyClick(app->app(), Qt::Key_Escape);
        EXPECT_TRUE(moveTo(c.landsOn)) << c.landsOn;
        EXPECT_TRUE(events.contains(QLatin1String(c.event))) << c.event;
        // Both sides are C strings, so one is wrapped in std::string; a bare == would compare
        // pointers.
        if (std::string(c.landsOn) == "AvoidHittingScreen")
        {
            EXPECT_EQ(navigator()->routeCount(), routes - 1);
        }
        else
        {
            EXPECT_EQ(navigator()->routeCount(), routes);
            // Removes the page that took the case's place, so the avoid-hitting step is on top
            // again for the next case. The closing case has already done this itself.
            navigator()->pop();
        }
    }
}

TEST_F(TechniqueScreensTest, TheFirstCalibrationPageAsksForTheSticksButtonOnlyWithASecondGenerationSensor)
{
    const QString sticks = QStringLiteral("Press the button on the sticks to calibrate all the sensors.");
    const QString feet = QStringLiteral("Press the button on your foot sensors once.");
    struct Case
    {
        QStringList devices;
        QString sentence;
    };
    // The second case mixes both generations, so a single VX2 sensor among the devices is enough
    // for the sticks sentence.
    for (const Case& c : {Case{{QStringLiteral("VX1 A"), QStringLiteral("VX1 B")}, feet},
                          Case{{QStringLiteral("VX1 A"), QStringLiteral("VX2:AB12")}, sticks}})
    {
        devices(c.devices);
        open(new CalibrateSensorsScreen1(models(), screens));
        const QStringList texts = pageTexts();
        EXPECT_TRUE(texts.contains(QStringLiteral("Press the Buttons to Calibrate your Sensors")));
        // contains() on a string list compares whole entries, so one label must hold both
        // sentences joined and nothing else.
        EXPECT_TRUE(texts.contains(
            QStringLiteral("Place the sticks directly in front of you with the buttons facing up. ") +
            c.sentence))
            << texts.join(QLatin1Char('|')).toStdString();
        // Read when built: a later change of the devices leaves the page as it is.
        devices({});
        EXPECT_EQ(pageTexts(), texts);
        navigator()->popToFirst();
    }
}

TEST_F(TechniqueScreensTest, TheCalibrationPagesReportTheirStayAndLeadOn)
{
    struct Case
    {
        std::function<QWidget*()> screen;
        const char* next;
    };
    const Case cases[] = {
        {[this] { return new CalibrateSensorsScreen1(models(), screens); }, "HeadphonesScreen"},
        {[this] { return new CalibrateSensorsScreen(models(), screens); }, "HowToPlayScreen"},
    };
    for (const Case& c : cases)
    {
        // Cleared before the page opens, so the comparison below shows that opening it logs
        // exactly one event.
        events.clear();
        open(c.screen());
        EXPECT_EQ(events, QStringList{QStringLiteral("ob_calibrate_screen_presented")});
        clock.advance(95700);
        pressNamed(QStringLiteral("primaryButton"));
        ASSERT_TRUE(moveTo(c.next)) << c.next;
        // Entry 0 is the page's presented event, so the continue event is entry 1. 95.7 seconds
        // are reported as 95.
        EXPECT_EQ(events.value(1), QStringLiteral("ob_calibrate_continue_tapped duration=95")) << c.next;
        navigator()->popToFirst();
    }

    // The first page's second button goes back to the connect page, unreported;
    // a back request is refused.
    open(new CalibrateSensorsScreen1(models(), screens));
    const int routes = navigator()->routeCount();
    QTest::keyClick(app->app(), Qt::Key_Escape);
    // The page is expected to stay, so there is no change to wait for. Pending events are run
    // first, or the checks below could pass before the request had been handled.
    flushEvents();
    EXPECT_EQ(top(), QStringLiteral("CalibrateSensorsScreen1"));
    EXPECT_EQ(navigator()->routeCount(), routes);
    events.clear();
    auto* second = navigator()->currentPage()->findChild<PressableText*>(QStringLiteral("textButton"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), QStringLiteral("Back to Connect Devices"));
    QTest::mouseClick(second, Qt::LeftButton, {}, second->rect().center());
    ASSERT_TRUE(moveTo("ConnectDeviceScreen"));
    // An unchanged count means the connect page took this page's place and was not stacked on top
    // of it.
    EXPECT_EQ(navigator()->routeCount(), routes);
    // The events are joined so that one substring search covers them all; the connect page may log
    // events of its own.
    EXPECT_FALSE(events.join(QLatin1Char('|')).contains(QStringLiteral("calibrate")))
        << events.join(QLatin1Char('|')).toStdString();

    // The second page's block has an empty text button.
    open(new CalibrateSensorsScreen(models(), screens));
    auto* none = navigator()->currentPage()->findChild<PressableText*>(QStringLiteral("textButton"));
    // Either no such button or one without text is accepted.
    EXPECT_TRUE(!none || none->text().isEmpty());
}

TEST_F(TechniqueScreensTest, TheCalibrationClipsPlayInALoop)
{
    devices({QStringLiteral("VX2:AB12")});
    struct Case
    {
        std::function<QWidget*()> screen;
        const char* picture;
    };
    const Case cases[] = {
        {[this] { return new CalibrateSensorsScreen1(models(), screens); }, "onboarding_calibrate_sensors_1"},
        {[this] { return new CalibrateSensorsScreen(models(), screens); }, "onboarding_calibrate_sensors"},
    };
    for (const Case& c : cases)
    {
        open(c.screen());
        OnboardingVideoView* view = video();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->framesShown() > 3; }, 15000)) << c.picture;
        EXPECT_EQ(view->player()->playbackState(), QMediaPlayer::PlayingState);
        EXPECT_EQ(view->player()->loops(), QMediaPlayer::Infinite);
        // The view is painted into an image, and the sample point is worked out from the image's
        // own size, which on a scaled display can differ from the widget's.
        const QImage frame = view->grab().toImage();
        // qGray runs from 0 to 255, so the point at half the width and a quarter of the height has
        // to be lighter than mid grey. A view still black would fail even though frames are being
        // counted.
        EXPECT_GT(qGray(frame.pixel(frame.width() / 2, frame.height() / 4)), 128) << c.picture;
        screenshot(QLatin1String(c.picture));
        navigator()->popToFirst();
    }
}

TEST_F(TechniqueScreensTest, TheBundledClipPlaysInALoop)
{
    open(new AvoidHittingScreen(models(), screens));
    OnboardingVideoView* view = video();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->framesShown() > 3; }, 15000));
    EXPECT_EQ(view->player()->loops(), QMediaPlayer::Infinite);
    // The clip is not black: our drawing shows through.
    const QImage frame = view->grab().toImage();
    EXPECT_GT(qGray(frame.pixel(frame.width() / 2, frame.height() / 4)), 128);
    screenshot(QStringLiteral("onboarding_avoid_hitting"));
}

TEST_F(TechniqueScreensTest, TheHowToVideoStreamsFromTheDownloadLocation)
{
    // A bundled clip serves as the download, so the player gets a real video that it can decode.
    QFile clip(QString::fromUtf8(KADENZO_TEST_ASSET_DIR) + kBashingClip);
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    // The host end downloads it; the server answers from a thread of its
    // own, as a real one does.
    ServerOnItsThread server;
    TestHttpServer::Response response;
    response.body = clip.readAll();
    response.headers.insert("Content-Type", "video/mp4");
    server.route("/downloads/onboarding-how-to-play.mp4", response);
    // Set before the page is opened, since the address of the clip is built from this variable.
    qputenv("KADENZO_DOWNLOAD_BASE_URL", server.url().toString().toUtf8());
    QUrl clipUrl = server.url();
    clipUrl.setPath(QStringLiteral("/downloads/onboarding-how-to-play.mp4"));
    EXPECT_EQ(DownloadSettings::howToPlayVideo(), clipUrl);

    open(new HowToPlayScreen(models(), screens));
    OnboardingVideoView* view = video();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->framesShown() > 0; }, 15000));
    // One request together with a local source shows that the clip is fetched once and then played
    // from a file, not read from the server by the player.
    EXPECT_EQ(server.requests("/downloads/onboarding-how-to-play.mp4"), 1);
    EXPECT_TRUE(view->player()->source().isLocalFile());
    screenshot(QStringLiteral("onboarding_how_to_play"));
}

TEST_F(TechniqueScreensTest, AnUnreachableVideoLeavesABlackAreaAndWorkingButtons)
{
    // The test relies on nothing listening on this local port, so that the download cannot
    // succeed.
    qputenv("KADENZO_DOWNLOAD_BASE_URL", "http://127.0.0.1:9");
    open(new HowToPlayScreen(models(), screens));
    OnboardingVideoView* view = video();
    ASSERT_NE(view, nullptr);
    // The download fails before anything could show.
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->failed(); }, 15000));
    flushEvents();
    EXPECT_EQ(view->framesShown(), 0);
    const QImage area = view->grab().toImage();
    // Exactly 0 is required, so a dark grey or a faint error picture at this point would fail too.
    EXPECT_EQ(qGray(area.pixel(area.width() / 3, area.height() / 3)), 0);
    pressNamed(QStringLiteral("primaryButton"));
    EXPECT_TRUE(moveTo("AvoidHittingScreen"));
}

TEST_F(TechniqueScreensTest, TheHelpButtonReportsItsSourceAndOpensTheSetUpPage)
{
    UrlRecorder urls;
    open(OnboardingRoutes::electronicKitCable1(models(), screens));
    auto* help = navigator()->currentPage()->findChild<OnboardingHelpButton*>();
    ASSERT_NE(help, nullptr);
    // The size matters for the click at (4, 4): it is about 47 pixels from the centre at (37, 37),
    // while a circle that fits in the widget has a radius of at most 37.
    EXPECT_EQ(help->size(), QSize(74, 74));
    // Beside the round button nothing happens.
    QTest::mouseClick(help, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(urls.urls.isEmpty());
    QTest::mouseClick(help, Qt::LeftButton, {}, help->buttonRect().center());
    EXPECT_TRUE(events.contains(QStringLiteral("ob_help_tapped type=cable1")));
    // Stops the test unless there is exactly one address, the one opened by the click on the
    // button itself.
    ASSERT_EQ(urls.urls.size(), 1);
    screenshot(QStringLiteral("onboarding_help_button"));
}

} // namespace
} // namespace kadenzo::test
