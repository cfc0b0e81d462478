/*
 * Owns the app's services and models and takes them from construction to shutdown. The constructor
 * builds the stores, the backend and the services for screens and devices; run() then goes through
 * the database, the version, the user model, the drum kit model, the remaining models and the root
 * UI. Waiting steps continue through callbacks, and a failure to open the database or build the
 * models ends in fail(). The native bridge is created on first use by interop(), from the
 * environment that run() fills. shutdown() cancels pending sends, then closes the bridge and last
 * the database.
 */
#include "app_start.h"

#include "app_localizations.h"
#include "app_menu_actions.h"
#include "app_screen_factory.h"
#include "course_services.h"
#include "kadenzo_app.h"
#include "models/handlers/kadenzo_button_handler.h"
#include "models/handlers/menu_handler.h"
#include "models/provider/course_content_service.h"
#include "models/provider/interop_model_binding.h"
#include "models/provider/model_registry.h"
#include "models/state/audio_model.h"
#include "models/state/classroom_model.h"
#include "models/state/course_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/follow_model.h"
#include "models/state/homework_model.h"
#include "models/state/notes_model.h"
#include "models/state/position_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "screens/account_settings/settings_screen.h"
#include "screens/classroom/classroom_services.h"
#ifdef KADENZO_DEV_TOOLS
#include "screens/dev_tools/dev_tools_screen.h"
#endif
#include "screens/profile/community_update_screen3.h"
#include "screens/start_error_page.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/backend_services.h"
#include "services/api/courses_api_service.h"
#include "services/api/drum_kit_api_service.h"
#include "services/api/firmware_api_service.h"
#include "services/api/security_api_service.h"
#include "services/api/services/song_api_service.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "services/database/assignment_database_service.h"
#include "services/database/database_handler.h"
#include "services/database/drum_kit_database_service.h"
#include "services/database/library_database_service.h"
#include "services/kadenzo_interop.h"
#include "services/shell/dialog_services.h"
#include "services/startup/app_version.h"
#include "services/startup/package_info.h"
#include "services/startup/url_scheme_registration.h"
#include "services/storage/keychain_credential_store.h"
#include "services/storage/owner_only_file.h"
#include "services/storage/preferences.h"
#include "services/wake_lock/screen_saver_wake_lock.h"
#include "services/wake_lock/wake_lock_handler.h"
#include "start_context.h"
#include "utils/context/app_context.h"
#include "utils/navigation/app_launch_dialogs.h"
#include "utils/styles/localization_extension.h"
#include "utils/text/app_locale.h"
#include "widgets/account/account_services.h"
#include "widgets/canvas/focus_reporter.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/dialogs/feedback_helper.h"
#include "widgets/feedback/kadenzo_notification.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/app_scroll_bars.h"

#include <QApplication>
#include <QDebug>
#include <QDir>

#include <exception>

