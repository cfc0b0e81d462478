#pragma once

#include "models/responses/profile_activity_response.h"

#include <QDateTime>
#include <QWidget>

namespace kadenzo
{

class ProfilePictureWidget;
class ScreenFactory;
class StyledLabel;

// One social notification: a rounded card with the picture of the person it
// concerns, its title, and its body followed by its age ("59m", "23h",
// "1d"). A tap opens that person's profile; without a person the card shows
// the placeholder picture and ignores taps. UI thread.
class NotificationItemWidget : public QWidget
{
    Q_OBJECT
public:
    NotificationItemWidget(NotificationResponse notification, const QDateTime& now, ScreenFactory& screens,
                           QWidget* parent = nullptr);

    const NotificationResponse& notification() const { return m_notification; }
    QString titleText() const;
    QString bodyText() const;
    ProfilePictureWidget* picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    NotificationResponse m_notification;
    ScreenFactory& m_screens;
    ProfilePictureWidget* m_picture;
    StyledLabel* m_title;
    StyledLabel* m_body;
};

} // namespace kadenzo
