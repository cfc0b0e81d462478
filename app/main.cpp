// The app module's entry point. It returns the scaled canvas at once and
// starts the app in it, one step after the other (see AppStart).
#include "app_hooks_install.h"
#include "app_start.h"
#include "screens/courses/chapter_level_widget.h"
#include "screens/courses/highway_summary_screen.h"
#include "screens/courses/practice_screen.h"
#include "screens/onboarding/onboarding_video_view.h"
#include "screens/play_along/play_along_screen.h"
#include "screens/settings/audio_output_banner.h"
#include "services/api/activity_api_service.h"
#include "services/database/database_handler.h"
#include "services/storage/preferences.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/highway/highway_bottom_widget.h"
#include "widgets/highway/play_along_score_overlay.h"
#include "widgets/highway/scoring_widget.h"
#include "widgets/play_along/scrubber/song_scrubber_widget.h"

#include "glintel/app_entry.h"
#include "glintel/engine.h"

#include <QApplication>

#include <stdexcept>

GLINTEL_APP_ENTRY QWidget* glintel_app_main(glintel::Engine* engine, int argc, const char* const* argv)
{
    // The start link comes from the deep-link plug-in; the arguments stay unread.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    if (engine == nullptr)
    {
        return nullptr;
    }
    using namespace kadenzo;
    AppStartEnvironment environment;
    environment.messenger = engine->appMessenger();
    environment.nativePorts = engine->nativePorts();
    environment.assetsPath = engine->assetsPath();
    environment.executable = QCoreApplication::applicationFilePath();
    environment.programVersion = QCoreApplication::applicationVersion();
    environment.databaseFolder = DatabaseHandler::defaultFolder();
    environment.preferencesPath = Preferences::defaultFilePath();
    environment.loadVideoEngine = &OnboardingVideoView::initializeEngine;

    // Lives for the process; at quit its services shut down in order.
    auto* start = new AppStart(std::move(environment), qApp);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, start, &AppStart::shutdown);
    // An engine that goes first takes its ports along: shut down while they exist.
    QObject::connect(engine, &QObject::destroyed, start, &AppStart::shutdown);
    // The session summary reaches the app's models and preferences.
    PlayAlongSummaryScreen::Dependencies summary;
    summary.models = &start->models();
    summary.preferences = &start->preferences();
    summary.screens = &start->screens();
    PlayAlongSummaryScreen::setDependencies(std::move(summary));
    // The screen of a loaded session, on the app's preferences and activity endpoints.
    PlayAlongScreen::Dependencies playAlong;
    playAlong.models = &start->models();
    playAlong.preferences = &start->preferences();
    playAlong.screens = &start->screens();
    playAlong.fetchProgress = [start](std::int64_t chapterId, int level)
    {
        if (ActivityApiService* activity = start->activityApi())
        {
            return activity->fetchChapterProgress(chapterId, level);
        }
        return QtFuture::makeExceptionalFuture<QList<ChapterProgressResponse>>(
            std::make_exception_ptr(std::runtime_error("no activity endpoints")));
    };
    PlayAlongScreen::setDependencies(std::move(playAlong));
    // The song scrubber above the session's controls.
    HighwayBottomWidget::setDefaultScrubber([](const SessionModels& session, QWidget* parent) -> QWidget*
                                            { return new SongScrubberWidget(session, parent); });
    // The live score panel inside the screen's score overlay.
    PlayAlongScoreOverlay::setScoringFactory([](const SessionModels& session, QWidget* parent) -> QWidget*
                                             { return new ScoringWidget(session, parent); });
    // The practice screen on the app's models and preferences, once the start has run.
    QObject::connect(start, &AppStart::started, start,
                     [start]
                     {
                         PracticeScreen::Dependencies practice;
                         practice.models = &start->models();
                         practice.preferences = &start->preferences();
                         practice.screens = &start->screens();
                         PracticeScreen::setDependencies(std::move(practice));
                         // The chapter level panels read the practice settings from the same place.
                         ChapterLevelWidget::Dependencies level;
                         level.preferences = &start->preferences();
                         level.screens = &start->screens();
                         ChapterLevelWidget::setDependencies(std::move(level));
                         // Says so while the library has no audio output.
                         new AudioOutputBanner(start->models(), start);
                     });
    // Every subsystem's hooks, before the start's steps call any.
    installAppHooks(*start);
    ScaledCanvas* canvas = start->canvas();
    start->run();
    return canvas;
}
