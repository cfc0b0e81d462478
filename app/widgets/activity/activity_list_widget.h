#pragma once

#include "widgets/courses/course_card.h"
#include "widgets/play_along/summary/summary_info_opener.h"

#include <QPointer>
#include <QScrollArea>

#include <functional>

class QVariantAnimation;
class QVBoxLayout;

namespace kadenzo
{

class ActivityModel;
class CanvasOpacityEffect;
class Clock;
class CourseModel;

// The scrolling list of the activity statistics, rebuilt from the model at
// each of its changes: nothing before an answer; only the empty state when
// nothing was played (free play and courses under 1 s); otherwise the
// streak card (day and week), the play-time card (while there is play
// time), the timing and dynamics cards (the summary panels for a day, the
// charts otherwise) and the achievements card (day and week). The list is
// transparent without an answer and fades in over 300 ms when one comes.
// UI thread.
class ActivityListWidget : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int kFadeMs = 300;
    static constexpr int kGap = 16;

    struct Actions
    {
        SummaryInfoOpener openTooltip;
        // What the empty state's card reads, and the course page it opens.
        CourseContent* courseContent = nullptr;
        CourseCard::PageFactory coursePage;
    };

    // `courses` (may be null) gives the empty state's suggestion.
    ActivityListWidget(ActivityModel& model, CourseModel* courses, Actions actions, Clock& clock,
                       QWidget* parent = nullptr);
    ~ActivityListWidget() override;

    // The cards now shown, top to bottom (the empty state is one).
    QList<QWidget*> cards() const;
    double opacity() const;
    QVariantAnimation* fade() const { return m_fade; }

private:
    void rebuild();
    // Transparent until the next fade.
    void hideContent();
    void add(QWidget* card);

    ActivityModel& m_model;
    QPointer<CourseModel> m_courses;
    Actions m_actions;
    Clock& m_clock;
    QWidget* m_content;
    QVBoxLayout* m_column;
    QList<QPointer<QWidget>> m_cards;
    QPointer<CanvasOpacityEffect> m_opacity; // while hidden or fading in
    QVariantAnimation* m_fade;
    bool m_hadResponse = false;
};

} // namespace kadenzo
