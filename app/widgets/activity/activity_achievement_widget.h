#pragma once

#include "models/enums/activity_type.h"
#include "models/responses/tracking_response.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <optional>

namespace kadenzo
{

class ActivityAchievementItem;
class Clock;
class StyledLabel;

// The achievements card of the day and week views: "Achievements" and one
// row per reward of the interval, grouped in the week view under the day
// that earned them ("Tue, Feb 20"). It shows nothing (and takes no room)
// where activityAchievementGroups() gives none. UI thread.
class ActivityAchievementWidget : public QWidget
{
    Q_OBJECT

public:
    ActivityAchievementWidget(ActivityType type, const QDateTime& date,
                              const std::optional<TrackingResponse>& response, int firstDayOfWeek,
                              const QString& languageCode, Clock& clock, QWidget* parent = nullptr);
    ~ActivityAchievementWidget() override;

    bool isEmptyCard() const { return m_empty; }
    const QList<StyledLabel*>& headings() const { return m_headings; }
    const QList<ActivityAchievementItem*>& items() const { return m_items; }

private:
    bool m_empty = true;
    QList<StyledLabel*> m_headings;
    QList<ActivityAchievementItem*> m_items;
};

} // namespace kadenzo
