/*
 * Shows one notification as a rounded card with a picture, a title and a body line. The
 * constructor sets all the content, and the age in the body is worked out against the `now` passed
 * in, so it does not advance while the card stays on screen. Whether there is a destination user
 * decides how the card behaves: only then does it show the hand cursor and open a profile on a
 * left click.
 */
#include "screens/social/notification_item_widget.h"

#include "models/classes/activity_texts.h"
#include "models/classes/profile_user.h"
#include "screens/social/open_profile.h"
#include "utils/styles/theme.h"
#include "widgets/page/profile_picture_widget.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kadenzo
{

NotificationItemWidget::NotificationItemWidget(NotificationResponse notification, const QDateTime& now,
                                               ScreenFactory& screens, QWidget* parent)
    : QWidget(parent), m_notification(std::move(notification)), m_screens(screens)
{
    setObjectName(QStringLiteral("notificationItem"));
    // Refers to the member, since the parameter has been moved from by now.
    const std::optional<ProfileResponse>& user = m_notification.destinationUser;
    if (user)
    {
        setCursor(Qt::PointingHandCursor);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    // Without a user both stay empty, and the picture is made all the same.
    std::optional<QString> url;
    QString userId;
    if (user)
    {
        const ProfileUser profile = ProfileUser::from(*user);
        url = profile.profileThumbnailUrl;
        userId = profile.id.value_or(QString());
    }
    // The text joins both ids, as in "profile u1 n7", so two notifications about the same user
    // still get different ones.
    m_picture = new ProfilePictureWidget(
        url, 20, QStringLiteral("profile ") + userId + QLatin1Char(' ') + m_notification.id, false,
        std::nullopt, this);
    // The picture and the texts let the mouse through, so that a click on them reaches the card's
    // own mouseReleaseEvent().
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_picture, 0, Qt::AlignVCenter);

    auto* texts = new QWidget(this);
    texts->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_title = new StyledLabel(Theme::TextStyle::titleSmall, texts);
    m_title->setObjectName(QStringLiteral("notificationTitle"));
    m_title->setColor(Theme::darkText);
    m_title->setText(m_notification.title);
    m_body = new StyledLabel(Theme::TextStyle::bodySmall, texts);
    m_body->setObjectName(QStringLiteral("notificationBody"));
    m_body->setColor(Theme::text);
    // The age shares the body's label, so it follows directly after the last word.
    m_body->setText(m_notification.body + QLatin1Char(' ') +
                    notificationDifference(m_notification.createdAt, now));
    column->addWidget(m_title);
    column->addWidget(m_body);
    row->addWidget(texts, 1);
}

QString NotificationItemWidget::titleText() const
{
    return m_title->text();
}

QString NotificationItemWidget::bodyText() const
{
    return m_body->text();
}

void NotificationItemWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset puts the 1-wide outline on whole pixels inside the widget: at a width
    // of 300 the path runs from 0.5 to 299.5 and the line covers 0 to 300.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    // Filled before the outline is drawn, as the fill would otherwise cover the inner half of the
    // line.
    painter.fillPath(card, Theme::card);
    painter.setPen(QPen(Theme::tabBarBorder, 1));
    painter.drawPath(card);
}

void NotificationItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must fall inside the card, so dragging off it before letting go cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_notification.destinationUser)
    {
        openProfile(this, m_screens, ProfileUser::from(*m_notification.destinationUser));
        return;
    }
    // Other releases go to the base class, which ignores them, so the parent can still get them.
    QWidget::mouseReleaseEvent(event);
}

} // namespace kadenzo
