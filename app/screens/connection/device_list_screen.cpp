/*
 * Shows the connected devices in one of three frames and switches between them as SensorsModel
 * notifies. refresh() derives the mode from the model's items, calls build() only when it differs
 * from the current one, then sets the title and, in list mode, lets updateRows() match rows to
 * devices by id. build() has to come first, because it creates the scaffold and the column the
 * later steps write to. The page is left through donePressed(), which reads the selected kit
 * asynchronously before popping, or through showAllDevices(), which puts another page in its
 * place.
 */
#include "screens/connection/device_list_screen.h"

#include "models/classes/sensor.h"
#include "models/provider/model_registry.h"
#include "models/state/sensors_model.h"
#include "screens/connection/bluetooth_connection_screen.h"
#include "screens/connection/connection_flow.h"
#include "screens/connection/device_connected_item.h"
#include "screens/connection/device_list_hub.h"
#include "services/async_helpers.h"
#include "services/database/drum_kit_database_service.h"
#include "services/interop_log.h"
#include "services/kadenzo_interop_sender.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/connection/device_activity_animations.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kadenzo
{

DeviceListScreen::DeviceListScreen(ModelRegistry& models, ScreenFactory& screens, Navigator* navigator,
                                   FrameTicker* ticker, Clock* clock, QWidget* parent)
    : QWidget(parent), m_models(models), m_screens(screens), m_sensors(models.get<SensorsModel>()),
      m_navigator(navigator), m_ticker(ticker), m_clock(clock)
{
    setObjectName(QStringLiteral("DeviceListScreen"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (m_sensors)
    {
        if (KadenzoInteropSender* sender = m_sensors->services().currentSender())
        {
            sender->requestSensors();
        }
        connect(m_sensors, &StateModel::changed, this, &DeviceListScreen::refresh);
    }
    // m_mode starts as none, a value refresh() never computes, so this first call builds a frame
    // and m_scaffold is set from here on.
    refresh();
}

Navigator* DeviceListScreen::navigator() const
{
    // Searched for at the time of the call, since the page need not be inside a navigator while it
    // is being constructed.
    return m_navigator ? m_navigator.data() : Navigator::of(this);
}

QString DeviceListScreen::title() const
{
    return m_scaffold && m_scaffold->titleLabel() ? m_scaffold->titleLabel()->text() : QString();
}

QList<DeviceConnectedItem*> DeviceListScreen::rows() const
{
    QList<DeviceConnectedItem*> shown;
    if (!m_rowsColumn)
    {
        return shown;
    }
    for (int i = 0; i < m_rowsColumn->count(); ++i)
    {
        // The closing stretch has no widget, so the cast gives null and skips it. Reading the
        // layout instead of m_rows gives the order on screen, which a hash does not keep.
        if (auto* row = qobject_cast<DeviceConnectedItem*>(m_rowsColumn->itemAt(i)->widget()))
        {
            shown.append(row);
        }
    }
    return shown;
}

void DeviceListScreen::refresh()
{
    const QList<Sensor> devices = m_sensors ? m_sensors->items() : QList<Sensor>();
    const bool second =
        std::any_of(devices.begin(), devices.end(), [](const Sensor& s) { return isVolantix2Device(s); });
    // One second-generation device is enough to turn the whole page into the hub: a kit plus such
    // a set gives Mode::hub and the "My Devices" title, not a list of two. Without devices the
    // title takes the plural form with a count of 0.
    const Mode mode = devices.isEmpty() ? Mode::empty : second ? Mode::hub : Mode::list;
    if (mode != m_mode)
    {
        build(mode);
    }
    const AppLocalizations& texts = AppLocalization::instance();
    const int count = int(devices.size());
    const QString title = second       ? texts.myDevicesTitle()
                          : count == 1 ? texts.oneDeviceTitle()
                                       : texts.multipleDevicesTitle(count);
    m_scaffold->titleLabel()->setText(title);
    if (m_mode == Mode::list)
    {
        updateRows();
    }
}

void DeviceListScreen::build(Mode mode)
{
    if (m_scaffold)
    {
        // The old frame may hold the widget whose signal led here.
        m_layout->removeWidget(m_scaffold);
        // The old frame lives until control returns to the event loop, so it is hidden to keep it
        // from showing beside the new one.
        m_scaffold->hide();
        m_scaffold->deleteLater();
        m_scaffold = nullptr;
    }
    m_mode = mode;
    // The rows belong to the old frame and are deleted with it; keeping their pointers would let
    // updateRows() reuse dead widgets.
    m_rows.clear();
    m_rowsColumn = nullptr;
    m_done = nullptr;
    const AppLocalizations& texts = AppLocalization::instance();

    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (mode == Mode::empty)
    {
        column->addStretch(1);
        column->addWidget(new NoSensorsAnimationWidget(false, m_ticker), 0, Qt::AlignHCenter);
        column->addStretch(1);
    }
    else if (mode == Mode::hub)
    {
        column->addWidget(createVolantix2Hub(m_models, this, body, m_ticker, m_clock), 1);
    }
    else
    {
        auto* list = new QWidget();
        m_rowsColumn = new QVBoxLayout(list);
        m_rowsColumn->setContentsMargins(16, 16, 16, 16);
        m_rowsColumn->setSpacing(12);
        m_rowsColumn->addStretch(1);
        QScrollArea* scroll = transparentScrollArea(list);
        scroll->setObjectName(QStringLiteral("deviceRows"));
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        column->addWidget(scroll, 1);
    }
    if (mode != Mode::hub)
    {
        m_done =
            new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular, texts.doneTitle());
        m_done->setObjectName(QStringLiteral("doneButton"));
        m_done->setOnPressed([this] { donePressed(); });
        auto* bottom = new QHBoxLayout();
        bottom->setContentsMargins(16, 8, 16, 16);
        bottom->addWidget(m_done);
        column->addLayout(bottom);
    }

    PageScaffoldOptions options;
    options.title = QString();
    // Without an implied back button the page's own buttons lead out through donePressed(), which
    // sends the kit first, or showAllDevices().
    options.implyBackButton = false;
    if (mode == Mode::hub)
    {
        options.leftTitle = texts.closeTitle();
        options.onLeftPressed = [this] { donePressed(); };
    }
    options.rightTitle = texts.allDevicesTitle();
    options.onRightPressed = [this] { showAllDevices(); };
    m_scaffold = new PageScaffold(body, options);
    m_layout->addWidget(m_scaffold);
}

void DeviceListScreen::updateRows()
{
    // m_sensors is set here: without it refresh() sees no devices and chooses Mode::empty, so list
    // mode is not reached.
    const QList<Sensor>& devices = m_sensors->items();
    QHash<QString, DeviceConnectedItem*> kept;
    for (const Sensor& device : devices)
    {
        // take() removes each matched row, so what is left in m_rows afterwards belongs to devices
        // that have gone. With rows A, B, C and devices B, D, row B is kept, D is created, and A
        // and C are removed. Ids must be distinct, as the hash holds one row per id.
        DeviceConnectedItem* row = m_rows.take(device.id);
        if (!row)
        {
            row = new DeviceConnectedItem(m_models, m_screens, device.id, m_ticker, m_clock);
        }
        kept.insert(device.id, row);
    }
    for (DeviceConnectedItem* gone : std::as_const(m_rows))
    {
        m_rowsColumn->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    m_rows = kept;
    // In the model's order, above the closing stretch.
    for (int index = 0; index < devices.size(); ++index)
    {
        DeviceConnectedItem* row = m_rows.value(devices[index].id);
        // Taking the row out first lets it move to its new place; for a new row this does nothing.
        // Positions below index are already final, so in the example B lands at 0, D at 1 and the
        // stretch stays last.
        m_rowsColumn->removeWidget(row);
        m_rowsColumn->insertWidget(index, row);
        row->show();
        // Rows do not listen to SensorsModel, so kept ones get their new values here.
        row->refresh();
    }
}

QFuture<void> DeviceListScreen::donePressed()
{
    Completer<void> done;
    QPointer<DeviceListScreen> self(this);
    // The page may be destroyed while the kit is being read, so it is reached through a guarded
    // pointer; the future completes whether or not there was anything to pop.
    const auto close = [self, done]
    {
        if (self)
        {
            if (Navigator* navigator = self->navigator())
            {
                navigator->pop();
            }
        }
        done.complete();
    };
    DrumKitDatabaseService* kits = m_sensors ? m_sensors->services().kits : nullptr;
    if (!kits)
    {
        close();
        return done.future();
    }
    // Held apart from the page, so sending the kit does not depend on the page still being there.
    QPointer<SensorsModel> sensors(m_sensors);
    whenFinished(
        unowned, kits->getSelectedDrumKit(),
        [sensors, close](QString layout)
        {
            if (KadenzoInteropSender* sender = sensors ? sensors->services().currentSender() : nullptr)
            {
                sender->setupDrumKit(layout);
            }
            // Runs after the kit is sent, and also when there is no sender to take it.
            close();
        },
        [close](std::exception_ptr)
        {
            qCWarning(lcInterop) << "the selected kit could not be read; the flow closes without it";
            close();
        });
    return done.future();
}

void DeviceListScreen::showAllDevices()
{
    // navigator() is asked while this page is still in place, and the search page receives the
    // same navigator to continue the flow on.
    ConnectionFlow::replace(this, new BluetoothConnectionScreen(m_models, m_screens, navigator(), m_ticker),
                            navigator());
}

} // namespace kadenzo
