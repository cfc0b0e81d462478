// The app module's entry point. It opens the local database (creating,
// migrating or repairing it), sets up the native bridge with the host's
// messenger and the runtime's native ports, and returns the root view.
#include "glintel/app_entry.h"
#include "glintel/engine.h"
#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "models/state/follow_model.h"
#include "models/state/notification_model.h"
#include "models/state/position_model.h"
#include "models/state/user_model.h"
#include "services/api/backend_services.h"
#include "services/database/database_handler.h"
#include "services/database/library_database_service.h"
#include "services/kadenzo_interop.h"
#include "services/storage/keychain_credential_store.h"
#include "services/storage/preferences.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QLocale>
#include <QWidget>

namespace
{
using namespace kadenzo;

// What the app module keeps for the life of the process.
struct AppServices
{
    Preferences preferences{Preferences::defaultFilePath()};
    KeychainCredentialStore credentials;
    DatabaseHandler database{DatabaseHandler::defaultFolder(), preferences, credentials};
    LibraryDatabaseService libraries{database, preferences};
    BackendServices backend{preferences, credentials, database, libraries, backendSeams()};

    static BackendServices::Seams backendSeams();
};

AppServices& services();

BackendServices::Seams AppServices::backendSeams()
{
    BackendServices::Seams seams;
    seams.native.loadInstruments = [](const QString& samples)
    { KadenzoInterop::shared().sender().loadInstruments(samples); };
    seams.native.setupDrumKit = [](const QString& layout)
    { KadenzoInterop::shared().sender().setupDrumKit(layout); };
    seams.timeZone = [] { return KadenzoInterop::shared().sender().getTimeZone(); };
    // The UI's locale until the language setting exists.
    seams.language = []() -> std::optional<QString>
    {
        if (!models().rootUiExists())
            return std::nullopt;
        return QLocale().name().section(QLatin1Char('_'), 0, 0);
    };
    seams.signOut = []() -> std::optional<QFuture<void>>
    {
        if (!models().rootUiExists())
            return std::nullopt;
        return services().backend.users().clearUserState(
            models().find<UserModel>(), models().find<DrumKitModel>(), models().find<PositionModel>(),
            models().find<FollowModel>(), models().find<NotificationModel>());
    };
    return seams;
}

AppServices& services()
{
    static auto* instance = new AppServices();
    return *instance;
}

bool takesTextInput(const QWidget* widget)
{
    return widget != nullptr && widget->testAttribute(Qt::WA_InputMethodEnabled);
}
} // namespace

GLINTEL_APP_ENTRY QWidget* glintel_app_main(glintel::Engine* engine, int argc, const char* const* argv)
{
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    if (engine == nullptr)
        return nullptr;

    auto* root = new QWidget();
    root->setObjectName(QStringLiteral("rootView"));
    root->setFocusPolicy(Qt::StrongFocus);

    QDir().mkpath(DatabaseHandler::defaultFolder());
    auto& app = services();

    InteropEnvironment environment;
    environment.messenger = engine->appMessenger();
    environment.nativePorts = engine->nativePorts();
    environment.didConnectToDevices = [&app]
    { return app.preferences.getBool(QStringLiteral("didConnectToDevices")).value_or(false); };
    environment.selectedLibrarySounds = [&app] { return app.libraries.getSelectedLibrarySounds(); };
    KadenzoInterop::configure(environment);

    // The bridge asks for the selected kit's sounds, so it starts once the
    // database is ready (or known to be unusable: the sounds then stay silent).
    app.database.setupDatabase()
        .then(root, [] { KadenzoInterop::shared(); })
        .onFailed(root,
                  [](const std::exception& error)
                  {
                      qWarning() << "The local database could not be opened:" << error.what();
                      KadenzoInterop::shared();
                  });

    // The services are never destroyed: queued statements (an offline
    // request's row among them) finish before the process ends.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, root,
                     [&app]
                     { app.database.database().submit<void>([](SqlConnection&) {}).waitForFinished(); });

    models().setRootUiExists(true);
    QObject::connect(qApp, &QApplication::focusChanged, root,
                     [](QWidget*, QWidget* now)
                     { KadenzoInterop::shared().focusChanged(takesTextInput(now)); });
    return root;
}
