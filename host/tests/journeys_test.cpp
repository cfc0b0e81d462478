// Users' journeys through the running program: the program's window with the
// real app module and native library on the test runner's X server, its
// sound on the runner's JACK sink, its backend a loopback server. Each
// journey is driven as a user does it, with clicks and keys at the places
// the window shows things (WindowUser), and checks what the user sees and
// what the backend received. Saves pictures of the steps.
#include "glintel_window.h"

#include "jack_capture.h"
#include "jack_server.h"
#include "running_app.h"
#include "screen_pixels.h"
#include "stored_profile.h"
#include "test_http_server.h"
#include "wait_for.h"
#include "window_user.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

using namespace kadenzo::host;
using namespace kadenzo::host::test;
using kadenzo::test::JackCapture;

namespace
{

constexpr float kJourneySound = 0.01f;
// The profile folder a second start runs on (set only in that process).
constexpr const char* kJourneyProfile = "KADENZO_TEST_JOURNEY_PROFILE";
// The backend a second start talks to.
constexpr const char* kJourneyBackend = "KADENZO_TEST_JOURNEY_BACKEND";

// Whether this process has mapped a file whose path contains `name`.
bool mapsLibrary(const char* name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

class JourneysTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WindowUser::onTheTestDisplay());
        const QByteArray profile = qgetenv(kJourneyProfile);
        restarted = !profile.isEmpty();
        useProfileFolder(restarted ? QString::fromUtf8(profile) : folder.path());
        qputenv("XKB_DEFAULT_LAYOUT", "us");
        qunsetenv("XKB_DEFAULT_VARIANT");
        const QByteArray backend = qgetenv(kJourneyBackend);
        qputenv("KADENZO_API_BASE_URL", restarted ? backend : server.Url().toString().toUtf8());
        server.Route("/tooltips", TestHttpServer::Json("[]"));
        server.Route("/electronic-drum-kits", TestHttpServer::Json("[]"));
        server.Route("/courses", TestHttpServer::Json("[]"));
    }
    void TearDown() override
    {
        if (HasFailure() && user && window)
        {
            // What the user saw when the journey went wrong.
            user->saveScreenshot(
                QStringLiteral("journey_failed_%1.png")
                    .arg(QLatin1String(testing::UnitTest::GetInstance()->current_test_info()->name())));
        }
        user.reset();
        window.reset();
        if (keyring)
        {
            forgetTokens();
        }
    }
    // The journey's program keeps its tokens in the runner's Secret
    // Service, whose entry starts empty.
    testing::AssertionResult useTheKeyring()
    {
        keyring = true;
        forgetTokens();
        if (storedTokens().has_value())
        {
            return testing::AssertionFailure() << "the Secret Service still holds tokens";
        }
        return testing::AssertionSuccess();
    }

    void openWindow(QSize size = QSize(1131, 846))
    {
        // The host downloads media with the sign-in only from the backend.
        window = std::make_unique<GlintelWindow>(
            glintel::Project(QStringLiteral("data")),
            QList<QUrl>{QUrl(QString::fromUtf8(qgetenv("KADENZO_API_BASE_URL")))});
        ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), size));
        user = std::make_unique<WindowUser>(window.get());
        ASSERT_TRUE(user->waitUntilShown());
    }

    // This test's program again, in a process of its own on the same
    // profile and backend, running the test `name` (a disabled one); true
    // when it passed.
    testing::AssertionResult runSecondStart(const char* name)
    {
        QProcess restart;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kJourneyProfile), folder.path());
        environment.insert(QString::fromLatin1(kJourneyBackend), server.Url().toString());
        restart.setProcessEnvironment(environment);
        restart.setProcessChannelMode(QProcess::ForwardedChannels);
        restart.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_also_run_disabled_tests"),
                       QStringLiteral("--gtest_filter=JourneysTest.") + QLatin1String(name)});
        if (!restart.waitForStarted(10000))
        {
            return testing::AssertionFailure() << "the second start did not start";
        }
        if (!WaitFor([&restart] { return restart.state() == QProcess::NotRunning; }, 60000))
        {
            restart.kill();
            restart.waitForFinished();
            return testing::AssertionFailure() << "the second start did not end";
        }
        if (restart.exitStatus() != QProcess::NormalExit || restart.exitCode() != 0)
        {
            return testing::AssertionFailure()
                   << "the second start failed (exit code " << restart.exitCode() << ")";
        }
        return testing::AssertionSuccess();
    }

    // A signed-in start: the stored user past the survey, the tab shell up.
    void openSignedIn(const QList<QPair<QString, QString>>& preferences = {
                          {QStringLiteral("survey_shown"), QStringLiteral("true")}})
    {
        serveSignedInStart(server);
        ASSERT_TRUE(storeSignedInUser(preferences));
        openWindow();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(waitForTabBar(window.get()), nullptr) << "no tab shell";
    }
    // A click on the bottom bar's item `index` of four (Home, Courses,
    // Activity, You).
    testing::AssertionResult clickTab(int index)
    {
        QWidget* bar = waitForTabBar(window.get());
        if (!bar)
        {
            return testing::AssertionFailure() << "no tab bar";
        }
        if (testing::AssertionResult rest = user->waitForRest(); !rest)
        {
            return rest;
        }
        const double item = bar->width() / 4.0;
        return user->clickAt(bar, QPointF(index * item + item / 2, bar->height() / 2.0));
    }
    // The You tab's settings button, then the settings page.
    QWidget* openSettings()
    {
        EXPECT_TRUE(clickTab(3));
        QWidget* profile = user->waitForPage(QStringLiteral("ProfileScreen"));
        EXPECT_NE(profile, nullptr) << "the You tab shows no profile";
        if (!profile)
        {
            return nullptr;
        }
        EXPECT_TRUE(user->clickNamed(QStringLiteral("settingsButton"), profile));
        QWidget* settings = user->waitForNamed(QStringLiteral("SettingsScreen"));
        EXPECT_NE(settings, nullptr) << "the settings button opened no settings";
        return settings;
    }
    // Courses, the first course card, its page and its first chapter's
    // popover, through the tips of a first visit; the course page in `course`.
    void openTheFirstChapter(QWidget** course)
    {
        ASSERT_TRUE(clickTab(1));
        ASSERT_TRUE(user->clickNamed(QStringLiteral("courseCard")));
        *course = user->waitForPage(QStringLiteral("CourseDetailScreen"));
        ASSERT_NE(*course, nullptr) << "the course card opened no course";
        dismissTips();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(user->clickNamed(QStringLiteral("chapterItem0"), *course));
        dismissTips();
    }
    // Clicks through the tips the app shows on a first visit.
    void dismissTips()
    {
        for (int tip = 0; tip < 10; ++tip)
        {
            const QPointer<QWidget> shown =
                user->waitForNamed(QStringLiteral("tutorialDialog"), nullptr, 2000);
            if (!shown)
            {
                return;
            }
            ASSERT_TRUE(user->clickNamed(QStringLiteral("tutorialButton"), shown));
            ASSERT_TRUE(WaitFor(
                [&]
                {
                    return !shown || !shown->isVisible() ||
                           user->waitForNamed(QStringLiteral("tutorialDialog"), nullptr, 0) != shown;
                },
                5000));
        }
    }
    // The requests the backend has received for `path` since `from`.
    QList<TestHttpServer::Request> requestsSince(qsizetype from) const { return server.Requests().mid(from); }

    bool restarted = false;
    bool keyring = false;
    QTemporaryDir folder;
    TestHttpServer server;
    std::unique_ptr<GlintelWindow> window;
    std::unique_ptr<WindowUser> user;
};

// A new user takes the first-run guide as a guest, without a device, and
// plays on the keyboard in free play: the key lights its pad and is heard.
TEST_F(JourneysTest, AGuestTakesTheGuideAndHearsAKeyInFreePlay)
{
    JackCapture capture;
    ASSERT_TRUE(capture.isOpen()) << kadenzo::test::missingJackServerMessage();
    const std::set<std::string> otherClients = capture.outputClients();
    openWindow();
    ASSERT_FALSE(HasFatalFailure());

    const std::pair<const char*, const char*> steps[] = {
        {"IntroScreen", "continueWithoutButton"},   {"ConnectDeviceScreen", "noDeviceChoice"},
        {"HeadphonesScreen", "primaryButton"},      {"FingerDrummingScreen", "primaryButton"},
        {"HowToFingerDrumScreen", "primaryButton"}, {"ExploreCoursesScreen", "textButton"}};
    for (const auto& [pageName, buttonName] : steps)
    {
        SCOPED_TRACE(pageName);
        QWidget* page = user->waitForPage(QLatin1String(pageName));
        ASSERT_NE(page, nullptr) << "the guide does not show " << pageName;
        if (QLatin1String(pageName) == QLatin1String("IntroScreen"))
        {
            // The intro's video plays, its frames drawn in software: no GPU
            // context, and with it no software renderer of its own, starts
            // for them.
            QWidget* video = nullptr;
            for (QWidget* each : page->findChildren<QWidget*>())
            {
                if (QLatin1String(each->metaObject()->className()) ==
                    QLatin1String("kadenzo::OnboardingVideoView"))
                {
                    video = each;
                }
            }
            ASSERT_NE(video, nullptr) << "the intro shows no video";
            QSignalSpy frames(video, SIGNAL(frameShown()));
            ASSERT_TRUE(WaitFor([&frames] { return frames.count() >= 2; }, 20000))
                << "the intro's video shows no frames";
            EXPECT_FALSE(mapsLibrary("swrast_dri")) << "a GPU context was started for the video's frames";
            EXPECT_FALSE(mapsLibrary("libGLX_mesa")) << "a GPU context was started for the video's frames";
            user->saveScreenshot(QStringLiteral("journey_guide_intro.png"));
        }
        ASSERT_TRUE(user->clickNamed(QLatin1String(buttonName), page));
        ASSERT_TRUE(
            WaitFor([&, name = pageName] { return user->page(QLatin1String(name)) == nullptr; }, 20000))
            << pageName << " stays after its button";
    }

    // Free play with the pads, once the kit is loaded and the library plays
    // into the sink.
    QWidget* pads = user->waitForNamed(QStringLiteral("fingerDrumPadDesktop"));
    ASSERT_NE(pads, nullptr) << "free play shows no finger-drumming pads after the guide";
    QWidget* kit = user->waitForNamed(QStringLiteral("drumKitLoadingWidget"));
    ASSERT_NE(kit, nullptr);
    ASSERT_TRUE(WaitFor(
        [kit] { return !kit->property("loading").toBool() && kit->property("progress").toDouble() == 1.0; },
        20000))
        << "the kit did not load";
    ASSERT_TRUE(WaitFor([&] { return capture.connectNewOutputs(otherClients) > 0; }, 10000))
        << "the library opened no JACK output";
    ASSERT_TRUE(user->activate());
    ASSERT_TRUE(WaitFor([this] { return window->IsFingerDrumming(); }, 10000)) << "finger drumming is off";
    ASSERT_TRUE(user->waitForRest());
    user->saveScreenshot(QStringLiteral("journey_guest_free_play.png"));

    // The library reopens its output while the server's periods run too
    // long for it to take up its connections: listen to it as it is now.
    capture.connectNewOutputs(otherClients);
    // "5", the first pad key, after a quiet moment on the server's clock.
    const std::size_t quiet = std::size_t(0.15 / capture.periodSeconds()) + 1;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            const std::size_t now = capture.periods();
            return now > quiet && kadenzo::test::peakOver(capture, now - quiet, quiet) <= kJourneySound;
        },
        5000))
        << "the output does not fall silent";
    const std::size_t before = capture.periods();
    user->type(QStringLiteral("5"));
    double flash = 0.0;
    const std::size_t heardWithin = std::size_t(0.3 / capture.periodSeconds()) + 1;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            double now = 0.0;
            QMetaObject::invokeMethod(pads, "flash", Qt::DirectConnection, Q_RETURN_ARG(double, now),
                                      Q_ARG(int, 0));
            flash = std::max(flash, now);
            return capture.periods() >= before + heardWithin && flash > 0.0;
        },
        // The server's 0.3 s: the sanitized program on two busy cores took
        // the JACK server's synchronous periods more than 10 s of the wall
        // clock for it.
        30000))
        << "the pad did not light (" << flash << ") or the server stands still";
    const auto onset = kadenzo::test::onsetAfter(capture, before, kJourneySound);
    ASSERT_TRUE(onset.has_value()) << "\"5\" was not heard";
    EXPECT_LT(double(*onset - before) * capture.periodSeconds(), 0.3);

    // The guest's Activity tab has no statistics to show: it offers an
    // account, and "Log In" opens the sign-in page.
    ASSERT_TRUE(clickTab(2));
    QWidget* activity = user->waitForPage(QStringLiteral("ActivityScreen"));
    ASSERT_NE(activity, nullptr);
    QWidget* card = user->waitForNamed(QStringLiteral("ProfileCreationCard"), activity);
    ASSERT_NE(card, nullptr) << "the guest's Activity tab shows nothing below its header";
    user->saveScreenshot(QStringLiteral("journey_guest_activity.png"));
    ASSERT_TRUE(user->clickNamed(QStringLiteral("logInButton"), card));
    EXPECT_NE(user->waitForPage(QStringLiteral("LoginScreen")), nullptr) << "\"Log In\" opened nothing";
}

