// The app module's entry point. It opens the local database (creating,
// migrating or repairing it), sets up the native bridge with the host's
// messenger and the runtime's native ports, and returns the root view.
#include "glintel/app_entry.h"
#include "glintel/engine.h"
#include "models/provider/model_registry.h"
#include "services/database/database_handler.h"
#include "services/database/library_database_service.h"
#include "services/kadenzo_interop.h"
#include "services/storage/keychain_credential_store.h"
#include "services/storage/preferences.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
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
};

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

    models().setRootUiExists(true);
    QObject::connect(qApp, &QApplication::focusChanged, root,
                     [](QWidget*, QWidget* now)
                     { KadenzoInterop::shared().focusChanged(takesTextInput(now)); });
    return root;
}
