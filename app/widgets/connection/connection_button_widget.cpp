/*
 * Draws a pill that folds down to an icon and turns changes of the models into its texts, its
 * width and the start of the connection flow. A change of the sensors goes through
 * sensorsChanged() to updateSmallButton(), which compares the device count with the last one and
 * sets timers; setCollapsed() then animates the width. The fold state, the drawn width and the
 * loss time are shared, and refresh() derives texts, visibility and geometry from them, so it has
 * to run after they change. Taps and a granted permission meet in startConnectionFlow().
 */
#include "widgets/connection/connection_button_widget.h"

#include "models/provider/model_registry.h"
#include "models/state/bluetooth_activated_model.h"
#include "models/state/firmware_model.h"
#include "models/state/hover_model.h"
#include "models/state/notes_model.h"
#include "models/state/permission_model.h"
#include "models/state/sensors_model.h"
#include "models/state/tab_bar_model.h"
#include "services/clock/clock.h"
#include "services/clock/timer_set.h"
#include "services/kadenzo_interop_sender.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/canvas/box_shadow.h"
#include "widgets/dialogs/error_dialog.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kadenzo
{

namespace
{
constexpr int kContentInset = 58; // the expanded row is 375 less this wide
constexpr int kIconSize = 40;
} // namespace

// The widget stays 381 × 62 in both states (375 + 6 by 56 + 6); only the pill inside it changes
// width. The registry may lack a model: the pointers are tested before they are connected and
// again where they are read.
ConnectionButtonWidget::ConnectionButtonWidget(ModelRegistry& models, Clock& clock, QWidget* parent)
    : QWidget(parent), m_models(models), m_timers(std::make_unique<TimerSet>(clock))
{
    setObjectName(QStringLiteral("ConnectionButtonWidget"));
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);

    // The row is cut off while the pill animates: it is laid out at its
    // full width and clipped to the box.
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("connectionButtonContent"));
    // Presses on the icon and labels have to reach the button itself, which tests them against the
    // pill.
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(m_content);
    row->setContentsMargins(8, 0, 12, 0);
    row->setSpacing(10);
    m_icon = new AssetImageView(QStringLiteral("assets/images/connection/disconnected-device.png"),
                                QSize(kIconSize, kIconSize), m_content);
    m_icon->setObjectName(QStringLiteral("connectionIcon"));
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_texts = new QWidget(m_content);
    auto* texts = new QVBoxLayout(m_texts);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    m_title = new StyledLabel(Theme::TextStyle::titleSmall, m_texts);
    m_title->setObjectName(QStringLiteral("connectionTitle"));
    m_title->setColor(Theme::darkText);
    m_second = new StyledLabel(Theme::TextStyle::bodySmall, m_texts);
    m_second->setObjectName(QStringLiteral("connectionSecondLine"));
    m_second->setColor(Theme::text);
    // Equal stretches above and below keep the title centred when the second line is hidden.
    texts->addStretch(1);
    texts->addWidget(m_title);
    texts->addWidget(m_second);
    texts->addStretch(1);
    row->addWidget(m_texts, 1);
    m_settings = new StyledLabel(Theme::TextStyle::titleSmall, m_content);
    m_settings->setObjectName(QStringLiteral("connectionSettings"));
    m_settings->setTextStyle(Theme::TextStyle::titleSmall, 1);
    m_settings->setColor(Theme::accentBlue);
    row->addWidget(m_settings, 0, Qt::AlignVCenter);

    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value)
            {
                // The width is stored before the signal goes out, so a listener that reads
                // boxRect() gets the new place.
                m_boxWidth = value.toInt();
                refresh();
                emit boxRectChanged();
            });

    // Start: the first update, then the listeners.
    m_sensors = models.get<SensorsModel>();
    m_permission = models.get<PermissionModel>();
    m_bluetoothActivated = models.get<BluetoothActivatedModel>();
    m_firmware = models.get<FirmwareModel>();
    // This ends in refresh(), so the labels and the row have to exist by now. The button is still
    // expanded and knows of no loss, so the call sets the first fold timer.
    updateSmallButton();
    if (m_sensors)
    {
        connect(m_sensors, &StateModel::changed, this, &ConnectionButtonWidget::sensorsChanged);
    }
    if (m_permission)
    {
        connect(m_permission, &StateModel::changed, this, &ConnectionButtonWidget::permissionChanged);
    }
    if (m_bluetoothActivated)
    {
        connect(m_bluetoothActivated, &StateModel::changed, this, &ConnectionButtonWidget::refresh);
    }
    if (m_firmware)
    {
        // The firmware state shows only in the dot, which paintEvent() works out itself, so a
        // repaint is enough.
        connect(m_firmware, &StateModel::changed, this, qOverload<>(&QWidget::update));
    }
    refresh();
}