// A signed-in user dismisses the launch survey with "No Thanks"; the next
// start of the program does not offer it again.
TEST_F(JourneysTest, TheLaunchSurveyDismissedStaysDismissedAfterARestart)
{
    serveSignedInStart(server);
    ASSERT_TRUE(storeSignedInUser({}));
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    QWidget* survey = user->waitForPage(QStringLiteral("SurveyDialog"));
    ASSERT_NE(survey, nullptr) << "no survey at the first launch";
    user->saveScreenshot(QStringLiteral("journey_survey.png"));
    // "No Thanks", the text under "Take the Survey".
    ASSERT_TRUE(user->clickNamed(QStringLiteral("textButton"), survey));
    ASSERT_TRUE(WaitFor([this] { return user->page(QStringLiteral("SurveyDialog")) == nullptr; }))
        << "\"No Thanks\" left the survey open";
    user.reset();
    window.reset();

    server.ClearRequests();
    ASSERT_TRUE(runSecondStart("DISABLED_TheSurveyIsNotOfferedAgain"));
    EXPECT_FALSE(server.RequestsFor("/users/self").isEmpty()) << "the second start never reached the server";
}

// The second start of the journey above, on its profile.
TEST_F(JourneysTest, DISABLED_TheSurveyIsNotOfferedAgain)
{
    ASSERT_TRUE(restarted) << "runs only as the second start of the journey above";
    // The start's reload asks for the account a second after the shell is
    // built; the journey above checks that it reached the backend, so this
    // start waits for the answer as the app logs it.
    static bool askedForTheAccount = false;
    static QtMessageHandler previous = nullptr;
    QLoggingCategory::setFilterRules(QStringLiteral("kadenzo.api.debug=true"));
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message)
        {
            if (message.startsWith(QLatin1String("response ")) &&
                message.endsWith(QLatin1String(" /users/self")))
            {
                askedForTheAccount = true;
            }
            if (previous)
            {
                previous(type, context, message);
            }
        });
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(waitForTabBar(window.get()), nullptr) << "no tab shell";
    // The launch dialogs come after the shell's first frame; by the time the
    // kit has loaded and the shell is at rest, a survey would show.
    QWidget* kit = user->waitForNamed(QStringLiteral("drumKitLoadingWidget"));
    ASSERT_NE(kit, nullptr);
    ASSERT_TRUE(WaitFor([kit] { return kit->property("progress").toDouble() == 1.0; }, 20000))
        << "the kit did not load";
    ASSERT_TRUE(user->waitForRest());
    user->saveScreenshot(QStringLiteral("journey_survey_second_start.png"));
    EXPECT_EQ(user->page(QStringLiteral("SurveyDialog")), nullptr) << "the dismissed survey is offered again";
    EXPECT_TRUE(WaitFor([] { return askedForTheAccount; }, 20000))
        << "the start's request for the account was never answered";
    qInstallMessageHandler(previous);
}

// Whether the app tells the user something went wrong: a toast, a
// notification, or a text about the server or the connection.
bool showsAProblem(const WindowUser& user)
{
    for (const char* name : {"kadenzoToast", "kadenzoNotification"})
    {
        if (user.waitForNamed(QLatin1String(name), nullptr, 0))
        {
            return true;
        }
    }
    for (const QString& text : WindowUser::textsIn(user.appRoot()))
    {
        for (const char* word : {"server", "offline", "Internet", "connection"})
        {
            if (text.contains(QLatin1String(word), Qt::CaseInsensitive))
            {
                return true;
            }
        }
    }
    return false;
}

// The course "Basics" (7) with the chapter 71 of one basic part with two
// loops and a second chapter (72) after it, as the backend answers the list
// and the course; `user` is the
// signed-in user as the backend answers it.
void serveACourse(TestHttpServer& server, const QByteArray& user)
{
    const QByteArray course = R"({"id":7,"level":1,"title":"Basics","description":"First steps",)"
                              R"("chapterCount":2,"earnedTensionRods":0,"earnedDrumHeads":0,)"
                              R"("earnedDrumKeys":0)";
    const QByteArray chapter =
        R"({"id":71,"level":1,"title":"First Groove","description":"Play along.",)"
        R"("bpms":"120","bpm":120,"songTitle":"Test Groove","timeSignatures":["4/4"],"artist":"Band",)"
        R"("hasVocals":false,"hasInstrumentals":true,"hasAlbumArt":false,)"
        R"("earnedBasicTensionRods":0,"earnedModerateTensionRods":0,"drumHead":false,)"
        R"("parts":[{"id":5,"difficulty":"Basic","unlocked":true,"loops":[)"
        R"({"id":80,"note":4,"velocity":1,"completed":false,"skillTagIds":[1]},)"
        R"({"id":81,"note":10,"velocity":1,"completed":false,"skillTagIds":[]}]}]})";
    const QByteArray second =
        R"({"id":72,"level":2,"title":"Second Groove","description":"Play along.",)"
        R"("bpms":"100","bpm":100,"songTitle":"Next Groove","timeSignatures":["4/4"],"artist":"Band",)"
        R"("hasVocals":false,"hasInstrumentals":true,"hasAlbumArt":false,)"
        R"("earnedBasicTensionRods":0,"earnedModerateTensionRods":0,"drumHead":false})";
    server.Route("/courses", TestHttpServer::Json("[" + course + "}]"));
    server.Route("/courses/7",
                 TestHttpServer::Json(course + R"(,"chapters":[)" + chapter + "," + second + "]}"));
    server.Route("/courses/7/chapters/71", TestHttpServer::Json(chapter));
    // The skill tags that name the loops of guided practice.
    server.Route("/skill-tags", TestHttpServer::Json(R"([{"id":1,"type":"Groove","name":"Rock Beat"}])"));
    // A session stores the kit it plays with for the user; the backend
    // answers with the user.
    server.Route("/users/self/drumkit", TestHttpServer::Json(user));
}

// The chapter's media, downloaded from the backend: its basic level's MIDI
// and its instrumental track (made at build time).
testing::AssertionResult serveTheSongsMedia(TestHttpServer& server)
{
    for (const auto& [path, file] : {std::pair{"/courses/7/chapters/71/basic/midi", "midi.mid"},
                                     std::pair{"/courses/7/chapters/71/instrumentals", "instruments.mp3"}})
    {
        QFile song(QStringLiteral(KADENZO_TEST_SONGS_DIR "/") + QLatin1String(file));
        if (!song.open(QIODevice::ReadOnly))
        {
            return testing::AssertionFailure() << "no " << song.fileName().toStdString();
        }
        TestHttpServer::Response media;
        media.body = song.readAll();
        media.headers.insert("Content-Type", "application/octet-stream");
        server.Route(path, media);
    }
    qputenv("KADENZO_DOWNLOAD_BASE_URL", server.Url().toString().toUtf8());
    return testing::AssertionSuccess();
}

// Every statistics request answered with a little play.
void serveStatistics(TestHttpServer& server)
{
    QObject::connect(
        &server, &TestHttpServer::requestReceived, &server,
        [&server](const TestHttpServer::Request& request)
        {
            if (request.path.startsWith("/tracking/days"))
            {
                const QByteArray item = R"({"freePlayTime":900,"coursesTime":600,"timingAccuracy":0.72,)"
                                        R"("dynamicConsistencyHands":0.66,"dynamicConsistencyFeet":0.48,)"
                                        R"("totalNotes":120,"totalNotesHands":80,"totalNotesFeet":40})";
                server.Route(request.path,
                             TestHttpServer::Json(R"({"overall":)" + item + R"(,"intervals":[)" + item +
                                                  R"(],"streakInfo":{"currentStreak":1,)"
                                                  R"("longestStreak":2,"weekStreak":[]}})"));
            }
        });
}

