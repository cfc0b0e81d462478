/*
 * Builds one device card and refills it from the models. The constructor looks the device up to
 * choose between two layouts, and refresh() then writes the texts after looking it up again by id,
 * so no Sensor pointer is kept between calls. A placement change runs from a radio through
 * changedSensorPlacement() into the Sensor and out through notifyListeners(). A tap runs from the
 * mouse handlers through m_tap to open(), which picks the page by the flag that chose the layout.
 * The card does not listen to SensorsModel, so its owner must call refresh() when devices change.
 */
#include "screens/connection/device_connected_item.h"

#include "models/classes/sensor.h"
#include "models/provider/model_registry.h"
#include "models/state/electronic_drum_kit_model.h"
#include "models/state/notes_model.h"
#include "models/state/sensors_model.h"
#include "screens/connection/sensor_config_screen.h"
#include "screens/connection/sensor_placement_widget.h"
#include "services/analytics/free_play_analytics.h"
#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/connection/device_activity_animations.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/screen_factory.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/elided_label.h"
#include "widgets/page/styled_label.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace kadenzo
{

namespace
{
const QString kBatteryAsset = QStringLiteral("assets/images/connection/device-battery.png");
const QString kChevronAsset = QStringLiteral("assets/images/general/disclosure-icon.png");

// The small grey dot between the parts of the second line.
class Dot : public QWidget
{
public:
    explicit Dot(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(12, 12); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::disabled);
        // The 4-pixel circle starts at (12 - 4) / 2 = 4, which centres it in the 12-pixel box.
        painter.drawEllipse(QRectF(4, 4, 4, 4));
    }
};

// Two groups side by side, one above the other when they do not fit.
class WrapLine : public QWidget
{
public:
    WrapLine(QWidget* first, QWidget* second, QWidget* parent = nullptr)
        : QWidget(parent), m_first(first), m_second(second),
          m_box(new QBoxLayout(QBoxLayout::LeftToRight, this))
    {
        m_box->setContentsMargins(0, 0, 0, 0);
        m_box->setSpacing(0);
        m_box->addWidget(first, 0, Qt::AlignLeft | Qt::AlignVCenter);
        m_box->addWidget(second, 0, Qt::AlignLeft | Qt::AlignVCenter);
        // Takes the spare space at the end, so both groups stay together at the leading side.
        m_box->addStretch(1);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Size hints of 150 and 180 stand side by side from a width of 330 and are stacked at 329.
        const bool fits = m_first->sizeHint().width() + m_second->sizeHint().width() <= width();
        const auto direction = fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (m_box->direction() != direction)
        {
            m_box->setDirection(direction);
        }
    }

private:
    QWidget* m_first;
    QWidget* m_second;
    QBoxLayout* m_box;
};

// Returns a box without a parent; the layout it is added to adopts it, and the parts already
// belong to the box.
QWidget* group(std::initializer_list<QWidget*> parts)
{
    auto* box = new QWidget();
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (QWidget* part : parts)
    {
        row->addWidget(part, 0, Qt::AlignVCenter);
    }
    return box;
}
} // namespace

DeviceConnectedItem::DeviceConnectedItem(ModelRegistry& models, ScreenFactory& screens,
                                         const QString& sensorId, FrameTicker* ticker, Clock* clock,
                                         QWidget* parent)
    : QWidget(parent), m_models(models), m_screens(screens), m_sensorId(sensorId),
      m_sensors(models.get<SensorsModel>()), m_eKit(models.get<ElectronicDrumKitModel>()), m_clock(clock),
      m_ticker(ticker), m_tap(this, [this] { open(); })
{
    setObjectName(QStringLiteral("DeviceConnectedItem"));
    setCursor(Qt::PointingHandCursor);
    const Sensor* sensor = m_sensors ? m_sensors->getSensor(sensorId) : nullptr;
    // An unknown id still yields a complete card: the radios' default Sensor is unused then,
    // because m_volantix is false and the kit layout is built.
    const Sensor shown = sensor ? *sensor : Sensor();
    // Fixed for the card's lifetime. m_battery, m_stick and m_foot exist only when it is true and
    // m_configuration only when it is false, so refresh() may use them unchecked after testing it.
    m_volantix = sensor && isVolantixDevice(*sensor);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    auto* column = new QVBoxLayout();
    column->setSpacing(4);
    m_name = new StyledLabel(Theme::TextStyle::titleSmall);
    m_name->setObjectName(QStringLiteral("deviceName"));
    m_name->setColor(Theme::darkText);
    column->addWidget(m_name);

    auto* indicator = new NoteAnimationWidget(models.get<NotesModel>(), sensorId, ticker, clock);
    indicator->setFixedSize(indicator->sizeHint());
    QWidget* first = group({indicator, new Dot()});
    QWidget* second = nullptr;
    if (m_volantix)
    {
        m_battery = new StyledLabel(Theme::TextStyle::bodyMedium);
        m_battery->setObjectName(QStringLiteral("batteryText"));
        m_battery->setColor(Theme::text);
        const auto changed = [this](SensorPlacement placement) { changedSensorPlacement(placement); };
        m_stick = new SensorPlacementWidget(changed, shown, SensorPlacement::stick);
        m_foot = new SensorPlacementWidget(changed, shown, SensorPlacement::foot);
        second =
            group({new AssetImageView(kBatteryAsset, QSize(24, 24)), m_battery, new Dot(), m_stick, m_foot});
        column->addWidget(new WrapLine(first, second));
    }
    else
    {
        m_configuration = new ElidedLabel(Theme::TextStyle::bodyMedium);
        m_configuration->setObjectName(QStringLiteral("configurationText"));
        m_configuration->setColor(Theme::text);
        column->addWidget(new WrapLine(first, m_configuration));
    }
    row->addLayout(column, 1);
    row->addWidget(new AssetImageView(kChevronAsset, QSize(7, 12)), 0, Qt::AlignVCenter);

    // Only the configuration line depends on the kit model, so a motion sensor's card does not
    // listen to it.
    if (m_eKit && !m_volantix)
    {
        connect(m_eKit, &StateModel::changed, this, &DeviceConnectedItem::refresh);
    }
    // The labels have no text until this call, so it has to follow the creation of both layouts'
    // widgets.
    refresh();
}

