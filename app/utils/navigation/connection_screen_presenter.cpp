/*
 * Decides which connection page to open and answers with a future telling whether one was shown.
 * startConnectionFlow either pushes the guide page or hands over to showConnectionScreen, which
 * checks the Bluetooth permission, picks the navigator and opens the page made by getScreen. The
 * connectionScreenShown flag of the Bluetooth model, shared by all callers, keeps a second flow
 * from opening; it is set before the flow opens and cleared in its closing callback, where
 * discovery also stops. The future completes last, after that cleanup.
 */
#include "utils/navigation/connection_screen_presenter.h"

#include "models/provider/model_registry.h"
#include "models/state/bluetooth_devices_model.h"
#include "models/state/onboarding_model.h"
#include "models/state/sensors_model.h"
#include "screens/connection/bluetooth_connection_screen.h"
#include "screens/connection/connection_flow.h"
#include "screens/connection/device_list_screen.h"
#include "screens/onboarding/connect_device_screen.h"
#include "services/async_helpers.h"
#include "services/kadenzo_interop_sender.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/dialogs/error_dialog.h"
#include "widgets/navigation/kadenzo_navigator.h"

#include <QPointer>

namespace kadenzo
{

namespace
{
// Accepts either a navigator or a widget inside one, and gives null for a null key.
Navigator* navigatorOf(QWidget* key)
{
    if (!key)
    {
        return nullptr;
    }
    auto* navigator = qobject_cast<Navigator*>(key);
    return navigator ? navigator : Navigator::of(key);
}

// isVisible is also false when an ancestor is hidden, so a navigator in a hidden pane does not
// count as shown.
bool shown(const QWidget* widget)
{
    return widget && widget->isVisible();
}

// An already completed future, so refusals reach the caller the same way as a closed screen does.
QFuture<bool> answer(bool value)
{
    Completer<bool> completer;
    completer.complete(value);
    return completer.future();
}

} // namespace

ConnectionScreenPresenter::ConnectionScreenPresenter(ScreenFactory& screens) : m_screens(screens) {}

QFuture<bool> ConnectionScreenPresenter::startConnectionFlow(QWidget* key, bool lockOrientation)
{
    Navigator* navigator = navigatorOf(key);
    ModelRegistry* models = appContext().models;
    if (!navigator || !models)
    {
        return answer(false);
    }
    const OnboardingModel* onboarding = models->get<OnboardingModel>();
    SensorsModel* sensors = models->get<SensorsModel>();
    // The guide opens only when no sensor is listed and the onboarding model does not rule it out.
    // Without an onboarding model, an empty sensor list is enough; with one sensor listed, the
    // connection screen opens even if help is still due.
    if ((onboarding && !onboarding->connectionHelpDue()) || (sensors && !sensors->items().isEmpty()))
    {
        return showConnectionScreen(key, lockOrientation);
    }
    Completer<bool> completer;
    PushOptions options;
    options.showModal = true;
    // The connect-device page of the first-run guide.
    KadenzoNavigator::push(navigator, new ConnectDeviceScreen(*models, m_screens), options,
                           [completer] { completer.complete(true); });
    return completer.future();
}

QFuture<bool> ConnectionScreenPresenter::showConnectionScreen(QWidget* key, bool lockOrientation,
                                                              bool fromOnboarding)
{
    // The desktop has no preferred screen orientation to lock.
    Q_UNUSED(lockOrientation)
    Navigator* given = navigatorOf(key);
    ModelRegistry* models = appContext().models;
    if (!given || !models)
    {
        return answer(false);
    }
    KadenzoInteropSender* sender = appContext().sender ? appContext().sender() : nullptr;
    // Without the permission the request ends here with false, before the flag is set or discovery
    // starts. The dialog needs a visible navigator; the answer is the same without it. With no
    // sender at all, the check is skipped.
    if (sender && !sender->isBluetoothPermissionGranted())
    {
        if (shown(given))
        {
            const AppLocalizations& texts = localizations(given);
            ErrorDialog::Fields fields;
            fields.type = DialogType::warning;
            fields.title = texts.permissionRequestTitle();
            fields.message = texts.permissionRequestDescription();
            fields.privacyLink = true;
            fields.buttonText = texts.nextTitle();
            ErrorDialog::show(given, std::move(fields));
        }
        return answer(false);
    }
    // Onboarding keeps the flow in the caller's own navigator; other callers get the left one,
    // whichever navigator they passed.
    Navigator* navigator = fromOnboarding ? given : appContext().leftNavigator.data();
    auto* bluetooth = models->get<BluetoothDevicesModel>();
    if (!shown(navigator) || !bluetooth || bluetooth->connectionScreenShown)
    {
        return answer(false);
    }
    if (sender)
    {
        sender->startBluetoothDiscovery();
    }
    // From here on the closing callback has to run, since only it clears the flag in this class; a
    // return added between here and the open call would block later requests.
    bluetooth->connectionScreenShown = true;
    SensorsModel* sensors = models->get<SensorsModel>();
    const bool nothingConnected = !sensors || sensors->items().isEmpty();
    PushOptions options;
    options.showModal = true;
    options.showFormSheetModal = false;
    Completer<bool> completer;
    // The model may be gone by the time the flow closes, so the callback holds a guarded pointer.
    // For the same reason it asks the app context for the sender again instead of capturing it.
    QPointer<BluetoothDevicesModel> model(bluetooth);
    // The flow's two pages replace each other; it ends when the last one closes.
    ConnectionFlow::open(navigator, getScreen(navigator, nothingConnected), options,
                         [completer, model]
                         {
                             if (model)
                             {
                                 model->connectionScreenShown = false;
                             }
                             if (KadenzoInteropSender* sender =
                                     appContext().sender ? appContext().sender() : nullptr)
                             {
                                 sender->stopBluetoothDiscovery();
                             }
                             completer.complete(true);
                         });
    return completer.future();
}

// Makes a new page on each call and does not show it; null without a model registry.
QWidget* ConnectionScreenPresenter::getScreen(QWidget* context, bool nothingConnected)
{
    ModelRegistry* models = appContext().models;
    if (!models)
    {
        return nullptr;
    }
    Navigator* navigator = navigatorOf(context);
    if (nothingConnected)
    {
        return new BluetoothConnectionScreen(*models, m_screens, navigator);
    }
    return new DeviceListScreen(*models, m_screens, navigator);
}

} // namespace kadenzo