// A signed-in user picks German on the settings' language page: the pages
// speak German, the choice is kept, and the backend's next request carries
// the language.
TEST_F(JourneysTest, GermanChosenInTheSettingsAppliesIsKeptAndReachesTheBackend)
{
    openSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    QWidget* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(user->clickNamed(QStringLiteral("languagesRow"), settings));
    QWidget* page = user->waitForPage(QStringLiteral("LanguagesScreen"));
    ASSERT_NE(page, nullptr) << "the Languages row opened no language page";
    ASSERT_TRUE(user->clickNamed(QStringLiteral("languagePicker"), page));
    auto* menu = qobject_cast<QListWidget*>(user->waitForNamed(QStringLiteral("kadenzoPickerMenu")));
    ASSERT_NE(menu, nullptr) << "the picker opened no list";
    const QList<QListWidgetItem*> german = menu->findItems(QStringLiteral("German"), Qt::MatchExactly);
    ASSERT_EQ(german.size(), 1) << "the list offers no German";
    user->saveScreenshot(QStringLiteral("journey_language_list.png"));
    // The start's own read of the user, sent a moment after the start, has
    // gone out before the choice: the next request is one the choice made.
    ASSERT_TRUE(WaitFor([this] { return !server.RequestsFor("/users/self").isEmpty(); }, 20000));
    const qsizetype before = server.Requests().size();
    ASSERT_TRUE(user->waitForRest());
    ASSERT_TRUE(user->clickAt(menu->viewport(), QRectF(menu->visualItemRect(german.first())).center()));

    // The page itself and the settings behind it speak German.
    EXPECT_TRUE(user->waitForText(QStringLiteral("Sprachen"))) << "the language page's title is not German";
    EXPECT_TRUE(WaitFor(
        []
        {
            return QSettings(preferencesPath(), QSettings::IniFormat)
                       .value(QStringLiteral("language"))
                       .toString() == QStringLiteral("de");
        }))
        << "German was not stored";
    ASSERT_TRUE(WaitFor([&] { return !requestsSince(before).isEmpty(); }, 20000))
        << "no request reached the backend after the choice";
    const TestHttpServer::Request next = requestsSince(before).first();
    EXPECT_EQ(next.headers.value("language"), QByteArray("de")) << next.path.toStdString();
    user->saveScreenshot(QStringLiteral("journey_language_german.png"));
    // The page reloads the user's data in German and cannot be left until
    // it is done: the user waits for its spinner to go, then goes back.
    EXPECT_TRUE(WaitFor(
        [&] { return user->waitForNamed(QStringLiteral("languageProgress"), page, 0) == nullptr; }, 20000))
        << "the language page keeps loading";
    ASSERT_TRUE(user->waitForRest());
    user->press(Qt::Key_Escape);
    EXPECT_TRUE(user->waitForText(QStringLiteral("Allgemeine Einstellungen")))
        << "the settings page is not German";
}

// A signed-in user deletes the account from the settings: picks a reason,
// confirms, types the code the backend mailed, and is signed out.
TEST_F(JourneysTest, DeletingTheAccountWithAReasonSignsOut)
{
    server.Route("/security/delete-account-step1", TestHttpServer::Json(R"({"vid":"vid-delete"})"));
    server.Route("/security/delete-account-step2", TestHttpServer::Json("{}"));
    ASSERT_TRUE(useTheKeyring());
    ASSERT_TRUE(storeTokens("access-secret-delete"));
    openSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    QWidget* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(user->clickNamed(QStringLiteral("deleteAccountRow"), settings));
    QWidget* page = user->waitForPage(QStringLiteral("DeleteAccountScreen"));
    ASSERT_NE(page, nullptr) << "the row opened no account deletion";
    ASSERT_TRUE(user->clickNamed(QStringLiteral("reason_notUsing"), page));
    QWidget* confirm = user->waitForNamed(QStringLiteral("deleteAccountButton"), page, 5000);
    ASSERT_NE(confirm, nullptr) << "a click on a reason chose nothing: no confirmation shows";
    user->saveScreenshot(QStringLiteral("journey_delete_account.png"));
    ASSERT_TRUE(user->clickNamed(QStringLiteral("deleteAccountButton"), page));
    ASSERT_TRUE(
        WaitFor([this] { return !server.RequestsFor("/security/delete-account-step1").isEmpty(); }, 20000))
        << "the deletion never reached the backend";
    EXPECT_EQ(server.RequestsFor("/security/delete-account-step1").first().method, QByteArray("POST"));

    // The code the backend sent, typed box after box.
    QWidget* verify = user->waitForPage(QStringLiteral("EditAccountVerifyScreen"));
    ASSERT_NE(verify, nullptr) << "no code page after the confirmation";
    ASSERT_TRUE(user->clickNamed(QStringLiteral("codeBox1"), verify));
    user->type(QStringLiteral("123456"));
    ASSERT_TRUE(
        WaitFor([this] { return !server.RequestsFor("/security/delete-account-step2").isEmpty(); }, 20000))
        << "the code never reached the backend";
    const QJsonObject sent =
        QJsonDocument::fromJson(server.RequestsFor("/security/delete-account-step2").first().body).object();
    EXPECT_EQ(sent.value(QStringLiteral("vid")).toString(), QStringLiteral("vid-delete"));
    EXPECT_EQ(sent.value(QStringLiteral("code")).toString(), QStringLiteral("123456"));
    EXPECT_EQ(sent.value(QStringLiteral("reason")).toString(), QStringLiteral("notUsing"));

    // Signed out: the settings offer to join.
    EXPECT_TRUE(WaitFor(
        [] {
            return !QSettings(preferencesPath(), QSettings::IniFormat)
                        .contains(QStringLiteral("survey_shown"));
        },
        20000))
        << "the preferences were kept";
    user->saveScreenshot(QStringLiteral("journey_delete_account_done.png"));
    QWidget* done = user->waitForPage(QStringLiteral("EditAccountCompleteScreen"));
    ASSERT_NE(done, nullptr) << "no page says the account was deleted";
    EXPECT_FALSE(WindowUser::textsIn(done).isEmpty());
    ASSERT_TRUE(user->clickNamed(QStringLiteral("doneButton"), done));
    ASSERT_TRUE(
        WaitFor([this] { return user->page(QStringLiteral("EditAccountCompleteScreen")) == nullptr; }))
        << "\"Done\" left the completion page open";
    QWidget* settingsAgain = openSettings();
    ASSERT_NE(settingsAgain, nullptr);
    EXPECT_NE(user->waitForNamed(QStringLiteral("joinNowTitle"), settingsAgain), nullptr)
        << "still signed in after the deletion";
}

// The stored sign-in has an expired access token; the backend refuses its
// renewal: the user is signed out and told so.
TEST_F(JourneysTest, ARefusedRenewalSignsOutWithAMessage)
{
    serveSignedInStart(server);
    TestHttpServer::Response expired;
    expired.status = 403;
    expired.body = R"({"message":"token-expired","status":403})";
    expired.headers.insert("Content-Type", "application/json");
    server.Route("/users/self", expired);
    TestHttpServer::Response refused;
    refused.status = 401;
    refused.body = R"({"message":"invalid-token","status":401})";
    refused.headers.insert("Content-Type", "application/json");
    server.Route("/security/get-access-token", refused);
    ASSERT_TRUE(useTheKeyring());
    ASSERT_TRUE(storeSignedInUser());
    ASSERT_TRUE(storeTokens("access-secret-renewal", "2000-01-01T00:00:00.000Z"));
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(waitForTabBar(window.get()), nullptr) << "no tab shell";

    ASSERT_TRUE(
        WaitFor([this] { return !server.RequestsFor("/security/get-access-token").isEmpty(); }, 20000))
        << "no renewal was asked for";
    const QJsonObject asked =
        QJsonDocument::fromJson(server.RequestsFor("/security/get-access-token").first().body).object();
    EXPECT_EQ(asked.value(QStringLiteral("refreshToken")).toString(),
              QStringLiteral("refresh-access-secret-renewal"));
    EXPECT_TRUE(WaitFor([] { return !storedTokens().has_value(); }, 20000)) << "the refused tokens are kept";
    EXPECT_TRUE(WaitFor(
        [this]
        {
            return user->waitForNamed(QStringLiteral("kadenzoToast"), nullptr, 0) ||
                   user->waitForNamed(QStringLiteral("kadenzoNotification"), nullptr, 0);
        },
        20000))
        << "the user is not told of the sign-out";
    user->saveScreenshot(QStringLiteral("journey_refused_renewal.png"));
    QWidget* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_NE(user->waitForNamed(QStringLiteral("joinNowTitle"), settings), nullptr)
        << "still signed in after the refused renewal";
}

