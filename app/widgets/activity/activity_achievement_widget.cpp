/*
 * Builds a fixed column of labels and reward rows in the constructor; nothing is updated
 * afterwards, so new data needs a new widget. activityAchievementGroups() decides what is listed,
 * and its groups and rewards are shown in the order it returns them. m_headings and m_items record
 * the created widgets in that same order, while the widgets themselves belong to this one as their
 * parent.
 */
#include "widgets/activity/activity_achievement_widget.h"

#include "models/classes/activity_rewards.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/text/date_format.h"
#include "widgets/activity/activity_achievement_item.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
constexpr int kAchievementGap = 8;
constexpr int kAchievementHeadingGap = 16;
constexpr int kAchievementBottomGap = 16;
} // namespace

ActivityAchievementWidget::ActivityAchievementWidget(ActivityType type, const QDateTime& date,
                                                     const std::optional<TrackingResponse>& response,
                                                     int firstDayOfWeek, const QString& languageCode,
                                                     Clock& clock, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("activityAchievementWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout adds no spacing of its own, so the explicit addSpacing() calls are the only gaps.
    layout->setSpacing(0);
    // The day is taken in local time, since a UTC time can fall on another date: 23:30 UTC is
    // already the next day at UTC+2.
    const auto groups = activityAchievementGroups(type, date.toLocalTime().date(), response, firstDayOfWeek);
    if (!groups)
    {
        // A hidden widget is left out of its parent's layout. Returning here also leaves m_empty
        // true and both lists empty.
        hide();
        return;
    }
    m_empty = false;
    auto* title = new StyledLabel(Theme::TextStyle::titleMedium, this);
    title->setTextStyle(Theme::TextStyle::titleMedium, 1);
    title->setColor(Theme::darkText);
    title->setText(localizations(this).achievementsTitle());
    title->setObjectName(QStringLiteral("activityAchievementsTitle"));
    layout->addWidget(title);
    layout->addSpacing(kAchievementGap);
    for (const ActivityAchievementGroup& group : *groups)
    {
        // Only a group with a day gets a heading, so an index into m_headings need not match a
        // group's index.
        if (group.day)
        {
            auto* heading = new StyledLabel(Theme::TextStyle::bodyLarge, this);
            heading->setTextStyle(Theme::TextStyle::bodyLarge, 1);
            heading->setColor(Theme::darkText);
            heading->setText(formatDateSkeleton(*group.day, QStringLiteral("MMMEd"), languageCode));
            m_headings.append(heading);
            layout->addWidget(heading);
            layout->addSpacing(kAchievementHeadingGap);
        }
        for (const TrackingAchievementResponse& reward : group.rewards)
        {
            auto* item = new ActivityAchievementItem(reward, clock, this);
            m_items.append(item);
            layout->addWidget(item);
            layout->addSpacing(kAchievementGap);
        }
        // This adds to the gap after the last row, so 8 + 8 = 16 separates a day's rewards from
        // the next heading.
        if (group.day)
        {
            layout->addSpacing(kAchievementGap);
        }
    }
    layout->addSpacing(kAchievementBottomGap);
}

ActivityAchievementWidget::~ActivityAchievementWidget() = default;

} // namespace kadenzo
