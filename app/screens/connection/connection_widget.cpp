/*
 * Shows how many Bluetooth devices were found and, below that, either a searching picture with a
 * hint or the device rows under a floating button panel. Changes of either model lead to
 * rebuild(), which throws the old content away and builds it anew from the current devices. A tap
 * on a row writes the new state into the device and notifies the model, and so comes back through
 * the same path. A drum kit or Volantix 2 that connects while the page is open moves the user on
 * to the device list, once.
 */
#include "screens/connection/connection_widget.h"

#include "models/provider/model_registry.h"
#include "models/state/bluetooth_devices_model.h"
#include "models/state/sensors_model.h"
#include "screens/connection/connection_button.h"
#include "utils/context/bluetooth_settings_launcher.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/connection/device_activity_animations.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QFrame>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
constexpr int kHeaderHeight = 64;

// The panel over the bottom of the list: a fade from transparent to the
// page background behind its buttons.
class BottomPanel : public QWidget
{
public:
    explicit BottomPanel(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The fade covers the top 32 pixels and the solid fill the rest: a panel 150 high fades
        // over rows 0 to 31 and is solid for the other 118.
        QLinearGradient fade(0, 0, 0, 32);
        // The page colour itself with alpha 0, so that only the opacity changes along the fade and
        // no other colour shows through.
        QColor clear = Theme::pageBackground;
        clear.setAlpha(0);
        fade.setColorAt(0, clear);
        fade.setColorAt(1, Theme::pageBackground);
        painter.fillRect(QRect(0, 0, width(), 32), fade);
        painter.fillRect(QRect(0, 32, width(), height() - 32), Theme::pageBackground);
    }
};

KadenzoButton* newOpenSettingsButton(QWidget* parent)
{
    auto* button = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::regular,
                                     AppLocalization::instance().openDevicesButton(), parent);
    button->setObjectName(QStringLiteral("openDevicesButton"));
    // The callback holds the button, not the parent, because the parent is null when the button is
    // made for the empty state.
    button->setOnPressed(
        [button]
        {
            // Where no settings program can be started, the user learns it
            // and where else to pair.
            if (!BluetoothSettingsLauncher::open())
            {
                KadenzoToast::showToastWithImage(button,
                                                 AppLocalization::instance().bluetoothSettingsUnavailable(),
                                                 QString::fromLatin1(KadenzoToast::kBluetoothIssueAsset));
            }
        });
    return button;
}
} // namespace

ConnectionWidget::ConnectionWidget(ModelRegistry& models, std::function<void()> showDeviceList,
                                   FrameTicker* ticker, QWidget* parent)
    : QWidget(parent), m_models(models), m_sensors(models.get<SensorsModel>()),
      m_bluetooth(models.get<BluetoothDevicesModel>()), m_showDeviceList(std::move(showDeviceList)),
      m_ticker(ticker)
{
    setObjectName(QStringLiteral("ConnectionWidget"));
    // Remembers whether something was connected when the page opened. Someone who opens the search
    // with a kit already connected wants another device and must not be sent away at once.
    m_wasConnected =
        m_sensors && (m_sensors->electronicDrumKitConnected() || m_sensors->volantix2Connected());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new StyledLabel(Theme::TextStyle::titleMedium);
    m_header->setObjectName(QStringLiteral("devicesFoundHeader"));
    m_header->setColor(Theme::darkText);
    m_header->setAlignment(Qt::AlignCenter);
    m_header->setFixedHeight(kHeaderHeight);
    column->addWidget(m_header);
    m_content = new QWidget();
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_content, 1);
    // The panel lies in no layout, so eventFilter() has to move it when this area changes size.
    m_content->installEventFilter(this);
    if (m_sensors)
    {
        connect(m_sensors, &StateModel::changed, this, &ConnectionWidget::sensorsChanged);
    }
    if (m_bluetooth)
    {
        connect(m_bluetooth, &StateModel::changed, this, &ConnectionWidget::rebuild);
    }
    rebuild();
}