// A signed-in user changes the profile picture: Edit Profile, the picture,
// "Choose Photo", a folder clicked in the file dialog's list, then the
// name of a picture beside it typed; that picture, not the folder's one of
// the same name, reaches the backend.
TEST_F(JourneysTest, AProfilePictureChosenInTheFileDialogIsUploaded)
{
    server.Route("/users/self/profile",
                 TestHttpServer::Json(R"({"userId":"1","username":"ringo","name":"Ringo",)"
                                      R"("me":true,"followers":0,"following":0})"));
    server.Route("/users/1/activity",
                 TestHttpServer::Json(R"({"totalHits":0,"playingTime":0,"lastActivity":0,)"
                                      R"("tensionRods":0,"drumHeads":0,"drumKeys":0,)"
                                      R"("totalTensionRods":0,"totalDrumHeads":0,"totalDrumKeys":0,)"
                                      R"("classroomStatus":"none","activeStudents":0,"invitations":0})"));
    // A green picture in the user's Pictures folder, where the dialog
    // opens, and a red one of the same name in a folder there.
    const QString pictures = folder.filePath(QStringLiteral("HOME/Pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures + QStringLiteral("/Holiday")));
    qputenv("HOME", folder.filePath(QStringLiteral("HOME")).toUtf8());
    QImage photo(120, 90, QImage::Format_RGB32);
    photo.fill(qRgb(20, 160, 60));
    ASSERT_TRUE(photo.save(pictures + QStringLiteral("/drummer.png")));
    photo.fill(qRgb(200, 30, 30));
    ASSERT_TRUE(photo.save(pictures + QStringLiteral("/Holiday/drummer.png")));
    openSignedIn();
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(clickTab(3));
    QWidget* profile = user->waitForPage(QStringLiteral("ProfileScreen"));
    ASSERT_NE(profile, nullptr);
    // The page is built anew once the profile and its activity have come.
    ASSERT_TRUE(WaitFor([this] { return !server.RequestsFor("/users/1/activity").isEmpty(); }, 20000));
    ASSERT_TRUE(user->waitForRest());
    ASSERT_TRUE(
        user->clickNamed(QStringLiteral("mainButton"), user->waitForPage(QStringLiteral("ProfileScreen"))));
    QWidget* edit = user->waitForPage(QStringLiteral("EditProfileScreen"));
    ASSERT_NE(edit, nullptr) << "\"Edit Profile\" opened nothing";
    ASSERT_TRUE(user->clickNamed(QStringLiteral("changePictureButton"), edit));
    ASSERT_TRUE(user->clickNamed(QStringLiteral("choosePhotoEntry")));
    QPointer<QFileDialog> dialog =
        qobject_cast<QFileDialog*>(user->waitForNamed(QStringLiteral("photoFileDialog")));
    ASSERT_NE(dialog, nullptr) << "\"Choose Photo\" opened no file dialog";
    ASSERT_TRUE(user->waitForRest());
    user->saveScreenshot(QStringLiteral("journey_file_dialog.png"));
    // The whole dialog shows: its file list (a list or a table of details,
    // as the dialog's view is set), its name field and its Open button are
    // each within reach of the pointer.
    QWidget* files = nullptr;
    for (const char* view : {"listView", "treeView"})
    {
        QWidget* shown = dialog->findChild<QWidget*>(QLatin1String(view));
        if (shown && shown->isVisible())
        {
            files = shown;
        }
    }
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    const std::pair<const char*, QWidget*> parts[] = {
        {"the file list", files},
        {"the name field", dialog->findChild<QWidget*>(QStringLiteral("fileNameEdit"))},
        {"the Open button", buttons->button(QDialogButtonBox::Open)}};
    for (const auto& [part, shown] : parts)
    {
        ASSERT_NE(shown, nullptr) << part;
        EXPECT_TRUE(user->canClick(shown)) << part << " is out of the pointer's reach";
    }
    // The folder clicked once: selected, not entered.
    auto* list = qobject_cast<QAbstractItemView*>(files);
    ASSERT_NE(list, nullptr);
    QModelIndex holiday;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            const QAbstractItemModel* model = list->model();
            for (int row = 0; row < model->rowCount(list->rootIndex()); ++row)
            {
                const QModelIndex index = model->index(row, 0, list->rootIndex());
                holiday = index.data().toString() == QStringLiteral("Holiday") ? index : holiday;
            }
            return holiday.isValid();
        },
        20000))
        << "the dialog does not list the folder";
    ASSERT_TRUE(user->clickAt(list->viewport(), QRectF(list->visualRect(holiday)).center()));
    ASSERT_TRUE(user->clickNamed(QStringLiteral("fileNameEdit"), dialog));
    user->type(QStringLiteral("drummer.png"));
    user->press(Qt::Key_Return);
    QByteArray sent;
    ASSERT_TRUE(WaitFor(
        [this, &sent]
        {
            for (const TestHttpServer::Request& request : server.RequestsFor("/users/self/profile"))
            {
                if (request.method == "POST")
                {
                    sent = request.body;
                    return true;
                }
            }
            return false;
        },
        20000))
        << "the chosen picture never reached the backend; the dialog shows "
        << (dialog ? dialog->directory().path().toStdString() : std::string("nothing"));
    // The JPEG inside the form's part.
    const qsizetype begin = sent.indexOf("\xFF\xD8\xFF");
    const qsizetype end = sent.lastIndexOf("\xFF\xD9");
    ASSERT_TRUE(begin >= 0 && end > begin) << "no JPEG in the upload";
    const QImage uploaded = QImage::fromData(sent.mid(begin, end + 2 - begin), "JPEG");
    ASSERT_FALSE(uploaded.isNull());
    const QColor middle = uploaded.pixelColor(uploaded.width() / 2, uploaded.height() / 2);
    EXPECT_TRUE(middle.green() > 120 && middle.red() < 80)
        << "not the picture typed: " << middle.name().toStdString();
    EXPECT_TRUE(WaitFor([this] { return user->page(QStringLiteral("ProfilePictureSheet")) == nullptr; }))
        << "the picture sheet stays open after the upload";
}

// The backend goes away: Activity and a chapter's Practice page tell the
// user so instead of showing nothing; once it is back, pulling the
// activity list down and opening Practice again load them.
TEST_F(JourneysTest, WithTheBackendDownActivityAndPracticeSaySoAndARetryLoadsThem)
{
    serveStatistics(server);
    ASSERT_TRUE(serveTheSongsMedia(server));
    openSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    serveACourse(server, verifiedUser());

    // The chapter's popover, while the backend still answers.
    QWidget* course = nullptr;
    openTheFirstChapter(&course);
    ASSERT_FALSE(HasFatalFailure());
    QWidget* practice = user->waitForNamed(QStringLiteral("practiceButton"));
    ASSERT_NE(practice, nullptr) << "the chapter offers no Practice";

    server.Stop();
    ASSERT_TRUE(user->clickNamed(QStringLiteral("practiceButton")));
    EXPECT_TRUE(WaitFor([this] { return showsAProblem(*user); }, 20000))
        << "Practice with the backend down tells the user nothing";
    user->saveScreenshot(QStringLiteral("journey_backend_down_practice.png"));

    // Back from the course to the tabs: the message closed, the back arrow.
    if (QWidget* message = user->waitForNamed(QStringLiteral("kadenzoToast"), nullptr, 0))
    {
        ASSERT_TRUE(user->clickNamed(QStringLiteral("closeControl"), message));
    }
    ASSERT_TRUE(user->clickNamed(QStringLiteral("topBarBack"), course));
    ASSERT_TRUE(clickTab(2));
    QWidget* activity = user->waitForPage(QStringLiteral("ActivityScreen"));
    ASSERT_NE(activity, nullptr);
    EXPECT_TRUE(WaitFor([this] { return showsAProblem(*user); }, 20000))
        << "Activity with the backend down tells the user nothing";
    user->saveScreenshot(QStringLiteral("journey_backend_down_activity.png"));

    // Back up: the activity list pulled down loads the statistics.
    ASSERT_TRUE(server.Resume());
    server.ClearRequests();
    auto* list = activity->findChild<QAbstractScrollArea*>();
    ASSERT_NE(list, nullptr) << "Activity shows no list";
    QWidget* pulled = list->viewport();
    ASSERT_TRUE(user->drag(pulled, QPointF(pulled->width() / 2.0, 40), QPoint(0, 200)));
    EXPECT_TRUE(WaitFor(
        [this]
        {
            return !server.RequestsFor("/tracking/days").isEmpty() ||
                   std::any_of(server.Requests().begin(), server.Requests().end(),
                               [](const auto& r) { return r.path.startsWith("/tracking/"); });
        },
        20000))
        << "pulling the list asked the backend for nothing";
    EXPECT_NE(user->waitForNamed(QStringLiteral("activityStreakWidget")), nullptr)
        << "the statistics do not show after the retry";
    user->saveScreenshot(QStringLiteral("journey_backend_back_activity.png"));

    // And Practice opens.
    ASSERT_TRUE(clickTab(1));
    ASSERT_TRUE(user->clickNamed(QStringLiteral("courseCard")));
    ASSERT_TRUE(user->clickNamed(QStringLiteral("chapterItem0")));
    ASSERT_TRUE(user->clickNamed(QStringLiteral("practiceButton")));
    EXPECT_NE(user->waitForNamed(QStringLiteral("practiceMainButton")), nullptr)
        << "Practice does not open once the backend is back";
    user->saveScreenshot(QStringLiteral("journey_backend_back_practice.png"));
}

