#include "screens/connection/device_detected_presenter.h"

#include "models/provider/model_registry.h"
#include "screens/onboarding/ekit/electronic_kit_connected_screen.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "widgets/navigation/kadenzo_navigator.h"

namespace kadenzo
{

namespace
{
bool& detectedScreenOpen()
{
    static bool open = false;
    return open;
}
} // namespace

QFuture<void> DeviceDetectedPresenter::presentScreen(QWidget* context, ScreenFactory& screens)
{
    Completer<void> completer;
    if (detectedScreenOpen())
    {
        completer.complete();
        return completer.future();
    }
    QWidget* root =
        appContext().applicationKey ? static_cast<QWidget*>(appContext().applicationKey) : context;
    PushOptions options;
    options.showModal = true;
    detectedScreenOpen() = true;
    ModelRegistry* models = appContext().models;
    if (!models)
    {
        detectedScreenOpen() = false;
        completer.complete();
        return completer.future();
    }
    auto* screen = new ElectronicKitConnectedScreen(*models, screens);
    // A screen that goes with its navigator (the app closing) frees the flag too.
    QObject::connect(screen, &QObject::destroyed, [] { detectedScreenOpen() = false; });
    const bool pushed = KadenzoNavigator::push(root, screen, options,
                                               [completer]
                                               {
                                                   detectedScreenOpen() = false;
                                                   completer.complete();
                                               });
    if (!pushed)
    {
        detectedScreenOpen() = false;
        completer.complete();
    }
    return completer.future();
}

bool DeviceDetectedPresenter::isShown()
{
    return detectedScreenOpen();
}

} // namespace kadenzo
