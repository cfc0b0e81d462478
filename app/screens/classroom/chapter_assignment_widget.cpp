#include "screens/classroom/chapter_assignment_widget.h"

#include "models/classes/assignment_catalogue.h"
#include "models/state/homework_model.h"
#include "screens/classroom/chapter_part_assignment_widget.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/tap_area.h"
#include "widgets/classroom/disclosure_icon.h"
#include "widgets/classroom/homework_assignment_widget.h"
#include "widgets/classroom/homework_parts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kadenzo
{

ChapterAssignmentWidget::ChapterAssignmentWidget(HomeworkModel& homework, SkillTagFilterModel& tags,
                                                 ChapterAssignmentResponse chapter, QString courseName,
                                                 QWidget* parent)
    : QWidget(parent), m_homework(homework), m_tags(tags), m_chapter(std::move(chapter)),
      m_courseName(std::move(courseName))
{
    setObjectName(QStringLiteral("chapterAssignment"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 12, 10);
    column->setSpacing(8);
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_row = new HomeworkAssignmentWidget(
        HomeworkParts::coverArt(m_chapter.courseId, m_chapter.chapterId), m_chapter.songTitle,
        m_courseName + QStringLiteral(" - Ch. ") + QString::number(m_chapter.level), false, line);
    row->addWidget(m_row, 1);
    m_icon = new DisclosureIcon(false, line);
    row->addWidget(m_icon);
    m_header = new TapArea(
        line, [this] { setExpanded(!m_expanded); }, this);
    m_header->setObjectName(QStringLiteral("chapterHeader"));
    column->addWidget(m_header);
    m_partBox = new QWidget(this);
    auto* parts = new QVBoxLayout(m_partBox);
    parts->setContentsMargins(52, 0, 0, 0);
    parts->setSpacing(4);
    m_partBox->hide();
    column->addWidget(m_partBox);
    connect(&m_homework, &HomeworkModel::changed, this, &ChapterAssignmentWidget::updateMark);
    updateMark();
}

void ChapterAssignmentWidget::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_icon->setExpanded(expanded);
    if (expanded && m_parts.isEmpty())
    {
        for (ChapterLevel level : {ChapterLevel::basic, ChapterLevel::moderate, ChapterLevel::challenging})
        {
            if (AssignmentCatalogue::partId(m_chapter, level))
            {
                auto* part = new ChapterPartAssignmentWidget(m_homework, m_tags, m_courseName, m_chapter,
                                                             level, m_partBox);
                m_partBox->layout()->addWidget(part);
                m_parts.append(part);
            }
        }
    }
    m_partBox->setVisible(expanded);
}

void ChapterAssignmentWidget::updateMark()
{
    const auto& chosen = m_homework.chosenChapterPartIds();
    bool marked = false;
    if (chosen)
    {
        for (ChapterLevel level : {ChapterLevel::basic, ChapterLevel::moderate, ChapterLevel::challenging})
        {
            const std::optional<std::int64_t> id = AssignmentCatalogue::partId(m_chapter, level);
            marked = marked || (id && chosen->contains(*id));
        }
    }
    m_row->setMarked(marked);
}

void ChapterAssignmentWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::card);
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
}

} // namespace kadenzo