// A new user signs up with a code in the guide, goes on without a device,
// opens a course's chapter and practises the whole song: pauses, plays on
// and plays it to its end; then performs it with keys to its end and sees
// the summary of the run the backend received.
TEST_F(JourneysTest, ASignedUpUserPractisesAChapterPausesResumesAndPlaysItToItsEnd)
{
    JackCapture capture;
    ASSERT_TRUE(capture.isOpen()) << kadenzo::test::missingJackServerMessage();
    ASSERT_TRUE(useTheKeyring());
    const QByteArray tokens = R"({"refreshToken":"refresh-secret-journey","refreshTokenExpiration":)"
                              R"("2099-01-01T00:00:00.000Z","accessToken":"access-secret-journey",)"
                              R"("accessTokenExpiration":"2099-01-01T00:00:00.000Z"})";
    server.Route("/security/register",
                 TestHttpServer::Json(R"({"email":"ann@example.org","verified":false})"));
    server.Route("/security/verify-email-step1", TestHttpServer::Json(R"({"vid":"vid-1"})"));
    server.Route("/security/verify-email-step2", TestHttpServer::Json(tokens));
    const QByteArray ann = R"({"id":3,"username":"ann","name":"Ann Lee","email":"ann@example.org",)"
                           R"("verified":true,"hasPrivateProfile":false,)"
                           R"("timeCreated":"2025-05-04T10:20:30.000Z"})";
    server.Route("/users/self", TestHttpServer::Json(ann));
    serveACourse(server, ann);
    serveStatistics(server);
    ASSERT_TRUE(serveTheSongsMedia(server));
    // A performance's result, no reward for it, and the user's runs of the
    // chapter's basic level up to it.
    server.Route("/tracking/play-session", TestHttpServer::Json("[]"));
    // Nobody on the chapter's leaderboard yet.
    server.Route("/highscore/global/71/0", TestHttpServer::Json("[]"));
    server.Route("/tracking/chapter/progress/71/0",
                 TestHttpServer::Json(R"([{"score":0.3,"timingAccuracy":0.3,"timestamp":1765000000},)"
                                      R"({"score":0.4,"timingAccuracy":0.4,"timestamp":1765900000}])"));
    openWindow();
    ASSERT_FALSE(HasFatalFailure());

    // Sign up, confirmed with the mailed code.
    QWidget* intro = user->waitForPage(QStringLiteral("IntroScreen"));
    ASSERT_NE(intro, nullptr);
    ASSERT_TRUE(user->clickNamed(QStringLiteral("signUpButton"), intro));
    QWidget* form = user->waitForPage(QStringLiteral("CreateAccountScreen"));
    ASSERT_NE(form, nullptr) << "\"Sign Up\" opened no form";
    for (const auto& [field, text] :
         {std::pair{"nameField", "Ann Lee"}, std::pair{"emailField", "ann@example.org"},
          std::pair{"passwordField", "secret-words"}})
    {
        QWidget* shown = user->waitForNamed(QLatin1String(field), form);
        ASSERT_NE(shown, nullptr) << field;
        QLineEdit* edit = qobject_cast<QLineEdit*>(shown) ? qobject_cast<QLineEdit*>(shown)
                                                          : shown->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr) << field;
        ASSERT_TRUE(user->click(edit)) << field;
        user->type(QLatin1String(text));
    }
    QWidget* consent = user->waitForNamed(QStringLiteral("consentBox"), form);
    ASSERT_NE(consent, nullptr);
    ASSERT_TRUE(user->click(consent));
    user->saveScreenshot(QStringLiteral("journey_sign_up.png"));
    ASSERT_TRUE(user->clickNamed(QStringLiteral("createAccountButton"), form));
    QWidget* code = user->waitForPage(QStringLiteral("CreateAccountVerifyScreen"));
    ASSERT_NE(code, nullptr) << "no code page after \"Create Account\"";
    ASSERT_TRUE(user->clickNamed(QStringLiteral("codeBox1"), code));
    user->type(QStringLiteral("423456"));
    ASSERT_TRUE(
        WaitFor([this] { return !server.RequestsFor("/security/verify-email-step2").isEmpty(); }, 20000))
        << "the code never reached the backend";

    // The rest of the guide: no place, no picture, no device, later.
    const std::pair<const char*, const char*> steps[] = {
        {"CommunityUpdateScreen3", "textButton"},  {"CommunityUpdateScreen4", "textButton"},
        {"ConnectDeviceScreen", "noDeviceChoice"}, {"HeadphonesScreen", "primaryButton"},
        {"FingerDrummingScreen", "primaryButton"}, {"HowToFingerDrumScreen", "primaryButton"},
        {"ExploreCoursesScreen", "textButton"}};
    for (const auto& [pageName, buttonName] : steps)
    {
        SCOPED_TRACE(pageName);
        QWidget* page = user->waitForPage(QLatin1String(pageName));
        ASSERT_NE(page, nullptr) << "the guide does not show " << pageName;
        ASSERT_TRUE(user->clickNamed(QLatin1String(buttonName), page));
        ASSERT_TRUE(
            WaitFor([&, name = pageName] { return user->page(QLatin1String(name)) == nullptr; }, 20000))
            << pageName << " stays after its button";
    }
    ASSERT_NE(waitForTabBar(window.get()), nullptr) << "no tab shell after the guide";
    // The survey waits for a later launch: the guide has asked enough.
    ASSERT_TRUE(user->waitForRest());
    EXPECT_EQ(user->page(QStringLiteral("SurveyDialog")), nullptr) << "the survey follows the guide at once";

    // The course, its chapter, Practice.
    QWidget* course = nullptr;
    openTheFirstChapter(&course);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(user->clickNamed(QStringLiteral("practiceButton")));
    // The session loads first: the chapter, the kit, the song's files.
    QWidget* practice = user->waitForNamed(QStringLiteral("practiceScreen"), nullptr, 60000);
    ASSERT_NE(practice, nullptr) << "\"Practice\" opened no practice page; the backend was asked for "
                                 << [this]
    {
        QStringList paths;
        for (const TestHttpServer::Request& request : server.Requests())
        {
            paths.append(QString::fromLatin1(request.method + ' ' + request.path));
        }
        return paths.join(QStringLiteral(", ")).toStdString();
    }();
    // Guided practice offers its Start once the level's loops have come
    // (the page is built anew with them).
    ASSERT_NE(user->waitForNamed(QStringLiteral("practiceMainButton"), practice), nullptr)
        << "guided practice offers no Start: the loops did not come";
    ASSERT_TRUE(user->waitForRest());
    user->saveScreenshot(QStringLiteral("journey_practice.png"));
    // The whole song: "Free Practice", the right half of the mode control
    // (guided practice goes loop by loop).
    QWidget* modes = user->waitForNamed(QStringLiteral("practiceModeControl"), practice);
    ASSERT_NE(modes, nullptr);
    ASSERT_TRUE(user->clickAt(modes, QPointF(modes->width() * 0.75, modes->height() / 2.0)));
    ASSERT_TRUE(
        user->waitForText(QStringLiteral("Set the tempo, loop sections, and adjust the mix. Perfect for "
                                         "practicing the way you want.")))
        << "the mode control did not switch to free practice";
    ASSERT_TRUE(user->clickNamed(QStringLiteral("practiceMainButton"), practice));
    QWidget* session = user->waitForNamed(QStringLiteral("playAlongScreen"), nullptr, 30000);
    ASSERT_NE(session, nullptr) << "the practice session did not open";
    // The first practice shows where its controls are.
    dismissTips();
    ASSERT_FALSE(HasFatalFailure());

    // The song plays; pause stops it and shows free practice's transport,
    // whose play button goes on.
    ASSERT_TRUE(user->clickNamed(QStringLiteral("pauseButton"), session));
    QWidget* paused = user->waitForNamed(QStringLiteral("playbackControls"), session, 5000);
    ASSERT_NE(paused, nullptr) << "the pause button paused nothing: no transport";
    user->saveScreenshot(QStringLiteral("journey_practice_paused.png"));
    ASSERT_TRUE(user->clickNamed(QStringLiteral("playButton"), paused));
    // Playing again: the pause button is back where the transport was.
    ASSERT_TRUE(WaitFor(
        [&]
        {
            QWidget* pause = user->waitForNamed(QStringLiteral("pauseButton"), session, 0);
            return pause && user->canClick(pause);
        },
        10000))
        << "the play button left the song paused";

    // Played to its end: free practice has no summary; the song goes back
    // to its start, paused, with the transport to play it again.
    const auto elapsedSeconds = [&](QWidget* in) -> int
    {
        QWidget* elapsed = user->waitForNamed(QStringLiteral("songScrubberElapsed"), in, 0);
        const QStringList texts = elapsed ? WindowUser::ownTexts(elapsed) : QStringList();
        const QStringList parts = texts.isEmpty() ? QStringList() : texts.first().split(QLatin1Char(':'));
        return parts.size() == 2 ? parts[0].toInt() * 60 + parts[1].toInt() : -1;
    };
    int furthest = -1;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            const int now = elapsedSeconds(session);
            furthest = std::max(furthest, now);
            QWidget* play = user->waitForNamed(QStringLiteral("playButton"), session, 0);
            return furthest >= 5 && now == 0 && play && user->canClick(play);
        },
        60000))
        << "the song did not play to its end and back to its start (furthest at " << furthest << " s)";
    user->saveScreenshot(QStringLiteral("journey_practice_end.png"));

    // Back to the chapter's level panel: the transport's close button, then
    // the practice page's.
    const QPointer<QWidget> practised = session;
    ASSERT_TRUE(user->clickNamed(QStringLiteral("closeButton"),
                                 user->waitForNamed(QStringLiteral("playbackControls"), session)));
    ASSERT_TRUE(WaitFor([&] { return !practised || !practised->isVisible(); }, 20000))
        << "the close button left the practice session open";
    practice = user->waitForNamed(QStringLiteral("practiceScreen"));
    ASSERT_NE(practice, nullptr) << "closing the session did not go back to the practice page";
    ASSERT_TRUE(user->clickNamed(QStringLiteral("topBarClose"), practice));

    // The course page as it was: the level panel under the chapter that
    // opened it, and on the screen what the page draws when drawn afresh
    // (no strips left from the session's pages).
    QWidget* perform = user->waitForNamed(QStringLiteral("performButton"), nullptr, 30000);
    ASSERT_NE(perform, nullptr) << "the course page shows no level panel after practice";
    ASSERT_TRUE(user->waitForRest());
    {
        QWidget* first = user->waitForNamed(QStringLiteral("chapterItem0"), course);
        QWidget* next = user->waitForNamed(QStringLiteral("chapterItem1"), course);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(next, nullptr);
        // The panel hangs below its chapter, over the chapters after it.
        QWidget* bubble = user->waitForNamed(QStringLiteral("popoverBubble"), course);
        ASSERT_NE(bubble, nullptr);
        const std::optional<QPoint> panelTop = user->windowPosition(bubble, QPointF());
        const std::optional<QPoint> firstTop = user->windowPosition(first, QPointF());
        const std::optional<QPoint> nextTop = user->windowPosition(next, QPointF());
        ASSERT_TRUE(panelTop && firstTop && nextTop);
        EXPECT_GT(panelTop->y(), firstTop->y()) << "the level panel left its chapter";
        EXPECT_LE(panelTop->y(), nextTop->y()) << "the level panel moved under the next chapter";
    }
    user->saveScreenshot(QStringLiteral("journey_course_after_practice.png"));
    const QImage afterPractice = onScreen(window.get());
    auto* canvas = window->findChild<QGraphicsView*>(QStringLiteral("scaledCanvas"));
    ASSERT_NE(canvas, nullptr);
    canvas->viewport()->update();
    ASSERT_TRUE(user->waitForRest());
    QImage marked;
    const int stale = differingPixels(onScreen(window.get()), afterPractice, QRegion(), &marked);
    if (stale > 0)
    {
        marked.save(QStringLiteral(KADENZO_SCREENSHOTS_PATH "/journey_course_stale.png"));
    }
    EXPECT_EQ(stale, 0) << stale << " pixels on the screen were left from the pages before the course "
                        << "page (in red in journey_course_stale.png)";

    // Perform: the whole song once, for a result.
    const qsizetype beforePerformance = server.Requests().size();
    ASSERT_TRUE(user->clickNamed(QStringLiteral("performButton"), nullptr, 30000))
        << "the level panel offers no Perform after practice";
    // The summary takes its place and it goes.
    const QPointer<QWidget> performance =
        user->waitForNamed(QStringLiteral("playAlongScreen"), nullptr, 60000);
    ASSERT_NE(performance, nullptr) << "\"Perform\" opened no session";
    ASSERT_NE(performance.data(), practised.data());
    dismissTips();
    ASSERT_FALSE(HasFatalFailure());
    user->saveScreenshot(QStringLiteral("journey_perform.png"));

    // The hi-hat key ("t") and the snare key ("g") as each second of the
    // song shows, until the summary takes the session's place.
    ASSERT_TRUE(user->activate());
    ASSERT_TRUE(WaitFor([this] { return window->IsFingerDrumming(); }, 10000)) << "finger drumming is off";
    int lastSecond = -1;
    int keys = 0;
    QWidget* summary = nullptr;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            summary = user->waitForNamed(QStringLiteral("playAlongSummaryScreen"), nullptr, 0);
            if (summary)
            {
                return true;
            }
            const int now = performance ? elapsedSeconds(performance) : -1;
            if (now > lastSecond)
            {
                lastSecond = now;
                user->type(keys % 2 == 0 ? QStringLiteral("t") : QStringLiteral("g"));
                ++keys;
            }
            return false;
        },
        90000))
        << "no summary after the performance (the song showed " << lastSecond << " s, " << keys
        << " keys played)";
    EXPECT_GE(keys, 4) << "the song's seconds did not show while it played";

    // The backend received the run: a performance of the chapter's part
    // with the keys played among its hits.
    QJsonObject posted;
    for (const TestHttpServer::Request& request : requestsSince(beforePerformance))
    {
        if (request.method == "POST" && request.path == "/tracking/play-session")
        {
            posted = QJsonDocument::fromJson(request.body).object();
        }
    }
    ASSERT_FALSE(posted.isEmpty()) << "the performance's result never reached the backend";
    EXPECT_EQ(posted.value(QStringLiteral("playMode")).toString(), QStringLiteral("Performance"));
    EXPECT_EQ(posted.value(QStringLiteral("chapterPartId")).toInt(), 5);
    EXPECT_EQ(posted.value(QStringLiteral("totalNotes")).toInt(), 48);
    const QJsonArray hits = posted.value(QStringLiteral("data")).toArray();
    int perfect = 0;
    std::set<int> notesPlayed;
    for (const QJsonValue& hit : hits)
    {
        const QJsonObject record = hit.toObject();
        notesPlayed.insert(record.value(QStringLiteral("note")).toInt());
        perfect += record.value(QStringLiteral("timingAccuracyType")).toString() == QStringLiteral("Perfect");
    }
    EXPECT_TRUE(notesPlayed.count(42) && notesPlayed.count(38))
        << "the hi-hat and snare keys are not among the posted hits";

    // The summary: the song, the result, the timing accuracy as the
    // backend got it; its tips, then the timing panel unfolded.
    dismissTips();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(user->waitForRest());
    user->saveScreenshot(QStringLiteral("journey_summary.png"));
    const QStringList shown = WindowUser::textsIn(summary);
    EXPECT_TRUE(shown.contains(QStringLiteral("Test Groove"))) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Basics Ch.1 - Basic")))
        << shown.join(QLatin1Char('|')).toStdString();
    const bool passed = shown.contains(QStringLiteral("Passed!"));
    EXPECT_TRUE(passed || shown.contains(QStringLiteral("Try Again!")))
        << shown.join(QLatin1Char('|')).toStdString();
    for (const QString& button : passed
                                     ? QStringList{QStringLiteral("Continue"), QStringLiteral("Restart")}
                                     : QStringList{QStringLiteral("Retry"), QStringLiteral("Back to menu")})
    {
        EXPECT_TRUE(shown.contains(button)) << button.toStdString();
    }
    QWidget* timing = user->waitForNamed(QStringLiteral("summaryTimingWidget"), summary);
    ASSERT_NE(timing, nullptr);
    const QString accuracy = QStringLiteral("Timing Accuracy, %1%").arg(perfect * 100 / 48);
    EXPECT_TRUE(shown.contains(accuracy))
        << accuracy.toStdString() << " not in " << shown.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(user->scrollIntoView(timing));
    ASSERT_TRUE(user->clickAt(timing, QPointF(timing->width() / 2.0, 30)));
    QWidget* total = user->waitForNamed(QStringLiteral("summaryTotalNotes"), timing);
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(WindowUser::ownTexts(total), QStringList{QStringLiteral("Total notes: 48")});
    ASSERT_TRUE(user->waitForRest());
    user->saveScreenshot(QStringLiteral("journey_summary_timing.png"));
}

