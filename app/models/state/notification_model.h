#pragma once

#include "models/state/state_model.h"

#include <QFuture>
#include <QList>
#include <QTime>

namespace kadenzo
{

class UserModel;

// Device notifications: the practice reminder's settings and the push
// token. The desktop has no push service and schedules no reminder, so
// nothing reads, stores or schedules these; the token calls complete at
// once. UI thread.
class NotificationModel : public StateModel
{
public:
    QTime reminderTime() const { return m_reminderTime; }
    // Monday first; the days the reminder is due.
    const QList<bool>& reminderWeekdays() const { return m_reminderWeekdays; }

    // Whether the app was opened for its notifications: never on the
    // desktop, where no push notification opens it.
    bool shouldNavigateToNotificationScreen() const { return false; }
    // Hands the user's push token to the backend: there is none here.
    QFuture<void> sendCurrentToken(UserModel& user) const;

private:
    QTime m_reminderTime{16, 0};
    QList<bool> m_reminderWeekdays = QList<bool>(7, false);
};

} // namespace kadenzo
