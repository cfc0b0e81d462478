/*
 * Keeps a column of cards in step with the model: at each change rebuild() deletes the old cards
 * and creates new ones from the current response. Visibility is handled apart from the cards, by
 * an opacity effect on m_content that hideContent() installs and m_fade drives from 0 to 1.
 * m_hadResponse remembers whether the previous rebuild had an answer, so the fade runs when an
 * answer first arrives and not at later changes.
 */
#include "widgets/activity/activity_list_widget.h"

#include "models/state/activity_model.h"
#include "models/state/course_model.h"
#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "utils/text/app_locale.h"
#include "widgets/activity/activity_achievement_widget.h"
#include "widgets/activity/activity_dynamic_consistency_widget.h"
#include "widgets/activity/activity_no_data_widget.h"
#include "widgets/activity/activity_playtime_widget.h"
#include "widgets/activity/activity_streak_widget.h"
#include "widgets/activity/activity_timing_widget.h"
#include "widgets/canvas/canvas_opacity_effect.h"
#include "widgets/page/transparent_scroll_area.h"
#include "widgets/play_along/summary/summary_dynamic_consistency_widget.h"
#include "widgets/play_along/summary/summary_timing_widget.h"

#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kadenzo
{

namespace
{
constexpr int kListSidePadding = 16;
constexpr double kListSummaryInset = 16.0;
} // namespace

ActivityListWidget::ActivityListWidget(ActivityModel& model, CourseModel* courses, Actions actions,
                                       Clock& clock, QWidget* parent)
    : QScrollArea(parent), m_model(model), m_courses(courses), m_actions(std::move(actions)), m_clock(clock),
      m_content(new QWidget), m_column(new QVBoxLayout(m_content)), m_fade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("activityList"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_content->setObjectName(QStringLiteral("activityListContent"));
    m_column->setContentsMargins(kListSidePadding, 8, kListSidePadding, kListSidePadding);
    m_column->setSpacing(kGap);
    // This stretch stays the last item and keeps the cards at the top; add() relies on it.
    m_column->addStretch(1);
    placeTransparentBody(this, m_content);

    m_fade->setDuration(kFadeMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value)
            {
                // The effect is gone once a fade has finished, and the guarded pointer is then
                // null.
                if (m_opacity)
                {
                    m_opacity->setOpacity(value.toDouble());
                }
            });
    // Once faded in the list paints directly, without the effect's offscreen pass.
    connect(m_fade, &QVariantAnimation::finished, this, [this] { m_content->setGraphicsEffect(nullptr); });
    // Starts transparent. The direct rebuild() below covers a model that already holds a response
    // and may not signal again.
    hideContent();
    connect(&m_model, &StateModel::changed, this, &ActivityListWidget::rebuild);
    rebuild();
}

ActivityListWidget::~ActivityListWidget() = default;

double ActivityListWidget::opacity() const
{
    return m_opacity ? m_opacity->opacity() : 1.0;
}

void ActivityListWidget::hideContent()
{
    // A running fade would overwrite the 0 set below. stop() does not emit finished(), so the
    // effect is not removed here.
    m_fade->stop();
    if (!m_opacity)
    {
        // setGraphicsEffect() hands the effect to m_content and deletes it when it is replaced by
        // null, which clears m_opacity.
        m_opacity = new CanvasOpacityEffect(m_content);
        m_content->setGraphicsEffect(m_opacity);
    }
    m_opacity->setOpacity(0.0);
}

QList<QWidget*> ActivityListWidget::cards() const
{
    QList<QWidget*> result;
    for (const QPointer<QWidget>& card : m_cards)
    {
        if (card && !card->isHidden())
        {
            result.append(card);
        }
    }
    return result;
}

void ActivityListWidget::add(QWidget* card)
{
    m_cards.append(card);
    // Inserts before the closing stretch: with two cards the count is 3 and the new card goes to
    // index 2. The order of the add() calls is thus the order on screen.
    m_column->insertWidget(m_column->count() - 1, card);
}

void ActivityListWidget::rebuild()
{
    for (const QPointer<QWidget>& card : m_cards)
    {
        // Deleting a widget also takes it out of the layout, so just the stretch remains. For a
        // card that is already gone this deletes null, which does nothing.
        delete card.data();
    }
    m_cards.clear();
    const std::optional<TrackingResponse>& response = m_model.response();
    if (!response)
    {
        hideContent();
        // Makes the next answer fade in again.
        m_hadResponse = false;
        return;
    }
    // Runs for the first answer after none. A change that arrives during the fade swaps the cards
    // and lets the fade go on.
    if (!m_hadResponse)
    {
        m_hadResponse = true;
        hideContent();
        m_fade->start();
    }
    const ActivityType type = m_model.type();
    // The sum decides, so either kind of play is enough: 0 and 0 lead to the empty state, 0 and 1
    // to the cards.
    if (response->overall.freePlayTime + response->overall.coursesTime < 1)
    {
        // The course pointer is null when no model was given or when it has since been deleted.
        add(new ActivityNoDataWidget(m_model.noDataType(), response->lastPlayedCourseId, m_courses.data(),
                                     m_actions.courseContent, m_actions.coursePage, m_content));
        return;
    }
    const bool dayOrWeek = type == ActivityType::day || type == ActivityType::week;
    const QString language = languageCodeOf(appContext().locale());
    if (dayOrWeek)
    {
        // Today is the clock's local date at this rebuild; the card gets a plain date and not the
        // clock.
        add(new ActivityStreakWidget(m_model.date(), type, response->streakInfo,
                                     m_clock.now().toLocalTime().date(), m_model.firstDayOfWeek(), language,
                                     m_content));
    }
    if (!m_model.playtime().isEmpty())
    {
        add(new ActivityPlaytimeWidget(m_model, m_clock, m_content));
    }
    // A day is shown by the summary panels, fed with the day's own figures; the longer types get
    // charts, fed with the model's data series.
    if (type == ActivityType::day)
    {
        add(new SummaryTimingWidget(m_model.timingAccuracy(), {}, m_actions.openTooltip, kListSummaryInset,
                                    m_clock, m_content));
        add(new SummaryDynamicConsistencyWidget(m_model.dynamicConsistency(), {}, std::nullopt,
                                                m_actions.openTooltip, m_clock, m_content));
    }
    else
    {
        add(new ActivityTimingWidget(type, m_model.timingAccuracyData(), m_actions.openTooltip, m_clock,
                                     m_content));
        add(new ActivityDynamicConsistencyWidget(type, m_model.dynamicConsistencyData(),
                                                 m_actions.openTooltip, m_clock, m_content));
    }
    if (dayOrWeek)
    {
        add(new ActivityAchievementWidget(type, m_model.date(), response, m_model.firstDayOfWeek(), language,
                                          m_clock, m_content));
    }
}

} // namespace kadenzo