namespace kadenzo
{

// The body follows a chain of needs: the database handler takes the preferences and credentials,
// the two database services take the handler, and the backend takes all but the drum kit one.
// Among the initialisers, the models must come before the analytics, whose staff check is made
// from them, and the wake lock before its handler.
AppStart::AppStart(AppStartEnvironment environment, QObject* parent)
    : QObject(parent), m_environment(std::move(environment)), m_models(std::make_unique<ModelRegistry>()),
      m_analytics(std::make_unique<AnalyticsController>(UserModel::staffCheck(*m_models),
                                                        MeasurementSettings::fromBuild())),
      m_wakeLock(std::make_unique<ScreenSaverWakeLock>()),
      m_wakeLockHandler(std::make_unique<WakeLockHandler>(*m_wakeLock, systemClock())),
      m_menuHandler(std::make_unique<MenuHandler>()),
      m_buttonHandler(std::make_unique<KadenzoButtonHandler>()),
      m_launchDialogs(std::make_unique<AppLaunchDialogs>()), m_canvas(new ScaledCanvas())
{
    m_scrollBars = std::make_unique<AppScrollBars>();
    // A store supplied by the environment is moved out of it; otherwise the keychain one is made.
    // Either way it is wrapped, and the services below get only the store scoped to this profile.
    std::unique_ptr<CredentialStore> keychain = std::move(m_environment.credentials);
    if (!keychain)
    {
        keychain = std::make_unique<KeychainCredentialStore>();
    }
    // Also sets m_newProfileId, which adoptEarlierTokens reads once the stored user is known.
    const QString profileId =
        ProfileCredentialStore::profileIdOf(m_environment.databaseFolder, &m_newProfileId);
    m_credentials = std::make_unique<ProfileCredentialStore>(std::move(keychain), profileId);
    // m_appScreens stays null when the environment brings its own factory. m_screenFactory points
    // at whichever is in use and does not own it.
    m_appScreens = m_environment.screens ? nullptr : std::make_unique<AppScreenFactory>(*this);
    m_screenFactory = m_environment.screens ? m_environment.screens : m_appScreens.get();
    m_preferences = std::make_unique<Preferences>(m_environment.preferencesPath);
    m_database =
        std::make_unique<DatabaseHandler>(m_environment.databaseFolder, *m_preferences, *m_credentials);
    m_libraries = std::make_unique<LibraryDatabaseService>(*m_database, *m_preferences);
    m_drumKits = std::make_unique<DrumKitDatabaseService>(*m_database, *m_preferences);
    m_environment.factories.services.analytics = m_analytics.get();
    if (!m_environment.factories.services.clock)
    {
        m_environment.factories.services.clock = m_environment.clock;
    }
    // The order of these three matters. The drum kit and firmware APIs need the backend's api(),
    // and the screen services take the security and drum kit services with get(), which would
    // still give null if they were filled earlier.
    createBackendServices();
    installDeviceServices();
    fillScreenServices();

    m_context = std::make_unique<StartContext>(*m_models, m_environment.messenger, m_environment.assetsPath,
                                               m_canvas);
    m_courses->sessionLoading().images = &m_context->pictures().assets();
    AppContext& context = m_context->context();
    context.setAnalytics(m_analytics.get());
    // Asks for the bridge at each use, so it is not created during construction, when its
    // environment is still empty.
    context.sender = [this] { return &interop().sender(); };
    context.backend = &m_backend->api();
}

ScaledCanvas* AppStart::canvas() const
{
    return m_canvas;
}

ShellServices AppStart::shellServices()
{
    return ShellServices{*m_backend,
                         *m_drumKitApi,
                         *m_courseContent,
                         m_environment.factories.services,
                         m_environment.clock,
                         m_screenServices.dialogs,
                         [this] { m_wakeLockHandler->updateWakeLock(); }};
}

AppStart::~AppStart()
{
    shutdown();
    // Nothing reaches the start's bridge, backend client or usage events
    // through its context while its members go.
    if (m_context)
    {
        AppContext& context = m_context->context();
        context.sender = {};
        context.backend = nullptr;
        context.setAnalytics(nullptr);
    }
}

// Creates the bridge on the first call and keeps it. The environment is read at that moment, so
// run() fills it before starting the steps that ask for the sender. The session loading holds a
// bare pointer to the same bridge and is updated with it; shutdown() clears both.
KadenzoInterop& AppStart::interop()
{
    if (!m_interop)
    {
        m_interop = std::make_unique<KadenzoInterop>(m_interopEnvironment);
        m_courses->sessionLoading().interop = m_interop.get();
    }
    return *m_interop;
}

// Creates the backend, then the courses and security services that refer to it. The callbacks look
// up the bridge and the models when they are called, since neither exists yet while this runs.
void AppStart::createBackendServices()
{
    BackendServices::Seams seams;
    seams.native.loadInstruments = [this](const QString& samples)
    { interop().sender().loadInstruments(samples); };
    seams.native.setupDrumKit = [this](const QString& layout) { interop().sender().setupDrumKit(layout); };
    seams.timeZone = [this] { return interop().sender().getTimeZone(); };
    // The language of the texts shown, once the root UI exists.
    seams.language = [this]() -> std::optional<QString>
    {
        // No language is reported before the root UI exists, nor after shutdown() has cleared the
        // flag.
        if (!m_models->rootUiExists())
        {
            return std::nullopt;
        }
        return languageCodeOf(appContext().locale());
    };
    // The sign-out of a sign-in that expired or that the server refused:
    // the user is told once it is done.
    seams.signOut = [this]() -> std::optional<QFuture<void>>
    {
        if (!m_models->rootUiExists())
        {
            return std::nullopt;
        }
        QFuture<void> reset =
            m_backend->users().clearUserState(m_models->find<UserModel>(), m_models->find<DrumKitModel>(),
                                              m_models->find<PositionModel>(), m_models->find<FollowModel>());
        // The toast comes after asynchronous work, so it checks that the start and its root widget
        // are still there.
        QPointer<AppStart> self(this);
        const auto tell = [self]
        {
            if (self && self->m_app)
            {
                // Over the whole window: the root navigator's overlay (the
                // app's root is above every navigator and has none).
                QWidget* over = appContext().applicationKey
                                    ? static_cast<QWidget*>(appContext().applicationKey)
                                    : self->m_app;
                KadenzoToast::showToast(over, localizations(self->m_app).sessionEndedTitle());
            }
        };
        // Both outcomes show the toast, so a failed clearing does not hide from the user that the
        // session ended. The same future also goes back to the caller.
        whenFinished(this, reset, tell, [tell](std::exception_ptr) { tell(); });
        return reset;
    };
    m_backend = std::make_unique<BackendServices>(*m_preferences, *m_credentials, *m_database, *m_libraries,
                                                  std::move(seams));

    // The courses and the play sessions.
    m_courses = std::make_unique<CourseServices>(CourseServices::Dependencies{
        *m_backend, *m_database, *m_models, *m_preferences, *m_credentials, *m_analytics,
        m_environment.assetsPath,
        // Null once the start has gone: the song media ask for it after reading the token.
        [self = QPointer<AppStart>(this)]() -> KadenzoInteropSender*
        { return self ? &self->interop().sender() : nullptr; }});
    m_courseContent = m_environment.courseContent ? m_environment.courseContent : &m_courses->courseContent();
    m_courses->fillModelServices(m_environment.factories.services);

    // The account calls of the sign-in screens and the language setting.
    m_security = std::make_unique<SecurityApiService>(SecurityApiService::Dependencies{
        m_backend->api(), *m_credentials, *m_database, m_backend->users(), m_backend->userApi(),
        [this](CourseState* courses) { return m_courses->coursesApi().fetchCourses(courses); },
        [this](CourseState* courses) { return m_courses->coursesApi().fetchTooltips(courses); },
        m_analytics.get()});

    // The survey, the review prompt, the glossary player and the developer page.
    DialogServices& dialogs = m_screenServices.dialogs;
    dialogs.preferences = m_preferences.get();
    dialogs.sendSurvey = [this](const nlohmann::ordered_json& body)
    { return m_backend->userApi().sendSurvey(body); };
    dialogs.sendFeedback = [this](const nlohmann::ordered_json& body)
    { return m_backend->userApi().sendFeedback(body); };
    // No app store here: the review page in the browser.
    dialogs.openStoreReview = [] { return FeedbackHelper::openReviewPage(); };
    dialogs.getTooltip = [this](int tooltipId)
    { return m_courses->songs().getTooltip(QString::number(tooltipId)); };
    // The models are gathered when the user logs out, as they do not exist yet when this is set.
    dialogs.logoutUser = [this] { return m_security->logoutUser(accountModels()); };
}

// A snapshot of the registry at the moment of the call, with pointers that are not owned. The
// callbacks here ask for a new one each time, so none keeps a set from before the models were
// made.
AccountModels AppStart::accountModels() const
{
    return AccountModels{m_models->find<UserModel>(),     m_models->find<DrumKitModel>(),
                         m_models->find<NotesModel>(),    m_models->find<CourseModel>(),
                         m_models->find<PositionModel>(), m_models->find<FollowModel>()};
}

void AppStart::fillScreenServices()
{
    UserApiService* userApi = &m_backend->userApi();

    // The account pages: the sign-in calls, the user reload and the local
    // sign-out, and the place and picture steps after a sign-up.
    AccountServices& account = m_screenServices.account;
    account.security = m_security.get();
    account.api = &m_backend->api();
    account.userApi = userApi;
    account.models = [this] { return accountModels(); };
    account.reloadUser = [userApi](const AccountModels& models)
    {
        // The caller waits only for the reload to end, so the User is dropped, while an error is
        // passed on. The callbacks' copies of the completer settle the future returned below.
        Completer<void> done;
        whenFinished(
            unowned, userApi->getUser(UserModels{models.user, models.drumKit, models.notes}),
            [done](User) { done.complete(); }, [done](std::exception_ptr error) { done.fail(error); });
        return done.future();
    };
    account.clearUserState = [this](const AccountModels& models) {
        return m_backend->users().clearUserState(models.user, models.drumKit, models.position, models.follow);
    };
    // The lambda outlives this method. Capturing account by reference works because it names the
    // member of m_screenServices, not a local, and so lives as long as the start.
    account.openProfileStep = [&account](QWidget* opener, std::function<void()> closed)
    { CommunityUpdateScreen3::open(account, opener, std::move(closed)); };

    SettingsServices& settings = m_screenServices.settings;
    settings.preferences = m_preferences.get();
    settings.userApi = userApi;
    settings.drumKits = m_drumKitApi.get();
    // Only the address is taken: the package is still unfilled here and gets its name and version
    // in continueAfterDatabase.
    settings.package = &m_package;
#ifdef KADENZO_DEV_TOOLS
    settings.createDevToolsScreen = [this](ModelRegistry& models) -> QWidget*
    { return new DevToolsScreen(models, m_screenServices.dialogs, m_screenServices.account); };
#endif

    // The profile pages and the classroom.
    ClassroomServices& classroom = m_screenServices.classroom;
    classroom.classroom = &m_courses->classroomApi();
    classroom.profiles = &m_courses->profileApi();
    classroom.courses = m_courseContent;
    classroom.activity = m_environment.factories.services.activity;
}

// Fills the device part of the environment's factories, which continueWithModels passes to
// createProviders. The drum kit API is made here, not with the other backend services, so
// fillScreenServices has to follow.
void AppStart::installDeviceServices()
{
    m_assignments = std::make_unique<AssignmentDatabaseService>(*m_database);
    m_drumKitApi =
        std::make_unique<DrumKitApiService>(m_backend->api(), *m_assignments, m_backend->failedRequests());
    m_firmwareApi = std::make_unique<FirmwareApiService>(m_backend->api());

    DeviceServices& devices = m_environment.factories.devices;
    devices.preferences = m_preferences.get();
    devices.sender = [this] { return &interop().sender(); };
    devices.kits = m_drumKits.get();
    devices.assignments = m_assignments.get();
    devices.drumKitApi = m_drumKitApi.get();
    devices.firmwareApi = m_firmwareApi.get();
    devices.credentials = m_credentials.get();
    devices.models = m_models.get();
    // The null context leaves the place to the factory; AppScreenFactory uses the app context's
    // root.
    devices.presentDeviceDetected = [this] { m_screenFactory->presentDeviceDetected(nullptr); };
    // A sign of playing (the device list changed) keeps the display awake.
    devices.updateWakeLock = [this] { m_wakeLockHandler->updateWakeLock(); };
    devices.analytics = m_analytics.get();
    devices.texts = [](const QString& key) { return appContext().text(key); };
}

KadenzoApp* AppStart::app() const
{
    return m_app;
}

// Starts the sequence and returns without waiting for the database; the started or failed signal
// reports the end. The bridge's environment is filled before the database is opened, since the
// steps after it create the bridge.
void AppStart::run()
{
    // 2: the URL scheme; a failure is logged and start-up goes on.
    QString error;
    if (!registerUrlScheme(m_environment.executable, &error))
    {
        qWarning().noquote() << "The kadenzo: links could not be registered:" << error;
    }
    // 3: the video player.
    if (m_environment.loadVideoEngine)
    {
        m_environment.loadVideoEngine();
    }

    InteropEnvironment& bridge = m_interopEnvironment;
    bridge.messenger = m_environment.messenger;
    bridge.nativePorts = m_environment.nativePorts;
    bridge.libraryPath = m_environment.libraryPath;
    InteropModelBinding::install(bridge, *m_models, *m_menuHandler, *m_buttonHandler);
    bridge.didConnectToDevices = [this]
    { return m_preferences->getBool(QStringLiteral("didConnectToDevices")).value_or(false); };
    bridge.selectedLibrarySounds = [this] { return m_libraries->getSelectedLibrarySounds(); };
    AppMenuActions::install(*m_menuHandler, *m_screenFactory, *m_models);

    // 4: the database, awaited.
    makeOwnerOnlyFolder(m_environment.databaseFolder);
    // Passing this as the context runs the continuations on the start's thread and ties them to
    // its lifetime. onFailed ends the chain, so it also receives a std::exception that escapes
    // continueAfterDatabase.
    m_database->setupDatabase()
        .then(this, [this] { continueAfterDatabase(); })
        .onFailed(this, [this](const std::exception& failure) { fail(QString::fromUtf8(failure.what())); });
}

void AppStart::continueAfterDatabase()
{
    try
    {
        // 5 to 8: the package, the preferences, the version.
        PackageInfo& package = m_package;
        package.appName = QStringLiteral("Kadenzo");
        package.packageName = QStringLiteral("kadenzo");
        package.version = runningVersion(m_environment.programVersion);
        package.buildNumber = QStringLiteral("381");
        recordRunningVersion(*m_preferences, package.version);
    }
    catch (const std::exception& failure)
    {
        // The return below stops the sequence here, so no model is built after a failure and
        // started is not emitted.
        fail(QString::fromUtf8(failure.what()));
        return;
    }
    // 9: the state models; the stored user, then the drum kit's data, are awaited first.
    if (!m_environment.factories.userModel)
    {
        // The sequence resumes from this call's callback, in continueWithDrumKitModel, so this
        // method has to return now. With a factory supplied by the environment, the stored user is
        // not read and no tokens are adopted.
        createUserModel();
        return;
    }
    continueWithDrumKitModel();
}

void AppStart::continueWithDrumKitModel()
{
    if (!m_environment.factories.drumKitModel)
    {
        createDrumKitModel();
        return;
    }
    continueWithModels();
}

void AppStart::createUserModel()
{
    QPointer<AppStart> self(this);
    whenFinished(
        this, m_backend->users().getUserFromDatabase(),
        [self](std::optional<User> row)
        {
            if (!self)
            {
                return;
            }
            // The signed-in user of an earlier run (none for a guest); nobody listens yet.
            auto stored = std::make_shared<std::optional<User>>(std::move(row));
            // The user sits behind a shared pointer, so copies of this factory refer to the same
            // one. It is moved out when the factory runs, so only the first call yields the stored
            // user.
            self->m_environment.factories.userModel = [stored]
            {
                auto model = std::make_unique<UserModel>();
                model->user() = std::move(*stored);
                return model;
            };
            // The factory has not run yet, so *stored still holds the user. The reference stays
            // valid because the factory just set shares its ownership.
            self->adoptEarlierTokens(*stored,
                                     [self]
                                     {
                                         if (self)
                                         {
                                             self->continueWithDrumKitModel();
                                         }
                                     });
        },
        [self](std::exception_ptr error)
        {
            if (self)
            {
                self->fail(error, QStringLiteral("the stored user could not be read"));
            }
        });
}

// Calls next once on each path, immediately when there is nothing to adopt. Adoption needs a new
// profile id, a stored user and verified equal to 1; a new profile whose stored user has verified
// 0 goes straight on. A failed move is only logged, and the start-up continues.
void AppStart::adoptEarlierTokens(const std::optional<User>& stored, std::function<void()> next)
{
    // A new profile, or one that was not signed in, leaves them alone: they
    // may be another profile's.
    if (!m_newProfileId || !stored || stored->verified != 1)
    {
        next();
        return;
    }
    m_credentials->adoptUnscoped(CredentialStore::kTokenEntry,
                                 [next = std::move(next)](bool ok)
                                 {
                                     if (!ok)
                                     {
                                         qWarning()
                                             << "The stored sign-in could not be moved to this profile";
                                     }
                                     next();
                                 });
}

// Builds the model and waits for its data, then wraps it in a factory for createProviders. The
// callbacks look other models up when they are called, because the registry is filled only later,
// in continueWithModels.
void AppStart::createDrumKitModel()
{
    DrumKitModel::Services services;
    services.preferences = m_preferences.get();
    services.drumKits = m_drumKits.get();
    services.libraries = m_libraries.get();
    services.clock = &clockOrSystem(m_environment.clock);
    services.sender = [this] { return &interop().sender(); };
    services.readUser = [this] { return m_backend->users().getUserFromDatabase(); };
    services.updateUserDrumKitLocally =
        [this](UserModel* user, NotesModel* notes, PositionModel* position, std::int64_t backendKitId)
    {
        return m_backend->users().updateUserDrumKit(user, m_models->find<DrumKitModel>(), notes, position,
                                                    backendKitId);
    };
    services.updateDrumKit =
        [this](std::int64_t backendKitId, bool applyToAll, const DrumKitUpdateRequest& request)
    { return m_drumKitApi->updateDrumKit(backendKitId, applyToAll, request); };
    services.updateUserDrumKitRemotely = [this](UserModel* user, NotesModel* notes, std::int64_t backendKitId)
    {
        return m_backend->userApi().updateUserDrumKit(UserModels{user, m_models->find<DrumKitModel>(), notes},
                                                      DrumKitUserUpdateRequest{backendKitId});
    };
    services.verifiedUser = [this]
    {
        const UserModel* user = m_models->find<UserModel>();
        return user && user->hasVerifiedUser();
    };
    // A device counts as connected when the sensors model exists and its list is not empty.
    services.inputDeviceConnected = [this]
    {
        SensorsModel* sensors = m_models->find<SensorsModel>();
        return sensors && !sensors->items().isEmpty();
    };
    services.languageCode = [] { return languageCodeOf(appContext().locale()); };
    services.analytics = m_analytics.get();
    QFuture<void> ready;
    // create returns the model straight away, and ready finishes when its data has been read. The
    // unique pointer sits in a shared holder so that the copyable callback below can keep the
    // model alive while it loads. The factory moves the model out, so only its first call gives
    // one.
    auto built =
        std::make_shared<std::unique_ptr<DrumKitModel>>(DrumKitModel::create(std::move(services), &ready));
    QPointer<AppStart> self(this);
    whenFinished(
        this, ready,
        [self, built]
        {
            if (self)
            {
                self->m_environment.factories.drumKitModel = [built] { return std::move(*built); };
                self->continueWithModels();
            }
        },
        [self](std::exception_ptr error)
        {
            if (self)
            {
                self->fail(error, QStringLiteral("the drum kits could not be read"));
            }
        });
}

// createProviders receives the factories set by the earlier steps, and asking for the sender
// creates the bridge if nothing has done so yet. The audio banner needs the models and so comes
// after. If either throws, the error page is shown and no root widget is made.
void AppStart::continueWithModels()
{
    try
    {
        ProviderHelper::createProviders(*m_models, *m_preferences, interop().sender(),
                                        m_environment.factories);
        connectAudioBanner();
    }
    catch (const std::exception& failure)
    {
        fail(QString::fromUtf8(failure.what()));
        return;
    }
    // 10: the root UI; the bridge once its first frame is out.
    m_app = new KadenzoApp(*m_models, *m_screenFactory, shellServices(), [this] { interop(); });
    m_canvas->setRoot(m_app);
    // From here on the backend's language and sign-out callbacks give real answers. They use the
    // root UI, so the flag is set only once the root is in place.
    m_models->setRootUiExists(true);
    // Tests m_interop instead of calling interop(), so a focus change does not create a bridge,
    // not even one that arrives after shutdown().
    new FocusReporter(
        m_canvas,
        [self = QPointer<AppStart>(this)](bool takesText)
        {
            if (self && self->m_interop)
            {
                self->m_interop->focusChanged(takesText);
            }
        },
        m_app);
    emit started();
}

void AppStart::fail(const QString& reason)
{
    qWarning().noquote() << "The app could not start:" << reason;
    m_canvas->setRoot(new StartErrorPage());
    emit failed(reason);
}

// An exception_ptr has to be thrown again to be read. A std::runtime_error with the text "disk
// full" reports that text; an object that is no std::exception, such as a thrown int, carries no
// message, so the fallback is reported.
void AppStart::fail(std::exception_ptr error, const QString& fallback)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const std::exception& failure)
    {
        fail(QString::fromUtf8(failure.what()));
    }
    catch (...)
    {
        fail(fallback);
    }
}

