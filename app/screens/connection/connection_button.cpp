/*
 * Draws one device row and turns a tap into a connect or disconnect request. The labels are filled
 * once, in the constructor, from the device's state at that moment; a later state shows because
 * the owner builds new rows. tap() sends the request through the sender, then reports the device
 * and the state to show through the callback, without touching its own labels. The mouse handlers
 * only feed m_tap, whose callback runs tap().
 */
#include "screens/connection/connection_button.h"

#include "services/kadenzo_interop_sender.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kadenzo
{

ConnectionButton::ConnectionButton(int position, int count, BluetoothDevicesModel::DevicePointer device,
                                   Changed onChanged, KadenzoInteropSender* sender, QWidget* parent)
    : QWidget(parent), m_position(position), m_count(count), m_device(std::move(device)),
      m_onChanged(std::move(onChanged)), m_sender(sender),
      m_name(new StyledLabel(Theme::TextStyle::titleSmall)),
      m_state(new StyledLabel(Theme::TextStyle::bodyMedium)), m_tap(this, [this] { tap(); })
{
    setObjectName(QStringLiteral("ConnectionButton"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(64);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 10, 20, 10);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    m_name->setObjectName(QStringLiteral("deviceName"));
    m_name->setText(m_device->nameInUI());
    m_name->setColor(Theme::darkText);
    column->addWidget(m_name);
    auto* kind = new StyledLabel(Theme::TextStyle::bodySmall);
    kind->setText(AppLocalization::instance().inputOutputTitle());
    kind->setColor(Theme::text);
    column->addWidget(kind);
    // The labels were made without a parent; joining the row's layout makes them children of this
    // widget. The stretch of 1 gives the names the spare width and keeps the state at the right
    // edge.
    row->addLayout(column, 1);
    m_state->setObjectName(QStringLiteral("deviceState"));
    m_state->setText(stateTitle(m_device->state));
    m_state->setColor(m_device->state == BluetoothDeviceConnectingState::connected ? Theme::text
                                                                                   : Theme::darkText);
    m_state->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_state);
}

QString ConnectionButton::stateTitle(BluetoothDeviceConnectingState state)
{
    const AppLocalizations& texts = AppLocalization::instance();
    // There is no default branch, so a compiler can warn when a new state is not handled.
    // Disconnected and offline share the text after the switch.
    switch (state)
    {
    case BluetoothDeviceConnectingState::connecting:
        return texts.connectingTitle();
    case BluetoothDeviceConnectingState::connected:
        return texts.connectedTitle();
    case BluetoothDeviceConnectingState::disconnecting:
        return texts.disconnectingTitle();
    case BluetoothDeviceConnectingState::disconnected:
    case BluetoothDeviceConnectingState::offline:
        break;
    }
    return texts.notConnectedTitle();
}

QString ConnectionButton::nameText() const
{
    return m_name->text();
}

QString ConnectionButton::stateText() const
{
    return m_state->text();
}

QColor ConnectionButton::stateColor() const
{
    return m_state->color();
}

void ConnectionButton::tap()
{
    using State = BluetoothDeviceConnectingState;
    const BluetoothDevicesModel::DevicePointer device = m_device;
    // Stays as it is when the device is connecting or disconnecting; the other states overwrite it
    // below.
    State next = State::disconnected;
    switch (device->state)
    {
    case State::disconnected:
    case State::offline:
        next = State::connecting;
        // Without a sender no request goes out, but the next state is still reported, so the row
        // reads as connecting.
        if (m_sender)
        {
            m_sender->connectToWindowsBluetoothSensor(device->name, device->id);
        }
        break;
    case State::connected:
        next = State::disconnecting;
        if (m_sender)
        {
            m_sender->disconnectToWindowsBluetoothSensor(device->name, device->id);
        }
        break;
    case State::connecting:
    case State::disconnecting:
        // Only the shown state: the next report sets the real one.
        break;
    }
    if (m_onChanged)
    {
        // In ConnectionWidget this stores the state and notifies the model, which rebuilds the
        // list. The old row is only marked for later deletion there, so it still exists when the
        // call returns.
        m_onChanged(device, next);
    }
}

void ConnectionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // The first of three rows gets top 20 and bottom 0, the middle one 0 and 0, the last 0 and 20;
    // a single row is first and last at once and gets 20 for both.
    const double top = topRounded() ? kRadius : 0.0;
    const double bottom = bottomRounded() ? kRadius : 0.0;
    QPainterPath shape;
    shape.moveTo(box.left(), box.top() + top);
    // The outline runs clockwise from the left edge. Each arc is a quarter of a circle in a square
    // of twice the radius, so 20 gives a 40 by 40 square; a radius of 0 gives an empty square, the
    // arc adds nothing and the corner stays sharp.
    shape.arcTo(QRectF(box.left(), box.top(), 2 * top, 2 * top), 180, -90);
    shape.lineTo(box.right() - top, box.top());
    shape.arcTo(QRectF(box.right() - 2 * top, box.top(), 2 * top, 2 * top), 90, -90);
    shape.lineTo(box.right(), box.bottom() - bottom);
    shape.arcTo(QRectF(box.right() - 2 * bottom, box.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 0, -90);
    shape.lineTo(box.left() + bottom, box.bottom());
    shape.arcTo(QRectF(box.left(), box.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 270, -90);
    shape.closeSubpath();
    painter.fillPath(shape, m_tap.isDown() ? QColor(0xF2, 0xF2, 0xF2) : QColor(Qt::white));
}

void ConnectionButton::mousePressEvent(QMouseEvent* event)
{
    m_tap.press(*event);
}

void ConnectionButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_tap.release(*event);
}

} // namespace kadenzo