// Asks for the device list at the first connection seen after opening. This needs m_wasConnected
// to be false, and it is set in the constructor only: a kit that was there at the start, drops out
// and comes back does not cause a switch.
void ConnectionWidget::sensorsChanged()
{
    if (!m_wasConnected && !m_switched && m_sensors &&
        (m_sensors->electronicDrumKitConnected() || m_sensors->volantix2Connected()))
    {
        // Set before the call, so that a further sensor change during or after it cannot ask for
        // the list a second time.
        m_switched = true;
        if (m_showDeviceList)
        {
            m_showDeviceList();
        }
    }
    // Needed without a switch too, since the rows take their sender from the sensors model when
    // they are built.
    rebuild();
}

// Builds the content from nothing on each call. With no devices it stops after the searching
// picture; otherwise it makes the panel first, as the list needs the panel's height for its bottom
// spacing, then the rows, and places the panel last.
void ConnectionWidget::rebuild()
{
    const AppLocalizations& texts = AppLocalization::instance();
    const QList<BluetoothDevicesModel::DevicePointer> devices =
        m_bluetooth ? m_bluetooth->items() : QList<BluetoothDevicesModel::DevicePointer>();
    const int count = int(devices.size());
    // One device has a title of its own; 0 and 2 or more go through the title with a number.
    // headerText() returns the text with the space added here.
    m_header->setText((count == 1 ? texts.deviceFoundTitle() : texts.devicesFoundTitle(count)) +
                      QLatin1Char(' '));

    // What a tap or a report led here from may be inside the old content.
    for (QWidget* old : {m_area, m_panel})
    {
        // Both are null on the first run, and the panel is also null after a run that found no
        // devices.
        if (old)
        {
            // Hidden at once, so that the old content neither shows nor takes room in the layout
            // until the event loop deletes it.
            old->hide();
            old->deleteLater();
        }
    }
    // Cleared before anything new is built, so that rows(), dividerCount() and the button
    // accessors cannot hand out widgets that await deletion. The buttons are children of the area
    // or the panel and go with them.
    m_area = nullptr;
    m_panel = nullptr;
    m_emptyOpenSettings = nullptr;
    m_panelOpenSettings = nullptr;
    m_continue = nullptr;

    m_area = new QWidget();
    m_contentLayout->addWidget(m_area);
    auto* areaColumn = new QVBoxLayout(m_area);
    areaColumn->setContentsMargins(0, 0, 0, 0);
    if (count == 0)
    {
        areaColumn->addStretch(1);
        areaColumn->addWidget(new NoSensorsAnimationWidget(true, m_ticker), 0, Qt::AlignHCenter);
        areaColumn->addSpacing(24);
        // No parent is needed here: adding the button's row to the area's layout makes the area
        // its parent.
        m_emptyOpenSettings = newOpenSettingsButton(nullptr);
        auto* buttonRow = new QHBoxLayout();
        buttonRow->setContentsMargins(16, 0, 16, 0);
        buttonRow->addWidget(m_emptyOpenSettings);
        areaColumn->addLayout(buttonRow);
        // What to do while nothing turns up, rather than a search that
        // seems to go on for ever.
        auto* hint = new StyledLabel(Theme::TextStyle::bodyMedium);
        hint->setObjectName(QStringLiteral("noDeviceFoundHint"));
        hint->setText(texts.noDeviceFoundHint());
        hint->setColor(Theme::darkText);
        hint->setAlignment(Qt::AlignCenter);
        auto* hintRow = new QHBoxLayout();
        hintRow->setContentsMargins(32, 16, 32, 0);
        hintRow->addWidget(hint);
        areaColumn->addLayout(hintRow);
        areaColumn->addStretch(1);
        // Leaves m_panel and m_continue null, which placePanel() and openSettingsButton() allow
        // for.
        return;
    }

    // A child of m_content, not of the area, so that it can lie over the scrolling list and stay
    // put.
    m_panel = new BottomPanel(m_content);
    auto* panelColumn = new QVBoxLayout(m_panel);
    // The top margin of 32 equals the height of the fade, so the buttons start on the solid part.
    panelColumn->setContentsMargins(16, 32, 16, 16);
    panelColumn->setSpacing(8);
    m_panelOpenSettings = newOpenSettingsButton(m_panel);
    panelColumn->addWidget(m_panelOpenSettings);
    m_continue = new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular,
                                   texts.continueToMyDevices(), m_panel);
    m_continue->setObjectName(QStringLiteral("continueButton"));
    m_continue->setOnPressed(
        [this]
        {
            if (m_showDeviceList)
            {
                m_showDeviceList();
            }
        });
    panelColumn->addWidget(m_continue);

    auto* list = new QWidget();
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(16, 0, 16, 0);
    rows->setSpacing(0);
    QPointer<BluetoothDevicesModel> model = m_bluetooth;
    // Shared by all rows. It holds the model through a QPointer and not this widget, so the
    // device's state can be set even when the model is gone; only the notification is then left
    // out.
    const auto changed =
        [model](const BluetoothDevicesModel::DevicePointer& device, BluetoothDeviceConnectingState state)
    {
        device->state = state;
        if (model)
        {
            model->notifyListeners();
        }
    };
    // May be null; the rows then change the shown state without sending a request.
    KadenzoInteropSender* sender = m_sensors ? m_sensors->services().currentSender() : nullptr;
    for (int position = 0; position < count; ++position)
    {
        rows->addWidget(new ConnectionButton(position, count, devices[position], changed, sender));
        // No divider follows the last row: three devices give dividers after positions 0 and 1.
        if (position < count - 1)
        {
            auto* divider = new QFrame();
            divider->setObjectName(QStringLiteral("rowDivider"));
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: #C9C9C9;"));
            rows->addWidget(divider);
        }
    }
    // The last row scrolls clear of the panel.
    rows->addSpacing(m_panel->sizeHint().height());
    rows->addStretch(1);
    QScrollArea* scroll = transparentScrollArea(list);
    scroll->setObjectName(QStringLiteral("bluetoothRows"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    areaColumn->addWidget(scroll);
    // A child made after its parent is on screen stays hidden until it is shown, and no layout
    // does that for the panel.
    m_panel->show();
    placePanel();
}

void ConnectionWidget::placePanel()
{
    // Resizes also arrive while the list is empty and there is no panel.
    if (!m_panel)
    {
        return;
    }
    const int height = m_panel->sizeHint().height();
    // Full width along the bottom edge: with the content 600 high and a panel of 160, the top lies
    // at 440.
    m_panel->setGeometry(0, m_content->height() - height, m_content->width(), height);
    // The panel and the area are siblings that overlap, so the panel has to be on top for its
    // buttons to get the clicks.
    m_panel->raise();
}

bool ConnectionWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
    {
        placePanel();
    }
    // The resize is only observed and goes on to m_content as usual.
    return QWidget::eventFilter(watched, event);
}

QString ConnectionWidget::headerText() const
{
    return m_header->text();
}

QList<ConnectionButton*> ConnectionWidget::rows() const
{
    return m_area ? m_area->findChildren<ConnectionButton*>() : QList<ConnectionButton*>();
}

int ConnectionWidget::dividerCount() const
{
    return m_area ? int(m_area->findChildren<QFrame*>(QStringLiteral("rowDivider")).size()) : 0;
}

bool ConnectionWidget::showsSearching() const
{
    // The animation is built only in the branch without devices, so finding it means that the list
    // is empty.
    return m_area && m_area->findChild<NoSensorsAnimationWidget*>() != nullptr;
}

KadenzoButton* ConnectionWidget::openSettingsButton() const
{
    // A rebuild sets just one of the two, depending on whether there are devices.
    return m_emptyOpenSettings ? m_emptyOpenSettings : m_panelOpenSettings;
}

} // namespace kadenzo