// Without an audio model nothing is connected, and a change that arrives while there is no left
// navigator shows no notice. Passing this as the receiver ends the connection when the start is
// destroyed.
void AppStart::connectAudioBanner()
{
    if (auto* audio = m_models->get<AudioModel>())
    {
        connect(audio, &AudioModel::audioSettingsChangedBanner, this,
                []
                {
                    if (Navigator* left = appContext().leftNavigator)
                    {
                        KadenzoNotification::show(left, AppLocalization::instance().audioSettingsChanged(),
                                                  QString(), nullptr);
                    }
                });
    }
}

// AppScreenFactory's method of the same name forwards here, because the start owns the dialogs
// object. The factory is passed back to it along with the dialog services.
void AppStart::presentAppLaunchDialogs(QWidget* context)
{
    m_launchDialogs->presentAppLaunchDialogs(context, screens(), m_screenServices.dialogs);
}

// Takes the start down in order of dependency, and a second call does nothing, so the destructor
// may repeat an earlier one. Clearing the root UI flag first makes the backend's language and
// sign-out callbacks answer empty. Pending sends are cancelled while the bridge still exists, and
// the drum kit model lets go of its database services before the database closes.
void AppStart::shutdown()
{
    if (m_shutDown)
    {
        return;
    }
    m_shutDown = true;
    m_models->setRootUiExists(false);
    if (m_models->isCreated<VolumeModel>())
    {
        m_models->get<VolumeModel>()->cancelPendingSend();
    }
    if (m_models->isCreated<AudioModel>())
    {
        m_models->get<AudioModel>()->cancelPendingRequest();
    }
    // The bridge's port and host handler close, so no event or call reaches
    // the app while it shuts down. The messenger, the ports and the services
    // its environment calls go with the engine and the app: a bridge asked
    // for after this (a timer that fires late) reaches none of them.
    m_interop.reset();
    // The session loading holds a bare pointer set by interop(), which would dangle after the
    // reset.
    m_courses->sessionLoading().interop = nullptr;
    m_interopEnvironment = InteropEnvironment{};
    if (m_models->isCreated<DrumKitModel>())
    {
        m_models->get<DrumKitModel>()->dropDatabaseServices();
    }
    // The worker runs every job already submitted before it closes. The
    // services on the database stay until the start goes: a chain still
    // under way (an answer that comes after the window closed) reaches them
    // and fails with DatabaseClosed.
    m_database->database().close();
}

} // namespace kadenzo
