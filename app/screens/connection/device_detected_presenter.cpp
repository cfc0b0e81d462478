/*
 * Pushes the connected-kit screen and returns a future that completes when the navigator reports
 * it closed. The shared flag m_open is set before the push and cleared by the close callback, by
 * the screen's destruction or by a failed push. While it is set, further calls return a completed
 * future and open nothing.
 */
#include "screens/connection/device_detected_presenter.h"

#include "models/provider/model_registry.h"
#include "screens/onboarding/ekit/electronic_kit_connected_screen.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "widgets/navigation/kadenzo_navigator.h"

namespace kadenzo
{

DeviceDetectedPresenter::DeviceDetectedPresenter() : m_open(std::make_shared<bool>(false)) {}

QFuture<void> DeviceDetectedPresenter::presentScreen(QWidget* context, ScreenFactory& screens)
{
    Completer<void> completer;
    if (*m_open)
    {
        completer.complete();
        return completer.future();
    }
    QWidget* root =
        appContext().applicationKey ? static_cast<QWidget*>(appContext().applicationKey) : context;
    PushOptions options;
    options.showModal = true;
    ModelRegistry* models = appContext().models;
    // Leaves before the flag is set, so a later call can still open the screen.
    if (!models)
    {
        completer.complete();
        return completer.future();
    }
    // Set before the push, so a request arriving during it is already turned away.
    std::shared_ptr<bool> open = m_open;
    *open = true;
    auto* screen = new ElectronicKitConnectedScreen(*models, screens);
    // A screen that goes with its navigator (the app closing) frees the flag too.
    QObject::connect(screen, &QObject::destroyed, [open] { *open = false; });
    const bool pushed = KadenzoNavigator::push(root, screen, options,
                                               [open, completer]
                                               {
                                                   *open = false;
                                                   completer.complete();
                                               });
    if (!pushed)
    {
        *open = false;
        completer.complete();
    }
    return completer.future();
}

} // namespace kadenzo
