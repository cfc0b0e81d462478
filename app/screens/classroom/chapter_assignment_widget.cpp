/*
 * Shows a box that opens and closes under its header, with all pieces placed by hand. A header tap
 * flips m_expanded through setExpanded(), which builds the level items on first need and then
 * shows or hides their column. That change reaches event() as a layout request, where place() sets
 * the pieces and the parent is told of the new height. heightForWidth() and place() do the same
 * sums and must change together.
 */
#include "screens/classroom/chapter_assignment_widget.h"

#include "models/classes/assignment_catalogue.h"
#include "models/state/homework_model.h"
#include "screens/classroom/chapter_part_assignment_widget.h"
#include "utils/styles/theme.h"
#include "widgets/classroom/disclosure_icon.h"
#include "widgets/classroom/homework_assignment_widget.h"
#include "widgets/classroom/homework_parts.h"
#include "widgets/classroom/stack_column.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kadenzo
{

namespace
{
const QMargins kChapterMargins(10, 10, 12, 10);
constexpr int kChapterSpacing = 8;
constexpr int kChapterIconGap = 10;
} // namespace

ChapterAssignmentWidget::ChapterAssignmentWidget(HomeworkModel& homework, SkillTagFilterModel& tags,
                                                 ChapterAssignmentResponse chapter, QString courseName,
                                                 QWidget* parent)
    : QWidget(parent), m_homework(homework), m_tags(tags), m_chapter(std::move(chapter)),
      m_courseName(std::move(courseName)), m_tap(this, [this] { setExpanded(!m_expanded); })
{
    setObjectName(QStringLiteral("chapterAssignment"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The hand over the header only.
    setMouseTracking(true);
    m_row = new HomeworkAssignmentWidget(
        HomeworkParts::coverArt(m_chapter.courseId, m_chapter.chapterId), m_chapter.songTitle,
        m_courseName + QStringLiteral(" - Ch. ") + QString::number(m_chapter.level), false, this);
    m_icon = new DisclosureIcon(false, this);
    m_partBox = new StackColumn(this);
    // The levels' column itself starts at 10, so its items stand 62 from the box's left edge.
    m_partBox->setMargins(QMargins(52, 0, 0, 0));
    m_partBox->setSpacing(4);
    m_partBox->hide();
    connect(&m_homework, &HomeworkModel::changed, this, &ChapterAssignmentWidget::updateMark);
    // The homework may already hold one of these levels before its first change signal.
    updateMark();
}

// Reaches half of the spacing, 4, below the cover, whether the box is open or closed. Presses and
// the hand cursor both go by this area.
QRect ChapterAssignmentWidget::headerRect() const
{
    return {0, 0, width(),
            kChapterMargins.top() + HomeworkAssignmentWidget::kCoverSize + kChapterSpacing / 2};
}

// Closed, the height is the cover plus 20. Open, it adds 8 and the column's height at the inner
// width: a box 300 wide gives the column 300 - 10 - 12 = 278.
int ChapterAssignmentWidget::heightForWidth(int width) const
{
    int height = kChapterMargins.top() + HomeworkAssignmentWidget::kCoverSize + kChapterMargins.bottom();
    if (m_expanded)
    {
        const int inner = std::max(0, width - kChapterMargins.left() - kChapterMargins.right());
        height += kChapterSpacing + m_partBox->heightForWidth(inner);
    }
    return height;
}

QSize ChapterAssignmentWidget::sizeHint() const
{
    const int width = kChapterMargins.left() + m_row->sizeHint().width() + kChapterIconGap +
                      m_icon->sizeHint().width() + kChapterMargins.right();
    return {width, heightForWidth(width)};
}

QSize ChapterAssignmentWidget::minimumSizeHint() const
{
    // The width of 0 lets a parent make the box as narrow as it likes. The height is taken at the
    // present width, or at the hinted one while there is none.
    return {0, heightForWidth(width() > 0 ? width() : sizeHint().width())};
}

bool ChapterAssignmentWidget::event(QEvent* event)
{
    // Without a layout here, Qt posts this event when a child is shown, hidden or changes its size
    // hint, so the box must place its pieces itself and pass the change up.
    if (event->type() == QEvent::LayoutRequest)
    {
        // The levels changed their height.
        place();
        updateGeometry();
        return true;
    }
    return QWidget::event(event);
}

void ChapterAssignmentWidget::resizeEvent(QResizeEvent*)
{
    place();
}

void ChapterAssignmentWidget::place()
{
    const QSize icon = m_icon->sizeHint();
    const int inner = std::max(0, width() - kChapterMargins.left() - kChapterMargins.right());
    const int rowHeight = HomeworkAssignmentWidget::kCoverSize;
    // The row gives up the arrow's width and a gap of 10; the arrow keeps to the right margin and
    // is centred on the cover's height.
    m_row->setGeometry(kChapterMargins.left(), kChapterMargins.top(),
                       std::max(0, inner - kChapterIconGap - icon.width()), rowHeight);
    m_icon->setGeometry(width() - kChapterMargins.right() - icon.width(),
                        kChapterMargins.top() + (rowHeight - icon.height()) / 2, icon.width(), icon.height());
    // A closed column keeps its old geometry, which does not matter while it is hidden.
    if (m_expanded)
    {
        m_partBox->setGeometry(kChapterMargins.left(), kChapterMargins.top() + rowHeight + kChapterSpacing,
                               inner, m_partBox->heightForWidth(inner));
    }
}

void ChapterAssignmentWidget::mousePressEvent(QMouseEvent* event)
{
    // A press on the levels' side of the box is left for the parent.
    if (!headerRect().contains(event->position().toPoint()))
    {
        event->ignore();
        return;
    }
    m_tap.press(*event);
}

void ChapterAssignmentWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_tap.release(*event);
}

void ChapterAssignmentWidget::mouseMoveEvent(QMouseEvent* event)
{
    const Qt::CursorShape shape =
        headerRect().contains(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor;
    // Mouse tracking brings a move event for every step, so the cursor is set only when it
    // differs.
    if (cursor().shape() != shape)
    {
        setCursor(shape);
    }
    QWidget::mouseMoveEvent(event);
}

void ChapterAssignmentWidget::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_icon->setExpanded(expanded);
    // The items are made on the first opening and kept, so a box never opened stays cheap and a
    // later opening only shows them again.
    if (expanded && m_parts.isEmpty())
    {
        for (ChapterLevel level : {ChapterLevel::basic, ChapterLevel::moderate, ChapterLevel::challenging})
        {
            // A level without a part id gets no item: a chapter with only basic and challenging
            // ids gets two.
            if (AssignmentCatalogue::partId(m_chapter, level))
            {
                auto* part = new ChapterPartAssignmentWidget(m_homework, m_tags, m_courseName, m_chapter,
                                                             level, m_partBox);
                m_partBox->addWidget(part);
                m_parts.append(part);
            }
        }
    }
    // Done after the items are added, so the column's first layout request already counts them.
    m_partBox->setVisible(expanded);
}

void ChapterAssignmentWidget::collapseNow()
{
    if (!m_expanded)
    {
        return;
    }
    m_expanded = false;
    m_icon->setExpanded(false, false);
    // A box kept hidden (out of view or filtered out) hides its levels
    // when it shows again: hiding them now would visit every widget in them
    // for nothing, and a tag change may close many boxes at once.
    if (!isHidden())
    {
        m_partBox->hide();
    }
    // Needed even when the column was not hidden above: the height depends on m_expanded alone, so
    // it has already shrunk.
    updateGeometry();
}

void ChapterAssignmentWidget::setVisible(bool visible)
{
    // Makes up for the hiding that collapseNow() put off. It must come before the box is shown, or
    // the old levels would appear in a closed box.
    if (visible && !m_expanded && !m_partBox->isHidden())
    {
        m_partBox->hide();
    }
    QWidget::setVisible(visible);
}

void ChapterAssignmentWidget::updateMark()
{
    const auto& chosen = m_homework.chosenChapterPartIds();
    bool marked = false;
    // No chosen ids at all means no mark. With level ids 11, 12 and 13, a chosen set holding 12
    // marks the header, and removing 12 clears it.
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
    // Fills the whole box, so opened levels lie on the same card as the header.
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
}

} // namespace kadenzo
