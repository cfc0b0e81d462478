#pragma once

#include "models/classes/activity_rewards.h"
#include "models/enums/activity_type.h"
#include "models/responses/tracking_response.h"

#include <QDate>
#include <QDateTime>
#include <QWidget>

#include <optional>

namespace kadenzo
{

class ActivityWhiteBox;
class StyledLabel;

// The day-streak card: "Day Streaks", a white box with the current and the
// longest streak as the server counted them (empty without streak
// information), the seven days of the current week with their marks, and
// the footnote on what earns a streak day. In the day view the selected
// day's circle has a gold ring when it lies in the current week. UI thread.
class ActivityStreakWidget : public QWidget
{
    Q_OBJECT

public:
    static inline const QColor kRing{0xC8, 0xA9, 0x00};
    static constexpr int kCircle = 36;
    static constexpr int kRingWidth = 2;

    // `today` picks the week of the row; its days start on `firstDayOfWeek`
    // (0 = Sunday) and are named in `languageCode`.
    ActivityStreakWidget(const QDateTime& date, ActivityType type,
                         std::optional<TrackingStreakResponse> streakInfo, const QDate& today,
                         int firstDayOfWeek, const QString& languageCode, QWidget* parent = nullptr);
    ~ActivityStreakWidget() override;

    static QString pictureOf(ActivityDayMark mark);

    // The row's day `index` (0 to 6), its mark and whether its circle is ringed.
    QDate rowDay(int index) const { return m_weekStart.addDays(index); }
    ActivityDayMark mark(int index) const;
    bool isRinged(int index) const;
    // The circle of day `index` in the card's coordinates.
    QRect circleRect(int index) const;

    ActivityWhiteBox* box() const { return m_box; }
    StyledLabel* currentStreak() const { return m_current; }
    StyledLabel* longestStreak() const { return m_longest; }
    QWidget* row() const { return m_row; }

private:
    QDateTime m_date;
    ActivityType m_type;
    std::optional<TrackingStreakResponse> m_streakInfo;
    QDate m_weekStart;
    ActivityWhiteBox* m_box;
    StyledLabel* m_current = nullptr;
    StyledLabel* m_longest = nullptr;
    QWidget* m_row = nullptr;
};

} // namespace kadenzo