// Defined here because the header only declares TimerSet, and std::unique_ptr needs the complete
// type to delete it.
ConnectionButtonWidget::~ConnectionButtonWidget() = default;

int ConnectionButtonWidget::deviceCount() const
{
    return m_sensors ? int(m_sensors->items().size()) : 0;
}

// Passes the ids on before the button updates itself. An empty list is passed on too, so both
// models hear of the loss of the last device.
void ConnectionButtonWidget::sensorsChanged()
{
    QStringList ids;
    if (m_sensors)
    {
        for (const Sensor& sensor : m_sensors->items())
        {
            ids.append(sensor.id);
        }
    }
    if (auto* hover = m_models.get<HoverModel>())
    {
        hover->updateDevices(ids);
    }
    if (auto* notes = m_models.get<NotesModel>())
    {
        notes->updateDevices(ids);
    }
    updateSmallButton();
    refresh();
}

// Collapsed, only a lower count matters, and it unfolds the pill. Expanded without a loss, a fold
// timer is set. Expanded for a loss, nothing is scheduled: if 2 devices fall to 1 and then to 0
// four seconds later, the loss time stays that of the first drop.
void ConnectionButtonWidget::updateSmallButton()
{
    const int count = deviceCount();
    if (m_collapsed)
    {
        if (count < m_lastCount)
        {
            // Set before setCollapsed(), whose refresh() reads it through title() and
            // secondLine(); otherwise the pill would begin to unfold with the ordinary title.
            m_lossTime = m_timers->clock().now();
            setCollapsed(false);
            m_timers->start(10000,
                            [this]
                            {
                                // secsTo() gives whole seconds, so asking for 9 leaves room for a
                                // timer that fires slightly early: 9.9 s count as 9. The loss time
                                // is cleared before the fold so that the same refresh brings back
                                // the ordinary title.
                                if (m_lossTime && m_lossTime->secsTo(m_timers->clock().now()) >= 9)
                                {
                                    m_lossTime.reset();
                                    setCollapsed(true);
                                }
                            });
        }
    }
    else if (!m_lossTime)
    {
        m_timers->start(count > 0 ? 1000 : 10000,
                        [this]
                        {
                            if (!m_collapsed)
                            {
                                setCollapsed(true);
                            }
                        });
    }
    // Kept while expanded too, so the next call compares with the latest count: a fall from 2 to 1
    // seen while expanded is not reported again once the pill is folded.
    m_lastCount = count;
    refresh();
}

void ConnectionButtonWidget::permissionChanged()
{
    if (m_permission && m_permission->granted())
    {
        startConnectionFlow();
        return;
    }
    const AppLocalizations& texts = localizations(this);
    ErrorDialog::Fields fields;
    fields.type = DialogType::error;
    fields.message = texts.openSettingsDescription();
    fields.buttonText = texts.openSettingsTitle();
    // Captures nothing and looks the sender up when it runs, so it does not depend on this widget.
    // Without a sender it does nothing.
    fields.action = []
    {
        if (KadenzoInteropSender* sender = appContext().sender ? appContext().sender() : nullptr)
        {
            sender->openAndroidSettingsScreen();
        }
    };
    ErrorDialog::show(this, std::move(fields));
}

void ConnectionButtonWidget::setCollapsed(bool collapsed)
{
    if (m_collapsed == collapsed)
    {
        return;
    }
    m_collapsed = collapsed;
    m_animation->stop();
    // Starting from the drawn width avoids a jump when the direction changes midway: at 200 px on
    // the way to 56, the new run goes from 200 to 375. A run takes the full 300 ms however short
    // the way is.
    m_animation->setStartValue(m_boxWidth);
    m_animation->setEndValue(collapsed ? kCollapsedWidth : kExpandedWidth);
    m_animation->start();
    refresh();
    emit collapsedChanged(collapsed);
}

