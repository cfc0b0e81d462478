/*
 * Stacks the two filter cards, grooves above fills, in one scrolling column and gives that to a
 * page scaffold that fills the widget. Both cards work on the same SkillTagFilterModel, which is
 * held by reference and so has to outlive the page.
 */
#include "screens/classroom/tags_filter_screen.h"

#include "screens/classroom/tags_filter_widget.h"
#include "utils/styles/theme.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace kadenzo
{

TagsFilterScreen::TagsFilterScreen(SkillTagFilterModel& tags, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tagsFilterScreen"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(16);
    m_grooves = new TagsFilterWidget(tags, SkillTagType::groove, content);
    m_fills = new TagsFilterWidget(tags, SkillTagType::fill, content);
    column->addWidget(m_grooves);
    column->addWidget(m_fills);
    // Takes up the spare height, so that the cards keep their own height at the top of a tall
    // page.
    column->addStretch(1);
    QScrollArea* scroll = transparentScrollArea(content);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    PageScaffoldOptions options;
    options.title = QStringLiteral("Tags");
    // The page has no back item on the left; the close item on the right takes its place.
    options.implyBackButton = false;
    options.rightStyle = TopBarStyle::close;
    options.backgroundColor = Theme::pageBackground;
    m_scaffold = new PageScaffold(scroll, options, this);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_scaffold);
}

} // namespace kadenzo