// The first-run guide as a guest without a device, which leaves the pads on.
void takeTheGuideAsAGuestWithoutADevice(WindowUser& user)
{
    const std::pair<const char*, const char*> steps[] = {
        {"IntroScreen", "continueWithoutButton"},   {"ConnectDeviceScreen", "noDeviceChoice"},
        {"HeadphonesScreen", "primaryButton"},      {"FingerDrummingScreen", "primaryButton"},
        {"HowToFingerDrumScreen", "primaryButton"}, {"ExploreCoursesScreen", "textButton"}};
    for (const auto& [pageName, buttonName] : steps)
    {
        SCOPED_TRACE(pageName);
        QWidget* page = user.waitForPage(QLatin1String(pageName));
        ASSERT_NE(page, nullptr) << "the guide does not show " << pageName;
        ASSERT_TRUE(user.clickNamed(QLatin1String(buttonName), page));
        ASSERT_TRUE(
            WaitFor([&, name = pageName] { return user.page(QLatin1String(name)) == nullptr; }, 20000))
            << pageName << " stays after its button";
    }
}

// A new user takes the guide as a guest and opens Courses: each course card
// shows the picture the backend serves for its course, asked for without a
// token.
TEST_F(JourneysTest, AGuestSeesTheCoursePicturesOnTheCourseCards)
{
    struct ServedCourse
    {
        int id;
        const char* title;
        QRgb colour;
    };
    // Two courses: a shorter list is not taken.
    const ServedCourse courses[] = {{7, "Basics", qRgb(40, 160, 220)}, {8, "Grooves", qRgb(230, 180, 30)}};
    QByteArrayList listed;
    for (const ServedCourse& course : courses)
    {
        listed.append(QStringLiteral(R"({"id":%1,"level":%1,"title":"%2","description":"First steps",)"
                                     R"("chapterCount":1,"earnedTensionRods":0,"earnedDrumHeads":0,)"
                                     R"("earnedDrumKeys":0})")
                          .arg(course.id)
                          .arg(QLatin1String(course.title))
                          .toUtf8());
        QImage picture(96, 48, QImage::Format_RGB32);
        picture.fill(course.colour);
        TestHttpServer::Response served;
        QBuffer buffer(&served.body);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        served.headers.insert("Content-Type", "image/png");
        server.Route("/courses/" + QByteArray::number(course.id) + "/image", served);
    }
    server.Route("/courses", TestHttpServer::Json("[" + listed.join(',') + "]"));
    openWindow();
    ASSERT_FALSE(HasFatalFailure());

    takeTheGuideAsAGuestWithoutADevice(*user);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(waitForTabBar(window.get()), nullptr) << "no tab shell after the guide";

    ASSERT_TRUE(clickTab(1));
    QWidget* list = user->waitForPage(QStringLiteral("CoursesScreen"));
    ASSERT_NE(list, nullptr) << "the Courses tab shows no courses page";
    for (const ServedCourse& course : courses)
    {
        SCOPED_TRACE(course.title);
        QWidget* title = user->waitForShowing(QLatin1String(course.title), list);
        ASSERT_NE(title, nullptr) << "no card for the course";
        QWidget* card = title->parentWidget();
        ASSERT_EQ(card->objectName(), QStringLiteral("courseCard"));
        // The picture area's upper left, clear of the shade under the title
        // and of the news badge.
        const std::optional<QPoint> at = user->windowPosition(card, QPointF(card->width() / 4.0, 40));
        ASSERT_TRUE(at.has_value()) << "the card is not in the window";
        QRgb shown = 0;
        EXPECT_TRUE(WaitFor(
            [&]
            {
                shown = onScreen(window.get()).pixel(*at);
                return std::max({std::abs(qRed(shown) - qRed(course.colour)),
                                 std::abs(qGreen(shown) - qGreen(course.colour)),
                                 std::abs(qBlue(shown) - qBlue(course.colour))}) <= kSmoothingSteps;
            },
            20000))
            << "the card shows " << QColor(shown).name().toStdString() << ", not its picture "
            << QColor(course.colour).name().toStdString();
        const QList<TestHttpServer::Request> asked =
            server.RequestsFor("/courses/" + QByteArray::number(course.id) + "/image");
        ASSERT_FALSE(asked.isEmpty()) << "the backend was never asked for the course's picture";
        EXPECT_FALSE(asked.first().headers.contains("authentication")) << "a guest's request carries a token";
    }
    ASSERT_TRUE(user->waitForRest());
    user->saveScreenshot(QStringLiteral("journey_guest_course_pictures.png"));
}

// A user starts free practice of a chapter and clicks pause twice in quick
// succession: the first click pauses the song, and the paused bar's close
// button comes up where the pause button was; the second click, 0.35 s
// after the first, is the second half of a double click and closes
// nothing. The session stays, paused, and a later click on close ends it.
TEST_F(JourneysTest, ADoubleClickOnPauseInFreePracticeLeavesTheSessionPaused)
{
    constexpr int kSecondClickMs = 350;
    ASSERT_GT(QGuiApplication::styleHints()->mouseDoubleClickInterval(), kSecondClickMs)
        << "on this display two clicks 0.35 s apart make no double click";
    serveStatistics(server);
    ASSERT_TRUE(serveTheSongsMedia(server));
    openSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    serveACourse(server, verifiedUser());

    // The chapter's Practice page, free practice, Start.
    QWidget* course = nullptr;
    openTheFirstChapter(&course);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(user->clickNamed(QStringLiteral("practiceButton")));
    QWidget* practice = user->waitForNamed(QStringLiteral("practiceScreen"), nullptr, 60000);
    ASSERT_NE(practice, nullptr) << "\"Practice\" opened no practice page";
    ASSERT_NE(user->waitForNamed(QStringLiteral("practiceMainButton"), practice), nullptr)
        << "the practice page offers no Start";
    ASSERT_TRUE(user->waitForRest());
    QWidget* modes = user->waitForNamed(QStringLiteral("practiceModeControl"), practice);
    ASSERT_NE(modes, nullptr);
    ASSERT_TRUE(user->clickAt(modes, QPointF(modes->width() * 0.75, modes->height() / 2.0)));
    ASSERT_TRUE(
        user->waitForText(QStringLiteral("Set the tempo, loop sections, and adjust the mix. Perfect for "
                                         "practicing the way you want.")))
        << "the mode control did not switch to free practice";
    ASSERT_TRUE(user->clickNamed(QStringLiteral("practiceMainButton"), practice));
    const QPointer<QWidget> session = user->waitForNamed(QStringLiteral("playAlongScreen"), nullptr, 30000);
    ASSERT_NE(session, nullptr) << "the practice session did not open";
    dismissTips();
    ASSERT_FALSE(HasFatalFailure());

    // The first click, on the pause button of the playing song.
    QPointer<QWidget> pause;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            pause = user->waitForNamed(QStringLiteral("pauseButton"), session, 0);
            return pause && user->waitForRest(0) && user->canClick(pause);
        },
        30000))
        << "the song never showed its pause button";
    const std::optional<QPoint> spot = user->windowPosition(pause, QRectF(pause->rect()).center());
    ASSERT_TRUE(spot.has_value());
    QWindow* handle = user->window()->windowHandle();
    QTest::mouseMove(handle, *spot);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, *spot);
    const int firstPress = QTest::lastMouseTimestamp;
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, *spot);

    // The paused bar opens, its close button where the pause button was.
    QWidget* controls = user->waitForNamed(QStringLiteral("playbackControls"), session, 5000);
    ASSERT_NE(controls, nullptr) << "the pause button paused nothing: no paused bar";
    QWidget* close = user->waitForNamed(QStringLiteral("closeButton"), controls, 5000);
    ASSERT_NE(close, nullptr) << "the paused bar has no close button";
    ASSERT_TRUE(WaitFor([&] { return user->widgetAt(*spot) == close; }, 5000))
        << "the close button did not come up under the pointer";
    user->saveScreenshot(QStringLiteral("journey_double_click_pause_first.png"));

    // The second click at the same place, stamped 0.35 s after the first.
    QTest::lastMouseTimestamp = firstPress;
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, *spot, kSecondClickMs);
    ASSERT_EQ(QTest::lastMouseTimestamp, firstPress + kSecondClickMs);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, *spot);
    ASSERT_TRUE(user->waitForRest());
    user->saveScreenshot(QStringLiteral("journey_double_click_pause_second.png"));
    ASSERT_TRUE(session && session->isVisible()) << "the second click of the double click ended the session";
    QWidget* play = user->waitForNamed(QStringLiteral("playButton"), controls, 0);
    EXPECT_TRUE(play && user->canClick(play)) << "the session is no longer paused";

    // A click on close of its own ends the session.
    ASSERT_TRUE(user->clickNamed(QStringLiteral("closeButton"), controls));
    ASSERT_TRUE(WaitFor([&] { return !session || !session->isVisible(); }, 20000))
        << "the close button left the practice session open";
    EXPECT_NE(user->waitForNamed(QStringLiteral("practiceScreen")), nullptr)
        << "closing the session did not go back to the practice page";
}

