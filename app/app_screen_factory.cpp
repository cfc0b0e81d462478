#include "app_screen_factory.h"

#include "app_start.h"
#include "screens/connection/device_detected_presenter.h"
#include "utils/context/app_context.h"
#include "utils/navigation/connection_screen_presenter.h"
#include "widgets/connection/connection_button_widget.h"
#include "widgets/navigation/navigator.h"

namespace kadenzo
{

AppScreenFactory::AppScreenFactory(AppStart& start) : m_start(start) {}

QFuture<bool> AppScreenFactory::showConnectionScreen(QWidget* context, bool fromOnboarding)
{
    return ConnectionScreenPresenter().showConnectionScreen(context, false, fromOnboarding);
}

void AppScreenFactory::presentDeviceDetected()
{
    QWidget* root = appContext().applicationKey ? static_cast<QWidget*>(appContext().applicationKey)
                                                : appContext().root.data();
    DeviceDetectedPresenter::presentScreen(root);
}

QWidget* AppScreenFactory::createConnectionButton()
{
    auto* button = new ConnectionButtonWidget(m_start.models());
    button->setStartFlow([](QWidget* key, bool lockOrientation)
                         { ConnectionScreenPresenter().startConnectionFlow(key, lockOrientation); });
    return button;
}

} // namespace kadenzo