QString DeviceConnectedItem::nameText() const
{
    return m_name->text();
}

QString DeviceConnectedItem::configurationText() const
{
    return m_configuration ? m_configuration->text() : QString();
}

QString DeviceConnectedItem::batteryText() const
{
    return m_battery ? m_battery->text() : QString();
}

SensorPlacementWidget* DeviceConnectedItem::radio(SensorPlacement placement) const
{
    // Any placement other than foot gives the stick radio; both are null on a card without radios.
    return placement == SensorPlacement::foot ? m_foot : m_stick;
}

Clock& DeviceConnectedItem::clock() const
{
    // The card's own clock wins, then the one in the sensors model's services, then the system
    // clock once the model is gone.
    if (m_clock)
    {
        return *m_clock;
    }
    return m_sensors ? clockOrSystem(m_sensors->services().clock) : systemClock();
}

void DeviceConnectedItem::refresh()
{
    const Sensor* sensor = m_sensors ? m_sensors->getSensor(m_sensorId) : nullptr;
    // When the device has left the model the card keeps its last texts until its owner removes it.
    if (!sensor)
    {
        return;
    }
    m_name->setText(sensor->displayName);
    if (m_volantix)
    {
        m_battery->setText(sensor->getBatteryString(appContext().locale()));
        m_stick->update(*sensor);
        m_foot->update(*sensor);
        return;
    }
    const AppLocalizations& texts = AppLocalization::instance();
    // The conditional yields a temporary optional, which the const reference keeps alive to the
    // end of the function. Without the model it is empty and the line reads as not configured.
    const std::optional<DeviceName>& match = m_eKit ? m_eKit->matchedKit() : std::nullopt;
    m_configuration->setText(match ? texts.configuredAsTitle(match->name(appContext().texts()))
                                   : texts.notConfiguredTitle());
}

void DeviceConnectedItem::changedSensorPlacement(SensorPlacement placement)
{
    const QDateTime now = clock().now();
    // After a tap accepted at 10.000 s, one at 11.999 s is dropped and one at 12.000 s passes,
    // since 2000 < 2000 is false. Dropped taps leave m_lastAccepted alone, so repeated tapping
    // does not extend the wait.
    if (m_lastAccepted && m_lastAccepted->msecsTo(now) < kPlacementGuardMs)
    {
        return;
    }
    m_lastAccepted = now;
    FreePlayAnalytics::sensorPlacementChanged(appContext().analytics());
    // Written before the notification below, because the device list answers it by calling
    // refresh() on this row, which must already read the new placement.
    if (Sensor* sensor = m_sensors ? m_sensors->getSensor(m_sensorId) : nullptr)
    {
        sensor->updateSensorPlacement(placement);
    }
    if (m_sensors)
    {
        // Every view of the devices shows the new placement.
        m_sensors->notifyListeners();
    }
}

void DeviceConnectedItem::open()
{
    if (m_volantix)
    {
        // The page gets the id rather than the Sensor, so it can cope with the device leaving the
        // model while it is open.
        KadenzoNavigator::push(this, new SensorConfigScreen(m_models, m_sensorId, m_ticker, m_clock));
    }
    else
    {
        m_screens.presentDeviceDetected(this);
    }
    emit opened();
}

void DeviceConnectedItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The pressed state is read from m_tap at each paint, so the card keeps no flag of its own for
    // it.
    painter.setBrush(m_tap.isDown() ? QColor(0xF2, 0xF2, 0xF2) : QColor(Qt::white));
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
}

void DeviceConnectedItem::mousePressEvent(QMouseEvent* event)
{
    // QWidget's own handler is not called: it would ignore the press and let it travel on to the
    // parent.
    m_tap.press(*event);
}

void DeviceConnectedItem::mouseReleaseEvent(QMouseEvent* event)
{
    m_tap.release(*event);
}

} // namespace kadenzo
