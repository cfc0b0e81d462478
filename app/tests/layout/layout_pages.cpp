/*
 * Opens the app's screens one after another inside the started app, at one canvas size and in one
 * language, and gathers the faults the audit finds. The table from pages() tells how a screen is
 * built, what it must show before it is judged and what is put back afterwards; the fixture feeds
 * it sessions and devices through PageFixtures. auditAll() starts the app, brings it to a steady
 * state, then opens, settles, audits and pops one entry at a time. The app and its models are
 * shared by the whole run, so what one page changes would reach the next unless it is undone.
 */
#include "layout_pages.h"

#include "app_screen_factory.h"
#include "course_services.h"
#include "kadenzo_app.h"
#include "models/enums/button_action.h"
#include "models/play_along/play_along_presenter.h"
#include "models/provider/interop_model_binding.h"
#include "models/provider/model_registry.h"
#include "models/responses/tracking_response.h"
#include "models/state/appearance_model.h"
#include "models/state/audio_model.h"
#include "models/state/course_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/duration_model.h"
#include "models/state/language_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "models/state/tab_bar_model.h"
#include "models/state/volume_model.h"
#include "play_along_fixture.h"
#include "screens/account/account_signed_out_screen.h"
#include "screens/account/create_account_screen.h"
#include "screens/account/forgot_password_complete_screen.h"
#include "screens/account/forgot_password_screen.h"
#include "screens/account/languages_screen.h"
#include "screens/account/login_screen.h"
#include "screens/account/verify_account_screen.h"
#include "screens/account_settings/change_email_screen.h"
#include "screens/account_settings/change_password_screen.h"
#include "screens/account_settings/delete_account_screen.h"
#include "screens/account_settings/edit_account_complete_screen.h"
#include "screens/account_settings/profile_list_screen.h"
#include "screens/account_settings/settings_screen.h"
#include "screens/classroom/classroom_screen.h"
#include "screens/connection/bluetooth_connection_screen.h"
#include "screens/connection/device_list_screen.h"
#include "screens/connection/volantix_2_battery_screen.h"
#include "screens/connection/volantix_2_config_screen.h"
#include "screens/connection/volantix_2_foot_screen.h"
#include "screens/connection/volantix_2_haptics_screen.h"
#include "screens/courses/cache_screen.h"
#include "screens/courses/chapter_info_screen.h"
#include "screens/courses/chapter_popover_widget.h"
#include "screens/courses/chapter_statistics_screen.h"
#include "screens/courses/course_detail_screen.h"
#include "screens/courses/highway_summary_screen.h"
#include "screens/courses/practice_screen.h"
#include "screens/dialogs/review_dialog.h"
#include "screens/dialogs/survey_dialog.h"
#include "screens/drum_kit/drum_kit_settings_screen.h"
#include "screens/drum_kit/handedness_screen.h"
#include "screens/drum_kit/twist_gesture_screen.h"
#include "screens/main_layout.h"
#include "screens/onboarding/avoid_hitting_screen.h"
#include "screens/onboarding/calibrate_sensors_screen.h"
#include "screens/onboarding/connect_device_screen.h"
#include "screens/onboarding/drum_kit_explanation_screen.h"
#include "screens/onboarding/ekit/electronic_kit_cable1_screen.h"
#include "screens/onboarding/ekit/electronic_kit_cable2_screen.h"
#include "screens/onboarding/ekit/electronic_kit_cable3_screen.h"
#include "screens/onboarding/ekit/electronic_kit_compatible_screen.h"
#include "screens/onboarding/ekit/electronic_kit_connected_screen.h"
#include "screens/onboarding/ekit/electronic_kit_pairing_screen.h"
#include "screens/onboarding/excessive_movement_screen.h"
#include "screens/onboarding/explore_courses_screen.h"
#include "screens/onboarding/finger_drumming_screen.h"
#include "screens/onboarding/headphones_screen.h"
#include "screens/onboarding/how_to_finger_drum_screen.h"
#include "screens/onboarding/how_to_play_screen.h"
#include "screens/onboarding/intro_screen.h"
#include "screens/onboarding/tutorial_create_account_screen.h"
#include "screens/play_along/play_along_screen.h"
#include "screens/profile/community_update_screen3.h"
#include "screens/profile/community_update_screen4.h"
#include "screens/profile/edit_profile_screen.h"
#include "screens/profile/location_edit_screen.h"
#include "screens/settings/appearance_screen.h"
#include "screens/settings/audio_settings_screen.h"
#include "screens/settings/audio_settings_screen3.h"
#include "screens/settings/volume_settings_screen.h"
#include "screens/social/follow_list_screen.h"
#include "screens/social/notifications_screen.h"
#include "screens/social/profile_achievement_screen.h"
#include "screens/tab_bar/tab_bar_widget.h"
#include "screens/user_profile/profile_screen.h"
#include "services/api/courses_api_service.h"
#include "services/clock/clock.h"
#include "services/kadenzo_interop.h"
#include "services/shell/dialog_services.h"
#include "services/storage/preferences.h"
#include "utils/geometry/canvas_scale.h"
#include "widgets/buttons/image_button.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/connection/connection_button_widget.h"
#include "widgets/dialogs/delete_confirmation_dialog.h"
#include "widgets/dialogs/error_dialog.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/hardware/panel_fade_veil.h"
#include "widgets/highway/highway_bottom_widget.h"
#include "widgets/highway/play_along_score_overlay.h"
#include "widgets/highway/scoring_widget.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/play_along/clock_animation.h"
#include "widgets/play_along/scrubber/song_scrubber_widget.h"

#include "support/course_answers.h"
#include "support/manual_clock.h"
#include "support/test_screen_factory.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <ctime>
#include <functional>