// Free play ready to be heard: the kit loaded, the library's output
// connected to the sink, the window active.
testing::AssertionResult readyToBeHeard(JackCapture& capture, const std::set<std::string>& otherClients,
                                        WindowUser& user)
{
    QWidget* kit = user.waitForNamed(QStringLiteral("drumKitLoadingWidget"));
    if (!kit)
    {
        return testing::AssertionFailure() << "free play shows no kit";
    }
    if (!WaitFor(
            [kit]
            { return !kit->property("loading").toBool() && kit->property("progress").toDouble() == 1.0; },
            20000))
    {
        return testing::AssertionFailure() << "the kit did not load";
    }
    if (!WaitFor([&] { return capture.connectNewOutputs(otherClients) > 0; }, 10000))
    {
        return testing::AssertionFailure() << "the library opened no JACK output";
    }
    return user.activate();
}

// A press of `key` after a quiet moment, heard on the sink within 0.3 s of
// the server's clock.
testing::AssertionResult keyIsHeard(JackCapture& capture, const std::set<std::string>& otherClients,
                                    WindowUser& user, const QString& key)
{
    // The library reopens its output while the server's periods run too
    // long for it to take up its connections: listen to it as it is now.
    capture.connectNewOutputs(otherClients);
    const std::size_t quiet = std::size_t(0.15 / capture.periodSeconds()) + 1;
    if (!WaitFor(
            [&]
            {
                const std::size_t now = capture.periods();
                return now > quiet && kadenzo::test::peakOver(capture, now - quiet, quiet) <= kJourneySound;
            },
            5000))
    {
        return testing::AssertionFailure() << "the output does not fall silent";
    }
    const std::size_t before = capture.periods();
    user.type(key);
    const std::size_t heardWithin = std::size_t(0.3 / capture.periodSeconds()) + 1;
    // The server's 0.3 s, however long the wall clock takes for them.
    if (!WaitFor([&] { return capture.periods() >= before + heardWithin; }, 30000))
    {
        return testing::AssertionFailure() << "the JACK server stands still";
    }
    const auto onset = kadenzo::test::onsetAfter(capture, before, kJourneySound);
    if (!onset || double(*onset - before) * capture.periodSeconds() >= 0.3)
    {
        return testing::AssertionFailure() << "\"" << key.toStdString() << "\" was not heard";
    }
    return testing::AssertionSuccess();
}

// A guest who plays on the keys replays the guide from the settings, takes
// the electronic kit's cable steps until the app finds no module, and walks
// back out of them and out of the guide: the pads are there as before, and a
// key is heard.
TEST_F(JourneysTest, LeavingTheReplayedGuideEarlyKeepsTheKeysSounding)
{
    JackCapture capture;
    ASSERT_TRUE(capture.isOpen()) << kadenzo::test::missingJackServerMessage();
    const std::set<std::string> otherClients = capture.outputClients();
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    takeTheGuideAsAGuestWithoutADevice(*user);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(user->waitForNamed(QStringLiteral("fingerDrumPadDesktop")), nullptr)
        << "no pads after the guide";

    QWidget* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(user->clickNamed(QStringLiteral("tutorialRow"), settings));
    const std::pair<const char*, const char*> onward[] = {{"IntroScreen", "continueWithoutButton"},
                                                          {"ConnectDeviceScreen", "electronicKitChoice"},
                                                          {"ElectronicKitCable1Screen", "primaryButton"},
                                                          {"ElectronicKitCable2Screen", "primaryButton"}};
    for (const auto& [pageName, buttonName] : onward)
    {
        SCOPED_TRACE(pageName);
        QWidget* page = user->waitForPage(QLatin1String(pageName));
        ASSERT_NE(page, nullptr) << "the replayed guide does not show " << pageName;
        ASSERT_TRUE(user->clickNamed(QLatin1String(buttonName), page));
        ASSERT_TRUE(
            WaitFor([&, name = pageName] { return user->page(QLatin1String(name)) == nullptr; }, 20000))
            << pageName << " stays after its button";
    }
    // No module is plugged in: Continue says so, and the user gives up.
    QWidget* cable3 = user->waitForPage(QStringLiteral("ElectronicKitCable3Screen"));
    ASSERT_NE(cable3, nullptr);
    ASSERT_TRUE(user->clickNamed(QStringLiteral("primaryButton"), cable3));
    QWidget* notFound = user->waitForNamed(QStringLiteral("errorDialog"));
    ASSERT_NE(notFound, nullptr) << "Continue without a module says nothing";
    user->saveScreenshot(QStringLiteral("journey_replayed_guide_no_module.png"));
    ASSERT_TRUE(user->clickNamed(QStringLiteral("errorDialogButton"), notFound));
    ASSERT_TRUE(WaitFor(
        [this] { return user->waitForNamed(QStringLiteral("errorDialog"), nullptr, 0) == nullptr; }, 20000))
        << "the dialog stays";

    // Back arrow after back arrow, to the device choice and out of the guide.
    for (const char* pageName : {"ElectronicKitCable3Screen", "ElectronicKitCable2Screen",
                                 "ElectronicKitCable1Screen", "ConnectDeviceScreen"})
    {
        SCOPED_TRACE(pageName);
        QWidget* page = user->waitForPage(QLatin1String(pageName));
        ASSERT_NE(page, nullptr) << "back does not lead to " << pageName;
        ASSERT_TRUE(user->clickNamed(QStringLiteral("backButton"), page));
        ASSERT_TRUE(WaitFor([&] { return user->page(QLatin1String(pageName)) == nullptr; }, 20000))
            << pageName << " stays after its back arrow";
    }
    ASSERT_TRUE(WaitFor([this] { return user->page(QStringLiteral("OnboardingScreen")) == nullptr; }, 20000))
        << "the guide stays open";
    EXPECT_NE(user->waitForNamed(QStringLiteral("fingerDrumPadDesktop")), nullptr)
        << "free play shows the kit, not the pads, after the guide was left";
    ASSERT_TRUE(user->waitForRest());
    user->saveScreenshot(QStringLiteral("journey_replayed_guide_left.png"));
    ASSERT_TRUE(readyToBeHeard(capture, otherClients, *user));
    ASSERT_TRUE(WaitFor([this] { return window->IsFingerDrumming(); }, 10000))
        << "keyboard drumming is off after the guide was left";
    EXPECT_TRUE(keyIsHeard(capture, otherClients, *user, QStringLiteral("5")));
}

