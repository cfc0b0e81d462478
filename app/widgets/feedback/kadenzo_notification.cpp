/*
 * Builds a banner card and sorts mouse input on it into clicks and flings. A press on the card
 * opens a gesture, moves add timed positions to m_samples and may turn it into a drag, and the
 * release decides: a drag can only dismiss, anything else can only run the tap handler. Showing,
 * placing and dismissing are left to TransientEntry. Whatever changes the content must lay the
 * card out again before calling place().
 */
#include "widgets/feedback/kadenzo_notification.h"

#include "utils/styles/theme.h"
#include "widgets/buttons/image_button.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace kadenzo
{

namespace
{
constexpr int kInset = 8;
constexpr int kShadowRoom = 45; // offset 15 and twice the blur of 15
constexpr double kDragSlop = 4;
} // namespace

KadenzoNotification::KadenzoNotification(const QString& title, const QString& message,
                                         std::function<void()> onTap, QWidget* parent)
    : TransientEntry(QMargins(kInset, kInset, kInset, kShadowRoom), parent), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("kadenzoNotification"));
    auto* row = new QHBoxLayout(this);
    // The widget is larger than its card, so the margins hold the room around the card plus 16 of
    // padding: 24 at the left, top and right, 61 at the bottom.
    row->setContentsMargins(kInset + 16, kInset + 16, kInset + 16, kShadowRoom + 16);
    row->setSpacing(16);
    auto* column = new QVBoxLayout;
    m_column = column;
    column->setSpacing(0);
    m_title = new StyledLabel(Theme::TextStyle::titleMedium, this);
    m_title->setObjectName(QStringLiteral("notificationTitle"));
    m_title->setText(title);
    column->addWidget(m_title);
    m_message = new StyledLabel(Theme::TextStyle::bodyMedium, this);
    m_message->setObjectName(QStringLiteral("notificationMessage"));
    m_message->setTextStyle(Theme::TextStyle::bodyMedium, 1);
    m_message->setText(message);
    column->addWidget(m_message);
    row->addLayout(column, 1);

    m_close = new ImageButton(this);
    m_close->setObjectName(QStringLiteral("closeControl"));
    const QPixmap pixmap = assetPixmap(QString::fromLatin1(KadenzoToastWidget::kCloseAsset), 2);
    QImage image = pixmap.toImage();
    image.setDevicePixelRatio(pixmap.devicePixelRatio());
    m_close->setImage(image);
    m_close->setFixedSize(24, 24);
    m_close->setCursor(Qt::PointingHandCursor);
    connect(m_close, &ImageButton::clicked, this, &TransientEntry::dismiss);
    row->addWidget(m_close, 0, Qt::AlignTop);
}

KadenzoNotification* KadenzoNotification::show(QWidget* context, const QString& title, const QString& message,
                                               std::function<void()> onTap)
{
    auto* banner = new KadenzoNotification(title, message, std::move(onTap));
    return insert(context, banner) ? banner : nullptr;
}

KadenzoButton* KadenzoNotification::setAction(const QString& title, std::function<void()> action)
{
    // An earlier button is destroyed first, which also takes it out of the column; on the first
    // call the pointer is null and the delete does nothing.
    delete m_action;
    m_action = new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::small, title, this);
    m_action->setObjectName(QStringLiteral("notificationAction"));
    m_action->setOnPressed(
        [this, action = std::move(action)]
        {
            // A copy: the banner may go before the action ends.
            const std::function<void()> run = action;
            // After this call the lambda uses only its local copy and no member, so the action may
            // do anything to the banner.
            dismiss();
            if (run)
            {
                run();
            }
        });
    m_column->addSpacing(12);
    m_column->addWidget(m_action, 0, Qt::AlignLeft);
    // The banner may be on screen already: lay it out again at once, so that
    // its card grows around the button before it is placed.
    m_action->show();
    layout()->invalidate();
    layout()->activate();
    place();
    return m_action;
}

void KadenzoNotification::setTexts(const QString& title, const QString& message)
{
    m_title->setText(title);
    m_message->setText(message);
    // geometryFor takes its height from the layout, so sizes cached for the old texts have to go
    // before the banner is placed.
    layout()->invalidate();
    layout()->activate();
    place();
}

QRect KadenzoNotification::geometryFor(int overlayWidth) const
{
    // The height depends on the width because the texts may wrap, and it includes the margins with
    // the shadow's room.
    return {0, 0, overlayWidth, layout()->totalHeightForWidth(overlayWidth)};
}

void KadenzoNotification::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCard(painter, Theme::card, 20, 20);
}

double KadenzoNotification::flingVelocity(const std::deque<QPointF>& samples)
{
    if (samples.size() < 2)
    {
        return 0;
    }
    const QPointF last = samples.back();
    QPointF first = last;
    // Walks back from the newest sample to the oldest one within 100 ms. For (0, 300), (50, 290),
    // (120, 260) it stops before the first, and -30 pixels in 70 ms give about -429, fast enough
    // to dismiss.
    for (auto it = samples.rbegin(); it != samples.rend(); ++it)
    {
        if (last.x() - it->x() > kVelocityWindowMs)
        {
            break;
        }
        first = *it;
    }
    const double elapsed = last.x() - first.x();
    // Upward is negative. After holding still for over 100 ms before the release, only the release
    // sample is in the window, elapsed is 0 and the drag counts as no fling.
    return elapsed > 0 ? (last.y() - first.y()) * 1000 / elapsed : 0;
}

void KadenzoNotification::sample(const QMouseEvent& event)
{
    // The y is global, so a movement of the banner itself does not distort the speed.
    m_samples.emplace_back(double(event.timestamp()), event.globalPosition().y());
    // Drops samples older than 400 ms, which keeps a long drag from growing the queue, but leaves
    // at least two.
    while (m_samples.size() > 2 && m_samples.back().x() - m_samples.front().x() > 4 * kVelocityWindowMs)
    {
        m_samples.pop_front();
    }
}

void KadenzoNotification::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !boxRect().contains(event->position().toPoint()))
    {
        // A press in the shadow's room outside the card is passed on to the parent.
        event->ignore();
        return;
    }
    m_pressed = true;
    m_dragging = false;
    m_pressAt = event->globalPosition();
    m_samples.clear();
    sample(*event);
}

void KadenzoNotification::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
    {
        return;
    }
    sample(*event);
    // Once set, the flag stays for the whole gesture: a pointer that strays more than 4 pixels up
    // or down and comes back no longer counts as a click.
    if (std::abs(event->globalPosition().y() - m_pressAt.y()) > kDragSlop)
    {
        m_dragging = true;
    }
}

void KadenzoNotification::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed)
    {
        return;
    }
    m_pressed = false;
    sample(*event);
    if (m_dragging)
    {
        if (flingVelocity(m_samples) < kDismissVelocity)
        {
            dismiss();
        }
        return;
    }
    if (boxRect().contains(event->position().toPoint()) && m_onTap)
    {
        // The handler may destroy the banner and m_onTap with it, so a local copy is run.
        const std::function<void()> onTap = m_onTap;
        onTap();
    }
}

} // namespace kadenzo
