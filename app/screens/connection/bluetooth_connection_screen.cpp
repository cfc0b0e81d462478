/*
 * Puts the device search into a page scaffold and connects it to the rest of the flow. The body
 * calls showDeviceList() when it is time to move on, and changes of the Bluetooth model go to
 * devicesChanged(), which talks to the current sender. Both ways out of the page, closing and
 * replacing, use the navigator that navigator() finds.
 */
#include "screens/connection/bluetooth_connection_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/bluetooth_devices_model.h"
#include "models/state/sensors_model.h"
#include "screens/connection/connection_flow.h"
#include "screens/connection/connection_widget.h"
#include "screens/connection/device_list_screen.h"
#include "services/kadenzo_interop_sender.h"
#include "utils/styles/localization_extension.h"
#include "widgets/dialogs/feedback_helper.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/page_scaffold.h"

#include <QVBoxLayout>

namespace kadenzo
{

BluetoothConnectionScreen::BluetoothConnectionScreen(ModelRegistry& models, ScreenFactory& screens,
                                                     Navigator* navigator, FrameTicker* ticker,
                                                     QWidget* parent)
    : QWidget(parent), m_models(models), m_screens(screens), m_bluetooth(models.get<BluetoothDevicesModel>()),
      m_navigator(navigator), m_ticker(ticker)
{
    setObjectName(QStringLiteral("BluetoothConnectionScreen"));
    const AppLocalizations& texts = AppLocalization::instance();
    m_content = new ConnectionWidget(
        models, [this] { showDeviceList(); }, ticker);
    PageScaffoldOptions options;
    options.title = texts.allDevicesTitle();
    options.implyBackButton = false;
    options.leftStyle = TopBarStyle::close;
    options.onLeftPressed = [this]
    {
        // Looked up at the press, not in the constructor, where the page is not yet on a
        // navigator.
        if (Navigator* shown = this->navigator())
        {
            shown->pop();
        }
    };
    options.rightTitle = texts.helpButtonTitle();
    options.onRightPressed = [] { FeedbackHelper::openSetupPage(); };
    m_scaffold = new PageScaffold(m_content, options);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    // Without a Bluetooth model the page still opens, but no change triggers a handshake.
    if (m_bluetooth)
    {
        connect(m_bluetooth, &StateModel::changed, this, &BluetoothConnectionScreen::devicesChanged);
    }
}

Navigator* BluetoothConnectionScreen::navigator() const
{
    // The QPointer is null when no navigator was given and also once the given one is destroyed;
    // both cases fall back to the navigator around this page.
    return m_navigator ? m_navigator.data() : Navigator::of(this);
}

void BluetoothConnectionScreen::devicesChanged()
{
    auto* sensors = m_models.get<SensorsModel>();
    // The sender is fetched anew for each change rather than kept, and may be null; then nothing
    // is sent.
    if (KadenzoInteropSender* sender = sensors ? sensors->services().currentSender() : nullptr)
    {
        sender->performHandshake();
        sender->requestSensors();
    }
}

void BluetoothConnectionScreen::showDeviceList()
{
    // replace() takes over the new page: it is deleted if there is no navigator, and held back
    // while another page covers this one.
    ConnectionFlow::replace(this, new DeviceListScreen(m_models, m_screens, navigator(), m_ticker),
                            navigator());
}

} // namespace kadenzo