// A signed-in user who plays on the keys signs out and in again in the
// settings; the next start still plays the keys (the guide is not asked
// again after a sign-out, so the keys are the input it leaves).
TEST_F(JourneysTest, AfterSigningOutAndInTheNextStartStillPlaysTheKeys)
{
    server.Route("/security/signout", TestHttpServer::Json("{}"));
    server.Route("/security/signin",
                 TestHttpServer::Json(R"({"accessToken":"access-secret-again",)"
                                      R"("accessTokenExpiration":"2099-01-01T00:00:00.000Z",)"
                                      R"("refreshToken":"refresh-secret-again",)"
                                      R"("refreshTokenExpiration":"2099-01-01T00:00:00.000Z"})"));
    ASSERT_TRUE(useTheKeyring());
    ASSERT_TRUE(storeTokens("access-secret-before"));
    openSignedIn({{QStringLiteral("survey_shown"), QStringLiteral("true")},
                  {QStringLiteral("drumPadsEnabled"), QStringLiteral("true")}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(user->waitForNamed(QStringLiteral("fingerDrumPadDesktop")), nullptr) << "no pads";

    // Out.
    QWidget* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(user->clickNamed(QStringLiteral("logOutRow"), settings));
    ASSERT_TRUE(WaitFor([this] { return !server.RequestsFor("/security/signout").isEmpty(); }, 20000))
        << "the sign-out never reached the backend";
    QWidget* join = user->waitForPage(QStringLiteral("SettingsCallToActionWidget"));
    ASSERT_NE(join, nullptr) << "no Join Now! after the sign-out";

    // In again, from the settings' "Log In".
    ASSERT_TRUE(user->clickNamed(QStringLiteral("logInButton"), join));
    QWidget* login = user->waitForPage(QStringLiteral("LoginScreen"));
    ASSERT_NE(login, nullptr) << "\"Log In\" opened nothing";
    for (const auto& [field, text] :
         {std::pair{"emailField", "ringo@example.org"}, std::pair{"passwordField", "secret-words"}})
    {
        QWidget* shown = user->waitForNamed(QLatin1String(field), login);
        ASSERT_NE(shown, nullptr) << field;
        QLineEdit* edit = qobject_cast<QLineEdit*>(shown) ? qobject_cast<QLineEdit*>(shown)
                                                          : shown->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr) << field;
        ASSERT_TRUE(user->click(edit)) << field;
        user->type(QLatin1String(text));
    }
    ASSERT_TRUE(user->clickNamed(QStringLiteral("logInButton"), login));
    ASSERT_TRUE(WaitFor([this] { return user->page(QStringLiteral("LoginScreen")) == nullptr; }, 20000))
        << "the sign-in never finished";
    ASSERT_NE(user->waitForNamed(QStringLiteral("logOutRow")), nullptr)
        << "the settings do not show the user";
    EXPECT_TRUE(WaitFor([this] { return window->IsFingerDrumming(); }, 10000))
        << "keyboard drumming is off after signing in again";
    user->saveScreenshot(QStringLiteral("journey_signed_in_again.png"));
    user.reset();
    window.reset();

    ASSERT_TRUE(runSecondStart("DISABLED_TheKeysStillPlayAtTheNextStart"));
}

// The second start of the journey above, on its profile.
TEST_F(JourneysTest, DISABLED_TheKeysStillPlayAtTheNextStart)
{
    ASSERT_TRUE(restarted) << "runs only as the second start of the journey above";
    JackCapture capture;
    ASSERT_TRUE(capture.isOpen()) << kadenzo::test::missingJackServerMessage();
    const std::set<std::string> otherClients = capture.outputClients();
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(waitForTabBar(window.get()), nullptr) << "no tab shell";
    EXPECT_NE(user->waitForNamed(QStringLiteral("fingerDrumPadDesktop")), nullptr)
        << "free play shows the kit, not the pads";
    ASSERT_TRUE(readyToBeHeard(capture, otherClients, *user));
    ASSERT_TRUE(user->waitForRest());
    user->saveScreenshot(QStringLiteral("journey_signed_in_again_next_start.png"));
    ASSERT_TRUE(WaitFor([this] { return window->IsFingerDrumming(); }, 10000))
        << "keyboard drumming is off at the next start, and nothing asks for an input";
    EXPECT_TRUE(keyIsHeard(capture, otherClients, *user, QStringLiteral("5")));
}

// A guest switches Home to the drum sets and presses a pad key: Home says
// keyboard drumming is off and offers the drum pads; the switch turns them
// on and the next key is heard.
TEST_F(JourneysTest, ADrumKeyWithKeyboardDrummingOffOffersTheDrumPads)
{
    JackCapture capture;
    ASSERT_TRUE(capture.isOpen()) << kadenzo::test::missingJackServerMessage();
    const std::set<std::string> otherClients = capture.outputClients();
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    takeTheGuideAsAGuestWithoutADevice(*user);
    ASSERT_FALSE(HasFatalFailure());

    // "Drum Sets", the left half of Home's switch.
    ASSERT_TRUE(clickTab(0));
    QWidget* segments = user->waitForNamed(QStringLiteral("drumKitSegments"));
    ASSERT_NE(segments, nullptr) << "Home shows no switch between drum sets and pads";
    ASSERT_TRUE(user->clickAt(segments, QPointF(segments->width() * 0.25, segments->height() / 2.0)));
    ASSERT_TRUE(WaitFor([this] { return !window->IsFingerDrumming(); }, 10000)) << "the pads stay on";
    ASSERT_TRUE(readyToBeHeard(capture, otherClients, *user));

    user->type(QStringLiteral("5"));
    QWidget* hint = user->waitForNamed(QStringLiteral("keyboardDrummingHint"), nullptr, 10000);
    ASSERT_NE(hint, nullptr) << "a pad key with keyboard drumming off is dropped without a word";
    EXPECT_TRUE(WindowUser::shows(hint, QStringLiteral("Finger Drumming")))
        << WindowUser::textsIn(hint).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(
        WindowUser::shows(hint, QStringLiteral("Keyboard drumming is off, so your keys make no sound. "
                                               "Switch to drum pads to play with your keyboard.")))
        << WindowUser::textsIn(hint).join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(user->waitForRest());
    user->saveScreenshot(QStringLiteral("journey_keyboard_drumming_hint.png"));

    ASSERT_TRUE(user->clickNamed(QStringLiteral("notificationAction"), hint));
    ASSERT_TRUE(WaitFor([this] { return window->IsFingerDrumming(); }, 10000))
        << "the hint's switch left keyboard drumming off";
    EXPECT_NE(user->waitForNamed(QStringLiteral("fingerDrumPadDesktop")), nullptr)
        << "no pads after the switch";
    EXPECT_TRUE(keyIsHeard(capture, otherClients, *user, QStringLiteral("5")));
}

// A signed-in user switches the language twice on the settings' language
// page, German and then Japanese: each time the kit's name over the drums
// and the You tab's Last Activity follow, and no word of the language
// before stays.
TEST_F(JourneysTest, SwitchingGermanThenJapaneseRewritesTheActivityAndTheKitName)
{
    server.Route("/users/self/profile",
                 TestHttpServer::Json(R"({"userId":"1","username":"ringo","name":"Ringo",)"
                                      R"("me":true,"followers":0,"following":0})"));
    // Played a minute ago, and after the last local midnight: today.
    const qint64 lastActivity = std::max(QDateTime::currentSecsSinceEpoch() - 60,
                                         QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch() + 1);
    server.Route("/users/1/activity",
                 TestHttpServer::Json(QByteArray(R"({"totalHits":0,"playingTime":5400,"lastActivity":)") +
                                      QByteArray::number(lastActivity) +
                                      R"(,"tensionRods":0,"drumHeads":0,"drumKeys":0,)"
                                      R"("totalTensionRods":0,"totalDrumHeads":0,"totalDrumKeys":0,)"
                                      R"("classroomStatus":"none","activeStudents":0,"invitations":0})"));
    serveStatistics(server);
    openSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    // The whole texts of a language's table (those without placeholders).
    const auto catalogueTexts = [](const char* code)
    {
        std::set<QString> texts;
        QFile file(QStringLiteral(KADENZO_L10N_DIR "/app_%1.arb").arg(QLatin1String(code)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QJsonObject catalogue = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = catalogue.begin(); it != catalogue.end(); ++it)
        {
            if (!it.key().startsWith(QLatin1Char('@')) && !it->toString().contains(QLatin1Char('{')))
            {
                texts.insert(it->toString());
            }
        }
        return texts;
    };
    std::set<QString> earlier = catalogueTexts("en");
    // The start's own read of the user has gone out: the reads held below
    // are the language's reloads.
    ASSERT_TRUE(WaitFor([this] { return !server.RequestsFor("/users/self").isEmpty(); }, 20000));
    QWidget* kitName = user->waitForNamed(QStringLiteral("kitNameTitle"));
    ASSERT_NE(kitName, nullptr) << "free play shows no kit name";
    const auto kitNameIs = [&](const char* name) {
        return WaitFor([&] { return WindowUser::ownTexts(kitName).contains(QString::fromUtf8(name)); },
                       20000);
    };
    EXPECT_TRUE(kitNameIs("Standard Kit"))
        << WindowUser::ownTexts(kitName).join(QLatin1Char('|')).toStdString();

    const struct
    {
        const char* pick;   // the language's name as the list shows it
        const char* title;  // the language page's title in it
        const char* kit;    // the Standard kit's title in it
        const char* today;  // "Today" in it
        const char* before; // the day word of the language before
        const char* code;
    } steps[] = {
        {"German", "Sprachen", "Kit Standard", "Heute", "Today", "de"},
        {"Japanisch", "言語", "標準キット", "今日", "Heute", "ja"},
    };
    // Every tab has been built in English before the first switch.
    for (int tab = 0; tab < 4; ++tab)
    {
        ASSERT_TRUE(clickTab(tab));
    }
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.code);
        QWidget* settings = openSettings();
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(user->clickNamed(QStringLiteral("languagesRow"), settings));
        QWidget* page = user->waitForPage(QStringLiteral("LanguagesScreen"));
        ASSERT_NE(page, nullptr) << "the Languages row opened no language page";
        ASSERT_TRUE(user->clickNamed(QStringLiteral("languagePicker"), page));
        auto* menu = qobject_cast<QListWidget*>(user->waitForNamed(QStringLiteral("kadenzoPickerMenu")));
        ASSERT_NE(menu, nullptr) << "the picker opened no list";
        const QList<QListWidgetItem*> items = menu->findItems(QString::fromUtf8(step.pick), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << "the list offers no " << step.pick;
        ASSERT_TRUE(user->waitForRest());
        // The reload of the user's data waits until the name has been seen:
        // the name follows the language at once, not with the data.
        TestHttpServer::Response held = TestHttpServer::Json(verifiedUser());
        held.hold = true;
        server.Route("/users/self", held);
        ASSERT_TRUE(user->clickAt(menu->viewport(), QRectF(menu->visualItemRect(items.first())).center()));

        EXPECT_TRUE(user->waitForText(QString::fromUtf8(step.title))) << "the language page's title";
        EXPECT_TRUE(WaitFor(
            [&]
            {
                return QSettings(preferencesPath(), QSettings::IniFormat)
                           .value(QStringLiteral("language"))
                           .toString() == QLatin1String(step.code);
            }))
            << "the choice was not stored";
        EXPECT_TRUE(kitNameIs(step.kit))
            << WindowUser::ownTexts(kitName).join(QLatin1Char('|')).toStdString();
        server.Route("/users/self", TestHttpServer::Json(verifiedUser()));
        server.ReleaseHeld();
        EXPECT_TRUE(WaitFor(
            [&] { return user->waitForNamed(QStringLiteral("languageProgress"), page, 0) == nullptr; },
            20000))
            << "the language page keeps loading";
        // Once the page's reload is over, the name stays the language's.
        EXPECT_TRUE(kitNameIs(step.kit))
            << WindowUser::ownTexts(kitName).join(QLatin1Char('|')).toStdString();

        // Back through the settings to the profile, which says when the
        // user last played in the language chosen.
        ASSERT_TRUE(user->waitForRest());
        user->press(Qt::Key_Escape);
        ASSERT_TRUE(WaitFor([&] { return user->page(QStringLiteral("LanguagesScreen")) == nullptr; }, 10000));
        ASSERT_TRUE(user->waitForRest());
        user->press(Qt::Key_Escape);
        QWidget* profile = user->waitForPage(QStringLiteral("ProfileScreen"));
        ASSERT_NE(profile, nullptr) << "the settings did not go back to the profile";
        EXPECT_TRUE(WaitFor([&] { return WindowUser::shows(profile, QString::fromUtf8(step.today)); }, 20000))
            << WindowUser::textsIn(profile).join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(WindowUser::shows(profile, QString::fromUtf8(step.before)))
            << WindowUser::textsIn(profile).join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(user->waitForRest());
        user->saveScreenshot(
            QStringLiteral("journey_language_switched_%1.png").arg(QLatin1String(step.code)));

        // On every tab, no text shown is one of an earlier language's that
        // the language chosen writes otherwise.
        const std::set<QString> chosen = catalogueTexts(step.code);
        for (int tab = 0; tab < 4; ++tab)
        {
            ASSERT_TRUE(clickTab(tab));
            ASSERT_TRUE(user->waitForRest());
            QStringList stale;
            for (const QString& text : WindowUser::textsIn(user->appRoot()))
            {
                if (earlier.count(text) != 0 && chosen.count(text) == 0)
                {
                    stale.append(text);
                }
            }
            EXPECT_TRUE(stale.isEmpty())
                << "tab " << tab << " still shows: " << stale.join(QLatin1Char('|')).toStdString();
        }
        earlier.insert(chosen.begin(), chosen.end());
    }
}

} // namespace