QString ConnectionButtonWidget::title() const
{
    const AppLocalizations& texts = localizations(this);
    // A loss outranks the count: with one of two devices left, the title still reports the
    // disconnection.
    if (m_lossTime)
    {
        return texts.deviceDisconnectedTitle();
    }
    const int count = deviceCount();
    return count == 1  ? texts.deviceConnectedTitle()
           : count > 1 ? texts.devicesConnectedTitle()
                       : texts.deviceNotConnectedTitle();
}

QString ConnectionButtonWidget::secondLine() const
{
    return m_lossTime && m_sensors ? m_sensors->getConnectedString() : QString();
}

QString ConnectionButtonWidget::iconAsset() const
{
    return deviceCount() > 0 ? QStringLiteral("assets/images/connection/connected-device.png")
                             : QStringLiteral("assets/images/connection/disconnected-device.png");
}

bool ConnectionButtonWidget::showsFirmwareDot() const
{
    return m_firmware && m_firmware->updateAvailable() && m_sensors && m_sensors->volantix2Connected();
}

QRect ConnectionButtonWidget::boxRect() const
{
    // The pill is pinned to the right: its left edge is at 381 − 6 − 375 = 0 when expanded and at
    // 381 − 6 − 56 = 319 when collapsed.
    return {width() - kDotOverhang - m_boxWidth, kDotOverhang, m_boxWidth, kHeight};
}

void ConnectionButtonWidget::refresh()
{
    m_icon->setAssetPath(iconAsset());
    m_title->setText(title());
    const QString second = secondLine();
    m_second->setText(second);
    m_second->setVisible(!second.isEmpty());
    m_settings->setText(localizations(this).settingsTitle());
    // m_collapsed is already true while the pill shrinks, so the width decides: the texts stay
    // until it reaches 56.
    const bool expanded = !m_collapsed || m_boxWidth > kCollapsedWidth;
    m_texts->setVisible(expanded);
    m_settings->setVisible(expanded);
    const QRect box = boxRect();
    // The row keeps 375 − 58 + 52 = 369 px through the whole animation, so the labels are not laid
    // out anew at each step. Only at rest in the collapsed state does it narrow to 56.
    const int rowWidth =
        m_collapsed && m_boxWidth <= kCollapsedWidth ? kCollapsedWidth : kExpandedWidth - kContentInset + 52;
    m_content->setGeometry(box.left(), box.top(), std::max(rowWidth, kCollapsedWidth), kHeight);
    // The row starts at the pill's left edge and is cut at its width: at 200 px, the last 169 of
    // its 369 px are masked.
    m_content->setMask(QRect(0, 0, box.width(), kHeight));
    update();
}

void ConnectionButtonWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
    {
        refresh();
    }
    QWidget::changeEvent(event);
}

void ConnectionButtonWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, m_down ? 40 : 22));
    painter.drawRoundedRect(box.translated(0, 2), kHeight / 2.0, kHeight / 2.0);
    painter.setBrush(m_down ? Theme::card : QColor(Qt::white));
    painter.drawRoundedRect(box, kHeight / 2.0, kHeight / 2.0);
    if (showsFirmwareDot())
    {
        painter.setBrush(Theme::tutorial);
        // On the expanded pill the dot spans 375 − 16 + 6 = 365 to 381 across and 0 to 16 down,
        // just up to the widget's edges. The overhang in sizeHint() makes this room.
        painter.drawEllipse(
            QRectF(box.right() - kDotSize + kDotOverhang, box.top() - kDotOverhang, kDotSize, kDotSize));
    }
}

void ConnectionButtonWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !boxRect().contains(event->position().toPoint()))
    {
        // An ignored press goes on to the parent, so the clear area beside the pill does not
        // swallow clicks.
        event->ignore();
        return;
    }
    m_down = true;
    update();
}

void ConnectionButtonWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap needs both the press and the release inside the pill; dragging off it before the
    // release cancels the tap.
    const bool tapped = m_down && boxRect().contains(event->position().toPoint());
    // Cleared before the flow starts, so the pill is not left looking pressed while the flow runs.
    m_down = false;
    update();
    if (tapped)
    {
        startConnectionFlow();
    }
}

void ConnectionButtonWidget::startConnectionFlow()
{
    // The tab is read at the moment of the start. Without a tab bar model the flag is false, as on
    // any tab but index 0.
    const TabBarModel* tabBar = m_models.get<TabBarModel>();
    const bool firstTab = tabBar && tabBar->selectedIndex() == 0;
    if (m_startFlow)
    {
        m_startFlow(this, firstTab);
    }
}

} // namespace kadenzo