namespace kadenzo::test
{
namespace
{

// Where a page opens: on the left pane (the tab shell's pages) or over the
// whole canvas (the first-run guide, the account sheets, the dialogs).
enum class Pane
{
    // Pushed on the main layout's left navigator, so the rest of the layout stays beside it and is
    // audited along with it.
    left,
    // Pushed on the app's own navigator.
    whole,
};

// One row of the table that auditAll() works through. `ready` and `leave` may stay empty:
// auditAll() then settles the animations without a further wait, or puts nothing back.
struct Page
{
    // Starts the page's fault lines, is what an allowance is compared with, and goes into the
    // screenshot's file name. Two rows with the same name would overwrite each other's picture, so
    // variants of a screen carry a suffix, as in "PlayAlongScreen.practice".
    QString name;
    Pane pane;
    // Builds the page, or shows it (a dialog) on `context` and returns null.
    std::function<QWidget*(ModelRegistry&, QWidget* context)> open;
    // What the page is to show before it is audited, once pushed.
    std::function<bool(QWidget* page)> ready = {};
    // Puts back what the page's opening changed, once it is popped.
    std::function<void(ModelRegistry&)> leave = {};
};

// What the pages of a session and of the sensor set are opened with.
struct PageFixtures
{
    // A loaded session of chapter 17 (course 3, basic part): a 30-second
    // song with sections at 0, 10 and 20 s.
    std::function<std::shared_ptr<PlayAlongSession>(PlayAlongMode mode)> session;
    // Reports `names` as the connected devices.
    std::function<void(const QStringList& names)> devices;
    // The started app's own screens.
    ScreenFactory* screens = nullptr;
    // The started app, whose services the course page works on.
    AppStart* start = nullptr;
};

// For screens that need nothing but the models. The screen is made when the row is opened, not
// when the table is built, so it sees the models as the earlier pages left them.
template <typename T> std::function<QWidget*(ModelRegistry&, QWidget*)> withModels()
{
    return [](ModelRegistry& models, QWidget*) { return new T(models); };
}

// The started app's account services, which the account pages reach.
const AccountServices& accountOf(const PageFixtures& fixtures)
{
    // Reaches through `fixtures.start`, which must be set by the time a page asks for its
    // services.
    return fixtures.start->screenServices().account;
}

// A page made on the models and the started app's account services.
template <typename T>
std::function<QWidget*(ModelRegistry&, QWidget*)> withAccount(const PageFixtures& fixtures)
{
    // Keeps a reference to the fixtures, not a copy: they must live until the last page has been
    // opened. auditAll() holds them in a local variable that outlasts its loop.
    return [&fixtures](ModelRegistry& models, QWidget*) { return new T(models, accountOf(fixtures)); };
}

// A page made on the models and the screens it opens.
template <typename T> std::function<QWidget*(ModelRegistry&, QWidget*)> withScreens(ScreenFactory& screens)
{
    // The factory is kept by reference as well; it belongs to the started app, which stays up for
    // the whole run.
    return [&screens](ModelRegistry& models, QWidget*) { return new T(models, screens); };
}

// A course of three chapters: the first passed, the second open, the third
// locked; a leaderboard of two players.
Course sampleCourse()
{
    // Agrees with sampleChapters(): the id 7 is the chapters' courseId, three chapters are
    // counted, and the 10 rods earned are the sum of theirs, 4 + 4 + 2.
    Course course;
    course.id = 7;
    course.title = QStringLiteral("Rock Foundations");
    course.description = QStringLiteral("Grooves for every drummer, one song at a time.");
    course.chapterCount = 3;
    course.earnedTensionRods = 10;
    return course;
}

QList<Chapter> sampleChapters()
{
    QList<Chapter> chapters;
    // Per chapter the rods earned in the basic and in the moderate part. The totals of 8, 2 and 0
    // give the page a chapter that is passed, one that is begun and one not yet played.
    const int rods[][2] = {{4, 4}, {2, 0}, {0, 0}};
    for (int i = 0; i < 3; ++i)
    {
        Chapter chapter;
        // The ids run from 71 to 73 and the levels from 1 to 3.
        chapter.id = 71 + i;
        chapter.courseId = 7;
        chapter.level = i + 1;
        chapter.title = QStringLiteral("Chapter %1").arg(i + 1);
        chapter.songTitle = QStringLiteral("Thunder Road Shuffle %1").arg(i + 1);
        chapter.artist = QStringLiteral("The Rim Shots");
        chapter.bpms = QStringLiteral("96");
        chapter.bpm = 96;
        chapter.timeSignatures = QStringLiteral("4/4");
        chapter.earnedBasicTensionRods = rods[i][0];
        chapter.earnedModerateTensionRods = rods[i][1];
        chapters.append(chapter);
    }
    return chapters;
}

QList<HighscoreEntryResponse> sampleLeaderboard()
{
    QList<HighscoreEntryResponse> entries;
    for (const char* name : {"ringo", "paul"})
    {
        HighscoreEntryResponse entry;
        entry.profile.username = QString::fromLatin1(name);
        entry.profile.name = QString::fromLatin1(name);
        entry.score = 812.5;
        // Read before the entry is appended, so the size is still 0 for the first player and 1 for
        // the second: the positions come out as 1 and 2, although both have the same score.
        entry.densePosition = int(entries.size()) + 1;
        entries.append(entry);
    }
    return entries;
}

// The course page with its chapters in the course model; with `chapter`,
// the level panel of that chapter open.
QWidget* coursePage(const PageFixtures& fixtures, ModelRegistry& models, std::optional<int> chapter)
{
    CourseModel* courses = models.get<CourseModel>();
    // The chapters go into the shared course model before the page is made, so that it finds them
    // there from the start.
    courses->updateChapters(sampleChapters());
    auto* page = new CourseDetailScreen(sampleCourse(), {}, std::nullopt, std::nullopt,
                                        courseDetailServices(*fixtures.start));
    if (chapter)
    {
        // The zero delay puts the call off until the event loop runs, which is after auditAll()
        // has pushed the page. The page is also the timer's context, so nothing is called if it is
        // deleted first. The index counts from 0: 1 opens the second chapter, 2 the locked third
        // one.
        QTimer::singleShot(0, page, [page, index = *chapter] { page->openChapter(index); });
    }
    return page;
}

// The course page's bubble fully shown over its chapter.
bool popoverShown(QWidget* page)
{
    // The cast gives null for a page of another type, and the answer is then false. The opacity
    // must be exactly 1.0: at 0.9 the bubble is still fading in, and the audit would judge a
    // passing state.
    auto* course = qobject_cast<CourseDetailScreen*>(page);
    return course && course->popoverVisible() && course->popoverOpacity() == 1.0;
}

// The process's CPU time so far, in milliseconds.
double processCpuMs()
{
    timespec now{};
    // This clock counts the processor time of all the process's threads, so work done beside the
    // UI thread uses up the budget of readyAfterWork() too.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    // Seconds times 1000 plus nanoseconds divided by a million: 2 s and 500000000 ns make 2500 ms.
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs the event loop until `ready` holds, while the process has spent less
// than 20 s of CPU time on it. What a page waits for is work: the session's
// transitions run on the wall clock, but each step of them draws the page,
// and at the largest canvas under the sanitizers one frame of the highway
// costs the best part of a second. The practice page's section strip takes
// six passes of the loop there: 5.0 s of CPU time in 5.1 s on two quiet
// cores, the same 5.7 s of CPU time in 12.7 s beside three busy loops on
// those cores: the wall clock measures the machine rather than the page. A
// wait that only sleeps ends after 60 s on the wall clock. Between passes
// the loop blocks until an event comes (the page's timers, a posted event,
// at the latest the 10 ms tick below) rather than spinning: a spinning
// loop counts towards the budget and takes a core from the tests beside it.
bool readyAfterWork(const std::function<bool()>& ready)
{
    constexpr double kCpuBudgetMs = 20000.0;
    constexpr qint64 kSleepingMs = 60000;
    const double start = processCpuMs();
    QElapsedTimer wall;
    wall.start();
    QTimer tick;
    // Nothing is connected to this timer. Its timeouts only wake the waiting loop, so that `ready`
    // and the two limits are looked at again even when the page itself sends no event.
    tick.start(10);
    // The condition is asked first, so a page that is already there costs no pass of the loop. The
    // limits are looked at only between passes: one long pass runs to its end and may overshoot
    // them.
    while (!ready())
    {
        // Either limit ends the wait: the CPU budget stops a page that keeps working without
        // getting ready, the wall clock one that merely sleeps and would hardly touch the budget.
        if (processCpuMs() - start > kCpuBudgetMs || wall.elapsed() > kSleepingMs)
        {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Qt does not carry out a deleteLater() from a plain processEvents() outside exec().
        // Sending these events by hand removes such objects, so that a condition that searches the
        // page's children does not find widgets already given up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// No animation on the session's clock under `page` runs towards its end.
bool clockAnimationsAtRest(QWidget* page)
{
    // Searches the whole tree below the page, not just its direct children. With no animation
    // there the list is empty, none_of holds and the page counts as at rest.
    const QList<ClockAnimation*> animations = page->findChildren<ClockAnimation*>();
    return std::none_of(animations.begin(), animations.end(),
                        [](const ClockAnimation* animation) { return animation->isAnimating(); });
}

// The screen of a session, on the highway or the sheet music.
std::function<QWidget*(ModelRegistry&, QWidget*)>
playAlongPage(const PageFixtures& fixtures, PlayAlongMode mode, bool sheetMusic, bool sectionStrip)
{
    // The mode and the two switches are copied into the function, since the arguments are gone by
    // the time the page is opened; the fixtures are kept by reference. A new session is made at
    // each opening.
    return [&fixtures, mode, sheetMusic, sectionStrip](ModelRegistry& m, QWidget*) -> QWidget*
    {
        // Set in either case and before the screen is made, so that it starts in the wanted view.
        // The model is shared with the pages that follow, which is why the sheet music rows name
        // `noSheetMusic` as their `leave`.
        m.get<CourseModel>()->setSheetMusicEnabledInMemory(sheetMusic);
        // A session's song scrubber and live score, as the app's screens make them.
        PlayAlongScreen::Dependencies dependencies;
        dependencies.scrubber = [](const SessionModels& session, QWidget* parent) -> QWidget*
        { return new SongScrubberWidget(session, parent); };
        dependencies.scoring = [](const SessionModels& session, QWidget* parent) -> QWidget*
        { return new ScoringWidget(session, parent); };
        // The dependencies are moved into the screen and must not be used after this line.
        auto* screen = new PlayAlongScreen(fixtures.session(mode), std::move(dependencies));
        // Only the practice rows of the session ask for this; the two performance rows leave the
        // song alone.
        if (sectionStrip)
        {
            // Whenever the song runs, paused and the strip of sections that
            // picks the loop opened, as the learner does.
            const SessionModels& models = screen->session();
            // Shared by the signal handler and the step it queues, each of which holds a copy of
            // the pointer. It is true while a step is waiting, so a burst of change signals queues
            // one step instead of one per signal.
            auto pending = std::make_shared<bool>(false);
            QObject::connect(models.playback, &StateModel::changed, screen,
                             [screen, models, pending]
                             {
                                 // Leaves early when a step is already queued or the song is not
                                 // running, so the changes caused by pausing do not queue another
                                 // one.
                                 if (*pending || !isRunning(models.playback->state()))
                                 {
                                     return;
                                 }
                                 *pending = true;
                                 // The pause waits for the next pass of the event loop: pressed
                                 // from inside the model's own `changed` signal, it would change
                                 // the model again while its listeners are still being told. With
                                 // the screen as context the step is dropped if the screen goes
                                 // away first.
                                 QTimer::singleShot(0, screen,
                                                    [models, pending]
                                                    {
                                                        *pending = false;
                                                        // Asked again, because the song may have stopped
                                                        // between the signal and this step; the press is a
                                                        // toggle and would then start it.
                                                        if (isRunning(models.playback->state()))
                                                        {
                                                            models.playback->togglePressed(models.duration,
                                                                                           models.playAlong);
                                                        }
                                                        // Pressed only while the strip is closed. The song
                                                        // may run and be paused more than once, and an open
                                                        // strip should not get a second press.
                                                        if (!models.playback->isSectionPanelOpen())
                                                        {
                                                            models.playback->loopPressed();
                                                        }
                                                    });
                             });
        }
        return screen;
    };
}

bool playAlongShown(QWidget* page)
{
    // False for a page of another type. Two things must have ended: the screen's own slide and the
    // animations on the session's clock, either of which would leave widgets between two places.
    auto* screen = qobject_cast<PlayAlongScreen*>(page);
    return screen && !screen->isSliding() && clockAnimationsAtRest(page);
}

bool sectionStripShown(QWidget* page)
{
    // Asks for the open strip on top of what playAlongShown() asks for: the model says at once
    // that the panel is open, while its widgets may still be moving.
    auto* screen = qobject_cast<PlayAlongScreen*>(page);
    return screen && screen->session().playback->isSectionPanelOpen() && playAlongShown(page);
}

// The device list with the second-generation set connected: its hub.
std::function<QWidget*(ModelRegistry&, QWidget*)> sensorSetPage(const PageFixtures& fixtures,
                                                                std::function<QWidget*(ModelRegistry&)> make)
{
    return [&fixtures, make](ModelRegistry& m, QWidget*)
    {
        // The devices are reported before the page is built, so the page is made with the set
        // already connected. The report stays in force after the page, which is why these rows end
        // with `noDevices`.
        fixtures.devices({QStringLiteral("VX2:AB12")});
        return make(m);
    };
}

// Builds the table; no screen is made yet. The functions in it hold references to `fixtures`,
// which must outlive the returned list. The order is the order of opening, and the screens and
// models are the same for all the rows.
QList<Page> pages(const PageFixtures& fixtures)
{
    Clock& clock = systemClock();
    // Read at once, unlike the session and the devices, which are asked for only when a page
    // opens: `fixtures.screens` must be set before this function is called.
    ScreenFactory& screens = *fixtures.screens;
    // Reports an empty list, which takes back the set that sensorSetPage() connected, so that the
    // following pages open without it.
    const auto noDevices = [&fixtures](ModelRegistry&) { fixtures.devices({}); };
    // Takes back the switch that playAlongPage() sets for the sheet music, as later rows read the
    // same course model.
    const auto noSheetMusic = [](ModelRegistry& m)
    { m.get<CourseModel>()->setSheetMusicEnabledInMemory(false); };
    return {
        // The tab shell's pages.
        {QStringLiteral("SettingsScreen"), Pane::left,
         [&screens, &fixtures](ModelRegistry& m, QWidget*) {
             return new SettingsScreen(m, screens, fixtures.start->screenServices().settings,
                                       accountOf(fixtures));
         }},
        {QStringLiteral("AppearanceScreen"), Pane::left,
         [](ModelRegistry& m, QWidget*) { return new AppearanceScreen(*m.get<AppearanceModel>()); }},
        {QStringLiteral("VolumeSettingsScreen"), Pane::left,
         [](ModelRegistry& m, QWidget*) { return new VolumeSettingsScreen(*m.get<VolumeModel>()); }},
        {QStringLiteral("AudioSettingsScreen"), Pane::left,
         [](ModelRegistry& m, QWidget*) {
             return new AudioSettingsScreen(*m.get<AudioModel>(), *m.get<VolumeModel>(),
                                            *m.get<SensorsModel>());
         }},
        {QStringLiteral("LanguagesScreen"), Pane::left,
         [&fixtures](ModelRegistry& m, QWidget*)
         { return new LanguagesScreen(*m.get<LanguageModel>(), accountOf(fixtures)); }},
        {QStringLiteral("CacheScreen"), Pane::left, withModels<CacheScreen>()},
        {QStringLiteral("DeviceListScreen"), Pane::left, withScreens<DeviceListScreen>(screens)},
        {QStringLiteral("BluetoothConnectionScreen"), Pane::left,
         withScreens<BluetoothConnectionScreen>(screens)},
        {QStringLiteral("DrumKitSettingsScreen"), Pane::left,
         [&clock](ModelRegistry& m, QWidget*) { return new DrumKitSettingsScreen(m, clock); }},
        {QStringLiteral("HandednessScreen"), Pane::left,
         [&clock](ModelRegistry& m, QWidget*) { return new HandednessScreen(m, clock); }},
        {QStringLiteral("TwistGestureScreen"), Pane::left,
         [&clock](ModelRegistry& m, QWidget*) { return new TwistGestureScreen(m, clock); }},
        {QStringLiteral("EditProfileScreen"), Pane::left,
         [&fixtures](ModelRegistry&, QWidget*) { return new EditProfileScreen(accountOf(fixtures)); }},
        {QStringLiteral("LocationEditScreen"), Pane::left,
         [&fixtures](ModelRegistry&, QWidget*) { return new LocationEditScreen(accountOf(fixtures)); }},
        // The account sheets.
        {QStringLiteral("LoginScreen"), Pane::whole,
         [&fixtures](ModelRegistry&, QWidget*) { return new LoginScreen(accountOf(fixtures)); }},
        {QStringLiteral("CreateAccountScreen"), Pane::whole,
         [&fixtures](ModelRegistry&, QWidget*) { return new CreateAccountScreen(accountOf(fixtures)); }},
        {QStringLiteral("ForgotPasswordScreen"), Pane::whole,
         [&fixtures](ModelRegistry&, QWidget*)
         { return new ForgotPasswordScreen(accountOf(fixtures), QStringLiteral("drummer@example.com")); }},
        {QStringLiteral("VerifyAccountScreen"), Pane::whole,
         [&fixtures](ModelRegistry&, QWidget*)
         { return new VerifyAccountScreen(accountOf(fixtures), QStringLiteral("drummer@example.com")); }},
        // The first-run guide.
        {QStringLiteral("IntroScreen"), Pane::whole, withScreens<IntroScreen>(screens)},
        {QStringLiteral("ConnectDeviceScreen"), Pane::whole, withScreens<ConnectDeviceScreen>(screens)},
        {QStringLiteral("HeadphonesScreen"), Pane::whole, withScreens<HeadphonesScreen>(screens)},
        {QStringLiteral("FingerDrummingScreen"), Pane::whole, withScreens<FingerDrummingScreen>(screens)},
        {QStringLiteral("HowToFingerDrumScreen"), Pane::whole, withScreens<HowToFingerDrumScreen>(screens)},
        {QStringLiteral("ExploreCoursesScreen"), Pane::whole,
         [](ModelRegistry& m, QWidget*) { return new ExploreCoursesScreen(m, false); }},
        {QStringLiteral("ExploreCoursesScreen.whatsNext"), Pane::whole,
         [](ModelRegistry& m, QWidget*) { return new ExploreCoursesScreen(m, true); }},
        {QStringLiteral("HowToPlayScreen"), Pane::whole, withScreens<HowToPlayScreen>(screens)},
        {QStringLiteral("AvoidHittingScreen"), Pane::whole, withScreens<AvoidHittingScreen>(screens)},
        {QStringLiteral("ExcessiveMovementScreen"), Pane::whole, withModels<ExcessiveMovementScreen>()},
        {QStringLiteral("CalibrateSensorsScreen"), Pane::whole, withScreens<CalibrateSensorsScreen>(screens)},
        {QStringLiteral("TutorialCreateAccountScreen"), Pane::whole,
         [](ModelRegistry& models, QWidget*) -> QWidget*
         {
             // Shown, never tapped: its sign-up page is not needed.
             static TestScreenFactory screens;
             // The factory is static because the page is given a reference to it and stays open
             // after this function has returned.
             return new TutorialCreateAccountScreen(models, screens);
         }},
        {QStringLiteral("DrumKitExplanationScreen"), Pane::whole,
         [&clock](ModelRegistry& m, QWidget*) { return new DrumKitExplanationScreen(m, clock, true); }},
        {QStringLiteral("ElectronicKitCable1Screen"), Pane::whole,
         withScreens<ElectronicKitCable1Screen>(screens)},
        {QStringLiteral("ElectronicKitCable2Screen"), Pane::whole,
         withScreens<ElectronicKitCable2Screen>(screens)},
        {QStringLiteral("ElectronicKitCable3Screen"), Pane::whole,
         withScreens<ElectronicKitCable3Screen>(screens)},
        {QStringLiteral("ElectronicKitCompatibleScreen"), Pane::whole,
         withScreens<ElectronicKitCompatibleScreen>(screens)},
        {QStringLiteral("ElectronicKitPairingScreen"), Pane::whole,
         withScreens<ElectronicKitPairingScreen>(screens)},
        // Reached from the settings, the You tab and the courses.
        {QStringLiteral("ChangeEmailScreen"), Pane::left, withAccount<ChangeEmailScreen>(fixtures)},
        {QStringLiteral("ChangePasswordScreen"), Pane::left, withAccount<ChangePasswordScreen>(fixtures)},
        {QStringLiteral("DeleteAccountScreen"), Pane::left, withAccount<DeleteAccountScreen>(fixtures)},
        {QStringLiteral("EditAccountCompleteScreen"), Pane::left,
         [&fixtures](ModelRegistry& m, QWidget*)
         { return new EditAccountCompleteScreen(m, accountOf(fixtures), EditProfileType::changeEmail); }},
        {QStringLiteral("ProfileListScreen"), Pane::left,
         [&screens](ModelRegistry& m, QWidget*)
         { return new ProfileListScreen(m, screens, ProfileListType::blockedUsers); }},
        // Another player's profile, as a leaderboard opens it.
        {QStringLiteral("ProfileScreen"), Pane::left,
         [&clock, &screens, &fixtures](ModelRegistry& m, QWidget*)
         {
             // Shows the first player of the sample leaderboard, "ringo". The list is a temporary
             // that lives to the end of this statement, long enough for the user to be made from
             // the profile in it.
             return new ProfileScreen(m, screens, fixtures.start->screenServices().classroom,
                                      ProfileUser::from(sampleLeaderboard().at(0).profile), clock);
         }},
        {QStringLiteral("FollowListScreen"), Pane::left,
         [&screens](ModelRegistry& m, QWidget*)
         { return new FollowListScreen(m, screens, std::nullopt, true); }},
        {QStringLiteral("NotificationsScreen"), Pane::left,
         [&screens](ModelRegistry& m, QWidget*)
         { return new NotificationsScreen(m, screens, NotificationsScreen::Services{}); }},
        {QStringLiteral("ProfileAchievementScreen"), Pane::left,
         [](ModelRegistry& m, QWidget*)
         {
             auto user = std::make_shared<ProfileUser>();
             user->id = QStringLiteral("u1");
             user->username = QStringLiteral("ringo");
             // Marks the user as the one signed in, so the page is audited as one's own
             // achievements and not as another player's.
             user->me = true;
             return new ProfileAchievementScreen(user, m.get<CourseModel>());
         }},
        {QStringLiteral("ClassroomScreen"), Pane::left,
         [&screens, &fixtures](ModelRegistry& m, QWidget*)
         { return new ClassroomScreen(m, screens, fixtures.start->screenServices().classroom); }},
        {QStringLiteral("AudioSettingsScreen3"), Pane::left,
         [](ModelRegistry& m, QWidget*)
         { return new AudioSettingsScreen3(EKitPreference::audioCable, *m.get<VolumeModel>()); }},
        {QStringLiteral("CourseDetailScreen"), Pane::left,
         [&fixtures](ModelRegistry& m, QWidget*) { return coursePage(fixtures, m, std::nullopt); }},
        {QStringLiteral("CourseDetailScreen.levelPanel"), Pane::left,
         [&fixtures](ModelRegistry& m, QWidget*) { return coursePage(fixtures, m, 1); }, popoverShown},
        {QStringLiteral("CourseDetailScreen.lockedLevels"), Pane::left,
         [&fixtures](ModelRegistry& m, QWidget*) { return coursePage(fixtures, m, 2); }, popoverShown},
        {QStringLiteral("ChapterInfoScreen"), Pane::left,
         [](ModelRegistry&, QWidget* context)
         {
             // Takes the first sample chapter, with four rods earned in both parts, and index 0 to
             // match. `context` is the page that was on top before this one.
             return new ChapterInfoScreen(sampleChapters().at(0), 0, context, {},
                                          glossaryServices(standInDialogServices()));
         }},
        {QStringLiteral("ChapterStatisticsScreen"), Pane::left,
         [&clock, &screens](ModelRegistry&, QWidget*)
         { return new ChapterStatisticsScreen({}, sampleLeaderboard(), {}, clock, &screens); }},
        {QStringLiteral("PlayAlongSummaryScreen"), Pane::whole,
         [](ModelRegistry&, QWidget*)
         {
             // The figures belong together as after one played chapter: the grade, the timing
             // ratio and the score of the latest attempt are all 0.72, and the chapter is the
             // second sample one.
             NoteHighwaySummary summary;
             summary.grade = 0.72;
             summary.course = sampleCourse();
             summary.chapter = sampleChapters().at(1);
             summary.difficulty.difficulty = QStringLiteral("Moderate");
             summary.timing.ratio = 0.72;
             summary.timing.noteCount = 412;
             ChapterProgressResponse earlier;
             earlier.score = 0.42;
             earlier.timingAccuracy = 0.5;
             earlier.timestamp = 1709640000;
             // Starts as a copy of the earlier attempt, so the timing accuracy stays 0.5; only the
             // score and the time differ. The added 86400 seconds are one day, which keeps the two
             // attempts apart in the history, and the list names the older one first.
             ChapterProgressResponse latest = earlier;
             latest.score = 0.72;
             latest.timestamp += 86400;
             return new PlayAlongSummaryScreen(summary, QList<ChapterProgressResponse>{earlier, latest},
                                               PlayAlongSummaryScreen::Dependencies{});
         }},
        {QStringLiteral("SignUpModalScreen"), Pane::whole,
         [&fixtures](ModelRegistry&, QWidget*) { return new SignUpModalScreen(accountOf(fixtures)); }},
        {QStringLiteral("ForgotPasswordCompleteScreen"), Pane::whole,
         [](ModelRegistry&, QWidget*) { return new ForgotPasswordCompleteScreen(); }},
        {QStringLiteral("CreateAccountVerifyScreen"), Pane::whole,
         [&fixtures](ModelRegistry&, QWidget*)
         { return new CreateAccountVerifyScreen(accountOf(fixtures), QStringLiteral("vid-1")); }},
        {QStringLiteral("CommunityUpdateScreen3"), Pane::whole,
         [&fixtures](ModelRegistry&, QWidget* context)
         { return new CommunityUpdateScreen3(accountOf(fixtures), context); }},
        {QStringLiteral("CommunityUpdateScreen4"), Pane::whole,
         [&fixtures](ModelRegistry&, QWidget* context)
         { return new CommunityUpdateScreen4(accountOf(fixtures), context); }},
        {QStringLiteral("CalibrateSensorsScreen1"), Pane::whole,
         withScreens<CalibrateSensorsScreen1>(screens)},
        {QStringLiteral("ElectronicKitConnectedScreen"), Pane::whole,
         withScreens<ElectronicKitConnectedScreen>(screens)},
        // A session: the highway, the sheet music, practice with the
        // section strip open, and the practice screen before it.
        {QStringLiteral("PlayAlongScreen"), Pane::whole,
         playAlongPage(fixtures, PlayAlongMode::performance, false, false), playAlongShown},
        {QStringLiteral("PlayAlongScreen.sheetMusic"), Pane::whole,
         playAlongPage(fixtures, PlayAlongMode::performance, true, false), playAlongShown, noSheetMusic},
        {QStringLiteral("PlayAlongScreen.practice"), Pane::whole,
         playAlongPage(fixtures, PlayAlongMode::practice, false, true), sectionStripShown},
        {QStringLiteral("PlayAlongScreen.practiceSheetMusic"), Pane::whole,
         playAlongPage(fixtures, PlayAlongMode::practice, true, true), sectionStripShown, noSheetMusic},
        {QStringLiteral("PracticeScreen"), Pane::left,
         [&fixtures](ModelRegistry&, QWidget*)
         {
             // The session is one of chapter 17, whose loops auditAll() has fetched beforehand.
             // Until the page has them, loops() holds no value and the `ready` below keeps
             // waiting; an audit made earlier would see the page without its list.
             return new PracticeScreen(fixtures.session(PlayAlongMode::practice),
                                       PracticeMode::guidedPractice, GuidedPracticeOptions{},
                                       PracticeScreen::Dependencies{});
         },
         [](QWidget* page) { return static_cast<PracticeScreen*>(page)->loops().has_value(); }},
        {QStringLiteral("PracticeScreen.freePractice"), Pane::left,
         [&fixtures](ModelRegistry&, QWidget*)
         {
             // The same session and the same wait as in the row above, with the other practice
             // mode.
             return new PracticeScreen(fixtures.session(PlayAlongMode::practice), PracticeMode::freePractice,
                                       GuidedPracticeOptions{}, PracticeScreen::Dependencies{});
         },
         [](QWidget* page) { return static_cast<PracticeScreen*>(page)->loops().has_value(); }},
        // The second-generation sensor set: its hub in the device list and
        // the pages the hub opens.
        {QStringLiteral("DeviceListScreen.sensorSet"), Pane::left,
         sensorSetPage(fixtures, [&screens](ModelRegistry& m) { return new DeviceListScreen(m, screens); }),
         [](QWidget* page)
         {
             // The hub is a child that the device list makes for the connected set. Until it
             // exists the search gives null and the page is not ready; after that its loading must
             // be over and its controls visible.
             auto* hub = page->findChild<Volantix2ConfigScreen*>();
             return hub && !hub->isLoading() && hub->controlsVisible();
         },
         noDevices},
        {QStringLiteral("Volantix2BatteryScreen"), Pane::left,
         sensorSetPage(fixtures, [](ModelRegistry& m) { return new Volantix2BatteryScreen(m); }),
         [](QWidget* page) { return static_cast<Volantix2BatteryScreen*>(page)->controlsShown(); },
         noDevices},
        {QStringLiteral("Volantix2HapticsScreen"), Pane::left,
         sensorSetPage(fixtures, [](ModelRegistry& m) { return new Volantix2HapticsScreen(m); }),
         [](QWidget* page) { return static_cast<Volantix2HapticsScreen*>(page)->panelShown(); }, noDevices},
        {QStringLiteral("Volantix2FootScreen"), Pane::left,
         sensorSetPage(fixtures, [](ModelRegistry& m) { return new Volantix2FootScreen(m); }),
         [](QWidget* page)
         {
             // The cast is unchecked and holds because `ready` is given the very page this row's
             // function built.
             auto* foot = static_cast<Volantix2FootScreen*>(page);
             // Being shown is not enough: the panel fades in, and only at an opacity of exactly
             // 1.0 has it come to its final look.
             return foot->panelShown() && foot->panelFade().opacity() == 1.0;
         },
         noDevices},
        // Dialogs.
        {QStringLiteral("ErrorDialog"), Pane::whole,
         [](ModelRegistry&, QWidget* context)
         {
             ErrorDialog::Fields fields;
             fields.message = QStringLiteral("Something went wrong. Please try again later.");
             // The dialog puts itself up over `context`. The null returned next tells auditAll()
             // that there is nothing to push and no `ready` to wait for; it settles, audits and
             // then pops whatever route the dialog added.
             ErrorDialog::show(context, fields);
             return nullptr;
         }},
        {QStringLiteral("DeleteConfirmationDialog"), Pane::whole,
         [](ModelRegistry&, QWidget* context)
         {
             // The callback is empty, as the dialog is only looked at: the test presses none of
             // its buttons.
             DeleteConfirmationDialog::show(context, [] {});
             return nullptr;
         }},
        {QStringLiteral("ReviewDialog"), Pane::whole,
         [&fixtures](ModelRegistry&, QWidget* context)
         {
             // These are the app's dialog services with the clock that the constructor put in, so
             // a delay that runs on it advances only when the test moves it.
             ReviewDialog::show(context, fixtures.start->screenServices().dialogs);
             return nullptr;
         }},
    };
}

// What the pages cut on purpose.
QList<LayoutAllowance> allowances()
{
    // The fields stand in the order of LayoutAllowance: page, widget, check, reason. One entry
    // lets off a cut text, the others a widget reaching outside its parent. No overlap and no
    // control on the edge is excused here, so those faults show up wherever they occur.
    return {
        {QStringLiteral("CacheScreen"), QStringLiteral("cacheSize"), QStringLiteral("text"),
         QStringLiteral("the storage row shows its value on one line, cut with an ellipsis when too long")},
        {QStringLiteral("PlayAlongSummaryScreen"), QStringLiteral("summaryPanelBody"),
         QStringLiteral("outside"),
         QStringLiteral("a folded panel keeps its content at no height; a tap unfolds it")},
        {QStringLiteral("PlayAlongSummaryScreen"), QStringLiteral("summaryTimingGraph"),
         QStringLiteral("outside"), QStringLiteral("the timing graph of a folded panel")},
        {QStringLiteral("SignUpModalScreen"), QStringLiteral("SignedOutCarouselWidget"),
         QStringLiteral("outside"),
         QStringLiteral("the carousel's strip of pages, one page shown at a time")},
        {QString(), QStringLiteral("levelPages"), QStringLiteral("outside"),
         QStringLiteral("the level pager holds its three pages side by side and shows one")},
        {QString(), QStringLiteral("levelReward"), QStringLiteral("outside"),
         QStringLiteral("the reward is drawn scaled from a copy kept out of sight")},
        {QString(), QStringLiteral("kadenzoToast"), QStringLiteral("outside"),
         QStringLiteral("a toast slides in from above the window's top edge")},
        {QString(), QStringLiteral("songScrubberTitleArea"), QStringLiteral("outside"),
         QStringLiteral("the section title slides out of sight below its row while the song is paused")},
        {QString(), QStringLiteral("playbackControls"), QStringLiteral("outside"),
         QStringLiteral("the transport row's box folds to 1 high while the song plays")},
        {QString(), QStringLiteral("kitBox"), QStringLiteral("outside"),
         QStringLiteral(
             "the session's kit view (209 high) draws its kit in its top 158; the box cuts the empty "
             "band below")},
        {QString(), QStringLiteral("sensorSetAnimation"), QStringLiteral("outside"),
         QStringLiteral("the set's animation stands above the drawing's frame and is cut to it; the haptics "
                        "page zooms it in")},
    };
}

// Faults this check found that are not mended yet; each one named, so that
// nothing else slips in meanwhile. Remove an entry with its mend.
QList<LayoutAllowance> openFaults()
{
    // Kept apart from the intended cuts, though auditAll() hands both lists to the audit as one.
    // The figures in a reason tell the size of the fault: a button of 381 in an area of 371
    // reaches 10 pixels out.
    return {
        {QString(), QStringLiteral("drumKitPresetsTitle"), QStringLiteral("text"),
         QStringLiteral("es, pt, ja: the kit grid's header is one line high, the title needs two")},
        {QString(), QStringLiteral("ConnectionButtonWidget"), QStringLiteral("outside"),
         QStringLiteral("the widened connection button (381) is wider than the free-play area beside the "
                        "375 pane at the smallest canvas (371)")},
    };
}

} // namespace

// Finds the narrowest canvas by trying out window sizes over a range of pixel ratios, since
// rounding up and the canvas scale together leave no single ratio that is plainly the worst. The
// search is repeated at each call; its result depends on nothing but the constants here and
// computeCanvasScale().
QSize smallestCanvas()
{
    // Qt keeps the window at least 831 × 846 physical pixels: ceil(831 / r)
    // × ceil(846 / r) logical ones at the ratio r.
    QSize smallest(1 << 20, 1 << 20);
    // Steps of 0.0005 from 1.0 to 1.0 + 4000 × 0.0005 = 3.0. The ratio is worked out from a whole
    // step number instead of being added up, so rounding errors do not pile up over 4001 steps.
    for (int step = 0; step <= 4000; ++step)
    {
        const double ratio = 1.0 + step * 0.0005;
        // At ratio 1.5 this gives 554 × 564, at ratio 2 it gives 416 × 423, the width rounded up
        // from 415.5.
        const QSizeF window(std::ceil(831 / ratio), std::ceil(846 / ratio));
        const QSize canvas = computeCanvasScale(window, ratio).canvas.toSize();
        // The width decides and the height only breaks a tie, so 400 × 700 would win over 410 ×
        // 500 in spite of its larger area. The start value of 1048576 each way is beaten by the
        // first canvas tried.
        if (canvas.width() < smallest.width() ||
            (canvas.width() == smallest.width() && canvas.height() < smallest.height()))
        {
            smallest = canvas;
        }
    }
    return smallest;
}

QSize largestCanvas()
{
    // A fixed size, unlike the smallest one, which is searched for.
    return {3840, 2160};
}

// Prepares the server, the clock and the hooks, but does not start the app: auditAll() does that,
// with the canvas it is given. `language` is a code such as "de"; it chooses the locale and
// appears in the fault lines.
LayoutPagesTest::LayoutPagesTest(const char* language) : m_language(QString::fromLatin1(language))
{
    // The connection button's fold and the dialogs' delays run on this
    // clock, which stands still unless the test moves it; it outlives the
    // started app.
    static ManualClock clock;
    // The clock is made once per process, so a later test finds it at the time an earlier one left
    // it. The tests therefore move it forward by an amount and do not count on where it stands.
    m_dialogClock = &clock;
    // Kept for the destructor, as the variable belongs to the whole process and would otherwise
    // still point at this test's server in the next test.
    m_previousBaseUrl = qgetenv("KADENZO_API_BASE_URL");
    // Has to be done before the app is started, so that the app's requests go to the test server,
    // whose routes are set up below.
    qputenv("KADENZO_API_BASE_URL", m_server.Url().toString().toUtf8());
    appScreens = true;
    // Runs while the app is being started and reads the member at that moment, so the clock must
    // be set by then. The function holds `this` and is valid only as long as the fixture.
    beforeRun = [this](AppStart& start) { start.screenServices().dialogs.clock = m_dialogClock; };
    // Chapter 17's basic part with three loops, two of them done.
    const nlohmann::json loops = nlohmann::json::array({
        {{"id", 70}, {"note", 10}, {"velocity", 10}, {"completed", true}, {"skillTagIds", {1}}},
        {{"id", 71}, {"note", 10}, {"velocity", 20}, {"completed", true}, {"skillTagIds", {1, 2}}},
        {{"id", 72},
         {"note", 16},
         {"velocity", 10},
         {"completed", false},
         {"skillTagIds", nlohmann::json::array()}},
    });
    // The ids 3 and 17 are the same as in session() and in the two requests of auditAll();
    // changing them in one place would leave the practice screens without their loops.
    m_server.Route("/courses/3", TestHttpServer::Json(QByteArray::fromStdString(courseAnswer().dump())));
    m_server.Route("/courses/3/chapters/17",
                   TestHttpServer::Json(QByteArray::fromStdString(
                       chapterAnswer(loops, "Back Beat Boogie", "The Rim Shots").dump())));
    // Answers for the two tags that the loops above name: loop 70 has tag 1, loop 71 has tags 1
    // and 2, loop 72 has none, so the page is seen with one tag, with several and with no tag.
    m_server.Route("/skill-tags",
                   TestHttpServer::Json(QByteArray::fromStdString(
                       nlohmann::json::array({{{"id", 1}, {"type", "Groove"}, {"name", "Backbeat"}},
                                              {{"id", 2}, {"type", "Fill"}, {"name", "Tom run"}}})
                           .dump())));
}

LayoutPagesTest::~LayoutPagesTest()
{
    // Puts the variable back to the value read in the constructor.
    qputenv("KADENZO_API_BASE_URL", m_previousBaseUrl);
}

// Makes a session and fills it the way the app gets a song: through events posted to the bridge.
// The app must have been started, as the bridge and the preferences come from it. The caller gets
// a session with all its notes received.
std::shared_ptr<PlayAlongSession> LayoutPagesTest::session(PlayAlongMode mode)
{
    KadenzoInterop& bridge = app->interop();
    // Agrees with the chapter the test server answers with, and the difficulty below carries the
    // same chapter id, so the screens can match the session with the stored chapter.
    Chapter chapter;
    chapter.id = 17;
    chapter.courseId = 3;
    chapter.level = 1;
    chapter.bpm = 96.0;
    chapter.bpms = QStringLiteral("96");
    chapter.timeSignatures = QStringLiteral("4/4");
    chapter.songTitle = QStringLiteral("Back Beat Boogie");
    chapter.artist = QStringLiteral("The Rim Shots");
    Course course;
    course.id = 3;
    Difficulty difficulty;
    difficulty.id = 7;
    difficulty.chapterId = 17;
    difficulty.difficulty = QStringLiteral("Basic");
    std::shared_ptr<PlayAlongSession> made = PlayAlongSession::create(
        mode, bridge.sender(), &app->preferences(), nullptr, chapter, course, difficulty);
    // For the length of the stream the bridge knows only the play-along model. The duration and
    // playback models are joined at the end, once the song is complete and its length is set.
    setSongModels(bridge, made->playAlong.get(), nullptr, nullptr);
    // Verse, chorus and verse again (the section markers), with a few hits.
    postSongStream([this](const QVariantList& event) { EXPECT_TRUE(fake.post(event)); },
                   {{10, 0.0, 10.0, 10, 100},
                    {11, 10.0, 10.0, 16, 100},
                    {12, 20.0, 10.0, 10, 100},
                    {0, 2.5, 0.1, 38, 100},
                    {1, 3.0, 0.1, 36, 100},
                    {2, 3.5, 0.1, 38, 100},
                    {3, 4.0, 0.1, 36, 100}},
                   {{0.0, 4, 4}}, {{0.0, 96.0}});
    // The events are handled in the event loop, so the notes are not there when the posting
    // returns. A timeout is recorded as a failure, but the session is still returned and the run
    // goes on.
    EXPECT_TRUE(waitFor([&made] { return made->playAlong->allNotesReceived(); }));
    // The length of 30.0 is where the last section ends: it begins at 20.0 and lasts 10.0.
    made->duration->timeUpdated({0.0, 30.0, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
    // From here on the bridge's song events can reach all three models of the session.
    setSongModels(bridge, made->playAlong.get(), made->duration.get(), made->playback.get());
    return made;
}

// Returns the faults of the whole run, so an empty list means that the pages passed. Steps that go
// wrong on the way, such as a page that does not settle, are not in the list: they are recorded as
// test failures on the spot, and the run continues.
QStringList LayoutPagesTest::auditAll(QSize canvas)
{
    // Nothing below works without the started app. The reason for a failed start is returned as
    // the only fault, so the caller's check for an empty list fails and prints it.
    if (const testing::AssertionResult started = start(canvas); !started)
    {
        return {QString::fromStdString(started.message())};
    }
    const QString& language = m_language;
    // Done before the first page is opened, so that the pages are built with their texts in this
    // language.
    models().get<LanguageModel>()->updateLocale(QLocale(language));
    const QString suffix = QStringLiteral("@%1x%2.%3").arg(canvas.width()).arg(canvas.height()).arg(language);
    const LayoutAudit audit(allowances() + openFaults());
    QStringList faults;
    // The audit starts from the app's root widget, not from the opened page: each round also
    // covers what stands around the page, such as the other pane, and the edges are those of the
    // whole app.
    QWidget* root = app->app();
    const auto settleAndAudit = [&](const QString& name)
    {
        // A moving widget has a passing geometry that would be reported as cut, overlapping or
        // outside. If the animations do not end, the page is audited all the same, with the
        // failure recorded beside its faults.
        EXPECT_TRUE(settleAnimations(*root)) << name.toStdString();
        // The audit gets the bare name, because the allowances are written with it; the suffix is
        // added to the lines afterwards.
        QStringList found = audit.check(root, name);
        for (QString& line : found)
        {
            // Relies on the audit's line format, in which the page's name comes first: the suffix
            // goes in right behind it, before the colon.
            line.insert(name.size(), suffix);
        }
        // Every page at the smallest canvas, and any page with a fault, for a
        // person to look at.
        if (!found.isEmpty() || canvas == smallestCanvas())
        {
            // Creates the directory with its parents if need be; one that already exists is fine.
            QDir().mkpath(QString::fromUtf8(KADENZO_SCREENSHOT_DIR));
            // The suffix is part of the file name, so runs in other languages or at other sizes do
            // not overwrite the picture. It is taken from the canvas widget around the app's
            // content.
            app->canvas()->grab().save(QString::fromUtf8(KADENZO_SCREENSHOT_DIR) +
                                       QStringLiteral("/layout_") + name + suffix + QStringLiteral(".png"));
        }
        faults << found;
    };

    // The free-play area's connection button folds to its icon 10 s after the
    // start; a page audited while it folds would see its texts squeezed.
    const QList<ConnectionButtonWidget*> buttons = root->findChildren<ConnectionButtonWidget*>();
    // Without this check an empty list would let the loop below pass without having looked at a
    // single button.
    EXPECT_FALSE(buttons.isEmpty()) << "no connection button";
    // Moves the manual clock by 10000 ms, the 10 s after which the button folds, without waiting
    // for them. It must come after the start, as the button's delay has to be running already.
    m_dialogClock->advance(10000);
    for (ConnectionButtonWidget* button : buttons)
    {
        EXPECT_TRUE(button->isCollapsed()) << "the connection button did not fold";
    }
    EXPECT_TRUE(fake.post({QStringLiteral("setupComplete")}));
    // The event just posted is handled in the event loop; the wait makes sure the sender is ready
    // before pages that may send something are opened.
    EXPECT_TRUE(waitFor([this] { return app->interop().sender().isReady(); }));
    // Chapter 17 stored, for the practice screen's loops.
    await(app->courses().coursesApi().getCourse(3));
    // The chapter is asked for after its course, and the wait ends only with the answer. The
    // results are not used here; it is their storing that the practice rows count on.
    await(app->courses().coursesApi().getChapter(3, 17));
    EXPECT_TRUE(settleAnimations(*root));
    // Past the course page's first-run popovers.
    app->preferences().setBool(CourseDetailScreen::kShowedCourse, true);
    TabBarModel* tabs = models().get<TabBarModel>();
    // The four tabs are audited as they stand, without a page pushed on them, under the names tab0
    // to tab3.
    for (int tab = 0; tab < 4; ++tab)
    {
        tabs->changeSelectedTabBar(tab);
        settleAndAudit(QStringLiteral("tab%1").arg(tab));
    }
    // The pages of the left pane are then opened with the first tab selected, whichever one was
    // audited last.
    tabs->changeSelectedTabBar(0);
    // Home with the finger-drumming pads in place of the kit.
    DrumKitModel* kit = models().get<DrumKitModel>();
    // A setting of the shared kit model: it is taken back right after the audit, so that the pages
    // below are seen with the kit again.
    kit->toggleFingerDrummingWithValue(true);
    settleAndAudit(QStringLiteral("tab0.fingerDrumming"));
    kit->toggleFingerDrummingWithValue(false);

    // Must stay alive for the whole loop below, since the table's functions refer to it and do not
    // copy it.
    PageFixtures fixtures;
    fixtures.session = [this](PlayAlongMode mode) { return session(mode); };
    fixtures.devices = [this](const QStringList& names) { devices(names); };
    fixtures.screens = &app->screens();
    fixtures.start = app.get();
    // Looked up once and used for all rows; both navigators belong to the app that runs until the
    // end.
    Navigator* left = app->app()->mainLayout()->leftNavigator();
    Navigator* whole = app->app()->navigator();
    // The list is a temporary that the loop keeps alive until its last round, so a reference to a
    // row is valid throughout the body.
    for (const Page& page : pages(fixtures))
    {
        // A toast an earlier page left (a save that failed offline) closed
        // as a user would, so that it covers nothing of this page.
        for (KadenzoToastWidget* toast : root->findChildren<KadenzoToastWidget*>())
        {
            // The search also finds toasts that are hidden; a click makes sense only on one that
            // is showing.
            if (toast->isVisible())
            {
                QTest::mouseClick(toast->closeControl(), Qt::LeftButton);
            }
        }
        // Waits for a clicked toast to slide away, and for anything else still in motion, before
        // the next page comes up.
        EXPECT_TRUE(settleAnimations(*root)) << page.name.toStdString();
        Navigator* navigator = page.pane == Pane::left ? left : whole;
        // Counted before opening, because a dialog may add its route while it is being shown.
        const int routes = navigator->routeCount();
        // The page now on top serves as the context: dialogs are shown over it, and some screens
        // take it as an argument. Null means that the row has shown itself and is not to be
        // pushed.
        QWidget* built = page.open(models(), navigator->currentPage());
        if (built)
        {
            PushOptions options;
            // Without the slide the page stands in its final place at once, which saves a wait in
            // every round.
            options.animated = false;
            KadenzoNavigator::push(navigator, built, options);
            if (page.ready)
            {
                // Asked only after the push, as several pages get ready by timers, events and
                // fades that run while they are on screen. If the wait fails, the page's name is
                // recorded and it is audited as it is.
                EXPECT_TRUE(readyAfterWork([&] { return page.ready(built); })) << page.name.toStdString();
            }
        }
        settleAndAudit(page.name);
        // Goes back to the count from before the opening instead of popping once: this also
        // removes routes the page itself may have added, and does nothing if none was added.
        while (navigator->routeCount() > routes)
        {
            navigator->pop();
        }
        // The way back may be animated, so it has to finish before `leave` changes the models and
        // before the next page opens.
        EXPECT_TRUE(settleAnimations(*root)) << page.name.toStdString();
        if (page.leave)
        {
            // Only after the pop: turning off the sheet music or taking away the devices earlier
            // would rebuild the page while it is still open.
            page.leave(models());
        }
    }
    // The faults of all pages together, so that one run shows everything there is to mend instead
    // of stopping at the first page.
    return faults;
}

} // namespace kadenzo::test
