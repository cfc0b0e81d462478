#pragma once

#include "models/database/user.h"
#include "models/provider/provider_helper.h"
#include "screen_services.h"
#include "services/interop_environment.h"
#include "services/shell/shell_services.h"
#include "services/startup/package_info.h"
#include "services/storage/profile_credential_store.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace glintel
{
class BinaryMessenger;
class NativePorts;
} // namespace glintel

namespace kadenzo
{

class AnalyticsController;
class AppScrollBars;
class AssignmentDatabaseService;
class DrumKitApiService;
class DrumKitDatabaseService;
class FirmwareApiService;
class KadenzoInterop;
class BackendServices;
class SecurityApiService;
class CourseContent;
class CourseServices;
class DatabaseHandler;
class DrumKitDatabaseService;
class AppLaunchDialogs;
class KadenzoApp;
class KadenzoButtonHandler;
class LibraryDatabaseService;
class MenuHandler;
class ModelRegistry;
class Preferences;
class ScaledCanvas;
class ScreenFactory;
class WakeLock;
class WakeLockHandler;
class StartContext;

// Where the app starts from; tests point every folder at a temporary one.
struct AppStartEnvironment
{
    glintel::BinaryMessenger* messenger = nullptr;
    glintel::NativePorts* nativePorts = nullptr;
    QString assetsPath;
    // The program registered as the "kadenzo:" handler.
    QString executable;
    // The program's version ("1.8.3+390"); the package version ends before "+".
    QString programVersion;
    QString databaseFolder;
    QString preferencesPath;
    // Empty: the library beside the program.
    QString libraryPath;
    // The keychain every profile of the user shares (null: the system's);
    // the start keeps this profile's entries in it under the profile's id.
    std::unique_ptr<CredentialStore> credentials;
    StartupModelFactories factories;
    // What opens the screens (null: the app's own); it outlives the start.
    ScreenFactory* screens = nullptr;
    // What the shell and the course pages read of the courses (null: the
    // start's own); it outlives the start.
    CourseContent* courseContent = nullptr;
    // Loads the video player's engine before the first screen (empty: the
    // platform's default engine loads with the first player).
    std::function<void()> loadVideoEngine;
    // The shell's clock (null: the system's); it outlives the start.
    Clock* clock = nullptr;
};

// The app module's start-up, one step after the other: the URL scheme, the
// video player, the database, the package information and running
// version, the state models, and the root UI in the scaled canvas. The
// canvas exists from the start; a failed step puts the generic issue page in
// it instead (the program keeps running). At quit the services shut down in
// order: the bridge stops and the database finishes its queued writes.
// UI thread.
class AppStart : public QObject
{
    Q_OBJECT
public:
    explicit AppStart(AppStartEnvironment environment, QObject* parent = nullptr);
    ~AppStart() override;

    // The window's content; its owner is the caller.
    ScaledCanvas* canvas() const;
    ModelRegistry& models() { return *m_models; }
    // Where usage events go; it exists from construction on.
    AnalyticsController& analytics() { return *m_analytics; }
    Preferences& preferences() { return *m_preferences; }
    DatabaseHandler& database() { return *m_database; }
    // This profile's secrets (the sign-in tokens).
    CredentialStore& credentials() { return *m_credentials; }
    // The start's services; they exist from construction on.
    BackendServices& backend() { return *m_backend; }
    // The courses' and the play sessions' services; they exist from construction on.
    CourseServices& courses() { return *m_courses; }
    // The account calls of the sign-in screens and the language setting.
    SecurityApiService& security() { return *m_security; }
    DrumKitApiService& drumKitApi() { return *m_drumKitApi; }
    // The courses' content the screens read: the environment's, else the start's own.
    CourseContent& courseContent() { return *m_courseContent; }
    // What the shell's root reaches beyond the models.
    ShellServices shellServices();
    // What the app's screens reach beyond the models; complete from construction on.
    ScreenServices& screenServices() { return m_screenServices; }
    // What the state models work with; complete from construction on.
    const ModelServices& modelServices() const { return m_environment.factories.services; }
    KadenzoApp* app() const;
    // What opens the app's screens.
    ScreenFactory& screens() { return *m_screenFactory; }
    // The bridge to the native library and the host, built on first use
    // from what run() set up; after shutdown() one built from nothing (its
    // calls fail).
    KadenzoInterop& interop();
    // The bridge once built; null before its first use and after shutdown().
    KadenzoInterop* builtInterop() const { return m_interop.get(); }
    // What the host's menu commands run on.
    MenuHandler& menuHandler() { return *m_menuHandler; }

