// The app module's entry point. It returns the scaled canvas at once and
// starts the app in it, one step after the other (see AppStart).
#include "app_start.h"
#include "screens/onboarding/onboarding_video_view.h"
#include "screens/settings/audio_output_banner.h"
#include "services/database/database_handler.h"
#include "services/storage/preferences.h"
#include "widgets/canvas/scaled_canvas.h"

#include "glintel/app_entry.h"
#include "glintel/engine.h"

#include <QApplication>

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
    // It goes while the application object is being destroyed, before that
    // is gone: the backend client's network thread stops while events can
    // still reach it.
    qAddPostRoutine(
        [] {
            delete QCoreApplication::instance()->findChild<AppStart*>(QString(), Qt::FindDirectChildrenOnly);
        });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, start, &AppStart::shutdown);
    // An engine that goes first takes its ports along: shut down while they exist.
    QObject::connect(engine, &QObject::destroyed, start, &AppStart::shutdown);
    // Says so while the library has no audio output, once the start has run.
    QObject::connect(start, &AppStart::started, start,
                     [start] { new AudioOutputBanner(start->models(), start); });
    ScaledCanvas* canvas = start->canvas();
    start->run();
    return canvas;
}
