/*
 * Turns one homework of the model into a column of cards and opens a course page from them. The
 * constructor ties the model's change signal to rebuild(), which drops the cards and makes them
 * again from the homework with the stored id, so no card is updated in place. m_cards and
 * m_buttons run in parallel, one entry per assignment. A tap either toggles the assignment in the
 * model or calls play(), which chains three reads (tooltips, the course, its chapters), stores
 * tooltips and chapters in the course model and then pushes the page.
 */
#include "widgets/classroom/active_homework_assignments_widget.h"

#include "models/state/course_model.h"
#include "models/state/homework_model.h"
#include "services/api/course_content.h"
#include "services/async_helpers.h"
#include "widgets/buttons/tap_area.h"
#include "widgets/classroom/homework_assignment_widget.h"
#include "widgets/classroom/homework_parts.h"
#include "widgets/classroom/rounded_box.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/screen_factory.h"
#include "widgets/page/asset_image_view.h"

#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QVBoxLayout>

namespace kadenzo
{

Q_LOGGING_CATEGORY(homeworkPlayLog, "kadenzo.homework")

ActiveHomeworkAssignmentsWidget::ActiveHomeworkAssignmentsWidget(HomeworkModel& homework,
                                                                 CourseModel* courses, CourseContent* content,
                                                                 std::int64_t homeworkId, bool canEdit,
                                                                 ScreenFactory& screens, QWidget* parent)
    : QWidget(parent), m_homework(homework), m_courses(courses), m_content(content), m_homeworkId(homeworkId),
      m_canEdit(canEdit), m_screens(screens)
{
    setObjectName(QStringLiteral("homeworkAssignments"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Connected before the first build, so later changes of the model arrive here; the connection
    // ends with this widget.
    connect(&m_homework, &HomeworkModel::changed, this, &ActiveHomeworkAssignmentsWidget::rebuild);
    rebuild();
}

QWidget* ActiveHomeworkAssignmentsWidget::card(int index) const
{
    // QList::value() gives null for an index out of range, so callers need no bounds check of
    // their own.
    return m_cards.value(index);
}

QWidget* ActiveHomeworkAssignmentsWidget::button(int index) const
{
    return m_buttons.value(index);
}

void ActiveHomeworkAssignmentsWidget::rebuild()
{
    // Gone later: a card's own button may be what asked for this rebuild.
    for (QWidget* card : std::as_const(m_cards))
    {
        // Taken out and hidden at once, because deleteLater() frees the card only when control is
        // back in the event loop; until then it would show beside its replacement.
        layout()->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    // Both lists are emptied before the lookup below, so a homework that is gone leaves no pointer
    // to a card about to be deleted.
    m_cards.clear();
    m_buttons.clear();
    const HomeworkModel::Homework homework = m_homework.homeworkWithId(m_homeworkId);
    if (!homework)
    {
        return;
    }
    for (const HomeworkAssignmentResponse& assignment : homework->assignments)
    {
        auto* card = new RoundedBox(Qt::white, 10, this);
        card->setObjectName(QStringLiteral("assignmentCard"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(10, 10, 12, 10);
        row->setSpacing(10);
        // Stretch 1 gives the cover and texts all the spare width and keeps the button at the
        // right edge.
        row->addWidget(new HomeworkAssignmentWidget(
                           HomeworkParts::coverArt(assignment.courseId, assignment.chapterId),
                           assignment.songTitle, HomeworkParts::assignmentSubtitle(assignment), false, card),
                       1);
        // Stays null for an inactive homework and is still appended, so button(i) belongs to
        // card(i).
        QWidget* button = nullptr;
        if (homework->active)
        {
            // The right to edit alone picks the action: remove with it, play without it.
            const bool remove = m_canEdit;
            auto* icon = new AssetImageView(QString::fromLatin1(remove ? kRemoveButton : kPlayButton),
                                            remove ? QSize(19, 19) : QSize(20, 20));
            // The lambda holds its own copy of the assignment, since a tap comes long after this
            // loop's reference has ended.
            auto* tap = new TapArea(
                icon,
                [this, assignment, remove]
                {
                    if (remove)
                    {
                        m_homework.toggleAssignmentToActiveHomework(assignment);
                    }
                    else
                    {
                        play(assignment);
                    }
                },
                card);
            tap->setObjectName(remove ? QStringLiteral("removeAssignment")
                                      : QStringLiteral("playAssignment"));
            row->addWidget(tap);
            button = tap;
        }
        layout()->addWidget(card);
        m_cards.append(card);
        m_buttons.append(button);
    }
}

void ActiveHomeworkAssignmentsWidget::play(const HomeworkAssignmentResponse& assignment)
{
    if (!m_courses || !m_content)
    {
        return;
    }
    // Copied out of the model, so the reads below keep a valid course even if the model's list
    // changes meanwhile. An assignment whose course is not in the list opens nothing.
    std::optional<Course> found;
    for (const Course& course : m_courses->courses())
    {
        if (course.id == assignment.courseId)
        {
            found = course;
            break;
        }
    }
    if (!found)
    {
        return;
    }
    const Course course = *found;
    const auto failed = [](std::exception_ptr)
    { qCWarning(homeworkPlayLog) << "homework: opening a chapter failed"; };
    // Each read starts only when the one before has succeeded. Every step gets the same failure
    // handler, so an error in any of them is logged and ends the chain with no page opened.
    whenFinished(
        this, m_content->getTooltips(),
        [this, course, assignment, failed](QList<Tooltip> tooltips)
        {
            whenFinished(
                this, m_content->getCourse(course),
                [this, course, assignment, tooltips, failed]
                {
                    whenFinished(
                        this, m_content->getChapters(course),
                        [this, course, assignment, tooltips](QList<Chapter> chapters)
                        {
                            // The course model may have been destroyed during the reads; the
                            // QPointer is then null and only the storing is skipped.
                            if (m_courses)
                            {
                                m_courses->updateTooltips(tooltips);
                                m_courses->updateChapters(chapters);
                            }
                            // The user may have left this screen during the reads. The data is
                            // kept by then, but no page is pushed over whatever shows now.
                            if (!isVisible())
                            {
                                return;
                            }
                            // The level is passed one lower than the assignment has it:
                            // chapterLevel 3 goes in as 2.
                            QWidget* page = m_screens.createCourseDetailScreen(
                                course, int(assignment.chapterLevel - 1), assignment.difficulty);
                            if (page == nullptr)
                            {
                                KadenzoToast::showToast(this,
                                                        QStringLiteral("The course page is not available"));
                                return;
                            }
                            KadenzoNavigator::push(this, page);
                        },
                        failed);
                },
                failed);
        },
        failed);
}

} // namespace kadenzo
