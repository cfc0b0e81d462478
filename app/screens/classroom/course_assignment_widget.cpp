/*
 * Shows one course as a header over a stack of chapter boxes. The boxes are kept in a cache by id,
 * while a second list holds those in the stack, in order. Changing the course and toggling the
 * header both go through rebuildChapters, which fills the stack from the cache when open and
 * empties it when closed. The mark follows the homework model on its own path, so choosing a part
 * rebuilds no chapters here.
 */
#include "screens/classroom/course_assignment_widget.h"

#include "models/classes/assignment_catalogue.h"
#include "models/state/homework_model.h"
#include "screens/classroom/chapter_assignment_widget.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/tap_area.h"
#include "widgets/classroom/disclosure_icon.h"
#include "widgets/classroom/homework_parts.h"
#include "widgets/classroom/rounded_box.h"
#include "widgets/classroom/stack_column.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kadenzo
{

// The key is read from m_course after the argument was moved into it, which depends on m_course
// being declared before m_courseKey.
CourseAssignmentWidget::CourseAssignmentWidget(HomeworkModel& homework, SkillTagFilterModel& tags,
                                               CourseAssignmentResponse course, ShownArea shownArea,
                                               QWidget* parent)
    : QWidget(parent), m_homework(homework), m_tags(tags), m_course(std::move(course)),
      m_courseKey(keyOf(m_course))
{
    setObjectName(QStringLiteral("courseAssignment"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(8);
    auto* name = new StyledLabel(Theme::TextStyle::titleMedium, line);
    name->setObjectName(QStringLiteral("courseName"));
    name->setColor(Theme::darkText);
    row->addWidget(name);
    m_mark = new RoundedBox(Qt::transparent, 2, line);
    m_mark->setFixedSize(12, 12);
    row->addWidget(m_mark);
    row->addStretch(1);
    m_icon = new DisclosureIcon(false, line);
    row->addWidget(m_icon);
    m_header = new TapArea(
        line, [this] { setExpanded(!m_expanded); }, this);
    m_header->setObjectName(QStringLiteral("courseHeader"));
    column->addWidget(m_header);
    m_chapterBox = new StackColumn(this);
    m_chapterBox->setSpacing(8);
    m_chapterBox->hide();
    if (shownArea)
    {
        // The area is asked for the stack itself, so it comes back in the coordinates in which the
        // chapters are placed.
        m_chapterBox->setShownArea([this, shownArea] { return shownArea(m_chapterBox); });
    }
    column->addWidget(m_chapterBox);
    connect(&m_homework, &HomeworkModel::changed, this, &CourseAssignmentWidget::updateMark);
    // Passes a copy of the member. The key is unchanged, so nothing is reset; the call fills in
    // the name and sets the first mark.
    setCourse(m_course);
}

QString CourseAssignmentWidget::keyOf(const CourseAssignmentResponse& course)
{
    // The level is appended to the name: "Algebra" at level 2 gives "Algebra2". The chapters play
    // no part, so a course whose chapters were filtered keeps its key.
    return course.name + QString::number(course.level);
}

void CourseAssignmentWidget::setCourse(CourseAssignmentResponse course)
{
    // Taken before the move below, which leaves the parameter's contents unspecified.
    const QString key = keyOf(course);
    m_course = std::move(course);
    findChild<StyledLabel*>(QStringLiteral("courseName"))->setText(m_course.name);
    if (key != m_courseKey)
    {
        // Another course stands here now: it starts closed.
        m_courseKey = key;
        // Must be false before rebuildChapters runs below, so that it takes the closed branch and
        // makes no boxes for the new course.
        m_expanded = false;
        m_icon->setExpanded(false);
        m_chapterBox->hide();
        dropChapters();
    }
    // Needed for the same course too: its list of chapters may have changed while it is open.
    rebuildChapters();
    updateMark();
}

void CourseAssignmentWidget::setExpanded(bool expanded)
{
    // Set first, because rebuildChapters reads it. The stack is filled before it is shown.
    m_expanded = expanded;
    m_icon->setExpanded(expanded);
    rebuildChapters();
    m_chapterBox->setVisible(expanded);
}

void CourseAssignmentWidget::rebuildChapters()
{
    if (!m_expanded)
    {
        // Closed: each chapter box starts closed at the next opening.
        for (ChapterAssignmentWidget* chapter : std::as_const(m_chapterBoxes))
        {
            chapter->collapseNow();
        }
        // Only the list of shown boxes is emptied; the boxes themselves wait in m_chapterBoxes for
        // the next opening.
        m_chapters.clear();
        m_chapterBox->setWidgets({});
        return;
    }
    // A chapter that stays at its place keeps its state; one at another
    // place starts closed, as a new box would.
    const QList<ChapterAssignmentResponse> sorted = AssignmentCatalogue::sortedChapters(m_course.chapters);
    QList<ChapterAssignmentWidget*> shown;
    QList<QWidget*> stacked;
    for (int i = 0; i < sorted.size(); ++i)
    {
        // Both ids form the key of the cache, so equal chapter ids in different courses stay
        // apart.
        const QPair<std::int64_t, std::int64_t> id(sorted[i].courseId, sorted[i].chapterId);
        ChapterAssignmentWidget* chapter = m_chapterBoxes.value(id);
        if (chapter == nullptr)
        {
            chapter = new ChapterAssignmentWidget(m_homework, m_tags, sorted[i], m_course.name, m_chapterBox);
            m_chapterBoxes.insert(id, chapter);
        }
        else if (m_chapters.value(i) != chapter)
        {
            // m_chapters still holds the previous order here. If A, B, C becomes A, C, then A
            // keeps its state, while C, now at place 1 where B stood, is collapsed.
            chapter->collapseNow();
        }
        shown.append(chapter);
        stacked.append(chapter);
    }
    // Replaced only after the loop, which compares against the old order.
    m_chapters = shown;
    m_chapterBox->setWidgets(stacked);
}

void CourseAssignmentWidget::dropChapters()
{
    // The stack lets go of the boxes before they are deleted. deleteLater keeps them alive until
    // control is back in the event loop, in case one of them is still handling an event.
    m_chapterBox->setWidgets({});
    for (ChapterAssignmentWidget* chapter : std::as_const(m_chapterBoxes))
    {
        chapter->deleteLater();
    }
    m_chapterBoxes.clear();
    m_chapters.clear();
}

void CourseAssignmentWidget::updateMark()
{
    const auto& chosen = m_homework.chosenChapterPartIds();
    bool marked = false;
    // Without a set of chosen parts the course stays unmarked.
    if (chosen)
    {
        // Looks at the course's data and not at the boxes, so the mark is right while the course
        // is closed. A part without an id cannot match.
        for (const ChapterAssignmentResponse& chapter : m_course.chapters)
        {
            for (const auto& id : {chapter.basicId, chapter.moderateId, chapter.challengingId})
            {
                marked = marked || (id && chosen->contains(*id));
            }
        }
    }
    m_marked = marked;
    // Painted or not in a place kept for it: a toggle lays nothing out.
    m_mark->setColor(marked ? HomeworkParts::kMarkBlue : QColor(Qt::transparent));
}

void CourseAssignmentWidget::updateShown()
{
    m_chapterBox->updateShown();
}

void CourseAssignmentWidget::moveEvent(QMoveEvent*)
{
    // Moved in the list by the courses above it.
    updateShown();
}

void CourseAssignmentWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()), 16, 16);
}

} // namespace kadenzo
