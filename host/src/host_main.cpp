/*
 * Runs the whole program from start to exit. A start first tries to hand its deep link to an
 * instance that is already running and ends there if that works; otherwise it builds the update
 * checker and the window, listens for later hand-overs and enters the event loop. Each local
 * object is used by ones declared after it, so the declaration order also gives a valid order of
 * destruction.
 */
#include "host_main.h"

#include "command_line.h"
#include "glintel_window.h"
#include "single_instance.h"
#include "update_checker.h"

#include <QApplication>
#include <QLoggingCategory>

namespace kadenzo::host
{

const char* const kWindowClass = "GLINTEL_RUNNER_WIN32_WINDOW";
const char* const kWindowTitle = "Kadenzo";

QUrl ConfiguredApiBase()
{
    // A variable that is set but empty counts as unset, so the build setting applies.
    const QString setting = qEnvironmentVariable("KADENZO_API_BASE_URL");
    return QUrl(setting.isEmpty() ? QStringLiteral(KADENZO_API_BASE_URL) : setting);
}

QUrl ConfiguredStagingApiBase()
{
    const QString setting = qEnvironmentVariable("KADENZO_STAGING_API_BASE_URL");
    return QUrl(setting.isEmpty() ? QStringLiteral(KADENZO_STAGING_API_BASE_URL) : setting);
}

void ApplyLoggingDefaults()
{
    // Only the exact value 1 counts; "true" leaves debug messages off.
    const bool asked = qEnvironmentVariable("KADENZO_DEBUG_LOG") == QStringLiteral("1");
    QLoggingCategory::setFilterRules(asked ? QString() : QStringLiteral("*.debug=false"));
}

void ApplyApplicationAttributes()
{
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
}

bool StartMainWindow(GlintelWindow& window, UpdateChecker& updates)
{
    // Set before Create, so the window has its checker from the moment it is built.
    window.SetUpdateChecker(&updates);
    if (!window.Create(QLatin1String(kWindowTitle), QPoint(10, 10), QSize(831, 762)))
    {
        return false;
    }
    window.SetQuitOnClose(true);
    updates.Initialise();
    return true;
}

int RunKadenzo(int argc, char** argv)
{
    // Read before Qt takes its own options out of argv.
    const std::vector<std::string> arguments = GetCommandLineArguments(argc, argv);
    ApplyLoggingDefaults();
    ApplyApplicationAttributes();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QLatin1String(kWindowTitle));
    QApplication::setApplicationVersion(QStringLiteral(KADENZO_DISPLAY_VERSION));
    // Qt must not end the loop by itself when a window closes; StartMainWindow gives that decision
    // to the main window.
    QApplication::setQuitOnLastWindowClosed(false);

    const QString server =
        SingleInstance::ServerPath(QLatin1String(kWindowClass), QLatin1String(kWindowTitle));
    if (SingleInstance::HandOver(server, FindDeepLink(arguments)))
    {
        return 0;
    }

    glintel::Project project(QStringLiteral("data"));
    project.setEntryArguments(arguments);
    UpdateChecker updates(UpdateChecker::ConfiguredFeedUrl(), QStringLiteral(KADENZO_DISPLAY_VERSION));
    // Song downloads carry the token to either backend the app module talks to.
    GlintelWindow window(project, {ConfiguredApiBase(), ConfiguredStagingApiBase()});
    if (!StartMainWindow(window, updates))
    {
        return 1;
    }
    // Declared after the window, so it goes first and cannot signal a window that is gone. An
    // empty server path just makes Listen return false, and the program runs on.
    SingleInstance instance(server);
    QObject::connect(&instance, &SingleInstance::handOverReceived, &window, &GlintelWindow::ReceiveHandOver);
    instance.Listen();

    const int result = app.exec();
    // Reached only after a successful start, so it pairs with the Initialise in StartMainWindow.
    updates.Cleanup();
    return result;
}

} // namespace kadenzo::host