    // Runs the steps; `started` or `failed` follows.
    void run();
    // Stops the bridge, then lets the database finish its queue.
    void shutdown();
    // The step once the tab shell has shown its first frame: the
    // notifications when the app was opened for them, else the survey when
    // due; `context` is a widget of the shown tree.
    void presentAppLaunchDialogs(QWidget* context);

signals:
    void started();
    void failed(const QString& reason);

private:
    void continueAfterDatabase();
    void continueWithModels();
    void continueWithDrumKitModel();
    void createUserModel();
    // A profile signed in before it had an id takes over the tokens that
    // earlier versions kept for every profile alike.
    void adoptEarlierTokens(const std::optional<User>& stored, std::function<void()> next);
    void createDrumKitModel();
    void fail(const QString& reason);
    void fail(std::exception_ptr error, const QString& fallback);
    // The backend client, the courses and activity services and what reaches
    // them from outside the start (tracking, loading, account and survey calls).
    void createBackendServices();
    // The audio set-up banner, once the models exist.
    void connectAudioBanner();
    void installDeviceServices();
    // The screens' parts on the start's services: the account pages', the
    // settings page's and the classroom's.
    void fillScreenServices();
    // The state models the account calls refresh (any may be missing).
    AccountModels accountModels() const;

    AppStartEnvironment m_environment;
    std::unique_ptr<ModelRegistry> m_models;
    // The usage events' gateway; asks the user model whether the user is staff.
    std::unique_ptr<AnalyticsController> m_analytics;
    // The process's context, with the pictures; it goes after the services.
    std::unique_ptr<StartContext> m_context;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<ProfileCredentialStore> m_credentials;
    // The profile got its id in this start.
    bool m_newProfileId = false;
    std::unique_ptr<DatabaseHandler> m_database;
    std::unique_ptr<LibraryDatabaseService> m_libraries;
    std::unique_ptr<DrumKitDatabaseService> m_drumKits;
    std::unique_ptr<BackendServices> m_backend;
    std::unique_ptr<CourseServices> m_courses;
    CourseContent* m_courseContent = nullptr;
    std::unique_ptr<SecurityApiService> m_security;
    ScreenServices m_screenServices;
    // The running package, filled once the database is open.
    PackageInfo m_package;
    // The device models' services.
    std::unique_ptr<AssignmentDatabaseService> m_assignments;
    std::unique_ptr<DrumKitApiService> m_drumKitApi;
    std::unique_ptr<FirmwareApiService> m_firmwareApi;
    std::unique_ptr<ScreenFactory> m_appScreens;
    ScreenFactory* m_screenFactory = nullptr;
    // Styles every scroll bar of the app alike while the start lives.
    std::unique_ptr<AppScrollBars> m_scrollBars;
    // The process-wide handlers: the display's wake lock, the menu commands,
    // the sensors' buttons and the steps after the first frame.
    std::unique_ptr<WakeLock> m_wakeLock;
    std::unique_ptr<WakeLockHandler> m_wakeLockHandler;
    std::unique_ptr<MenuHandler> m_menuHandler;
    std::unique_ptr<KadenzoButtonHandler> m_buttonHandler;
    std::unique_ptr<AppLaunchDialogs> m_launchDialogs;
    QPointer<ScaledCanvas> m_canvas;
    QPointer<KadenzoApp> m_app;
    bool m_shutDown = false;
    // What the bridge is built from; set by run(), cleared by shutdown().
    InteropEnvironment m_interopEnvironment;
    std::unique_ptr<KadenzoInterop> m_interop;
};

} // namespace kadenzo
