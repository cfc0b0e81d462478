/*
 * Shows the tags of one type as chips on a rounded card and keeps them in step with the shared
 * filter model. Taps on a chip or on the clear button only change the model; its changed signal
 * then leads to rebuild(), which reads the tags and their selection afresh. The card keeps no
 * selection of its own, so two cards on one model cannot disagree.
 */
#include "screens/classroom/tags_filter_widget.h"

#include "models/state/skill_tag_filter_model.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/buttons/volantix_filter_chip.h"
#include "widgets/classroom/chip_wrap.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kadenzo
{

TagsFilterWidget::TagsFilterWidget(SkillTagFilterModel& tags, SkillTagType type, QWidget* parent)
    : QWidget(parent), m_tags(tags), m_type(type)
{
    setObjectName(type == SkillTagType::groove ? QStringLiteral("groovesFilter")
                                               : QStringLiteral("fillsFilter"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    auto* title = new StyledLabel(Theme::TextStyle::titleLarge, this);
    title->setText(type == SkillTagType::groove ? QStringLiteral("Grooves") : QStringLiteral("Fills"));
    title->setColor(Theme::darkText);
    header->addWidget(title);
    header->addStretch(1);
    m_clear = new PressableText(QStringLiteral("Clear All"), this);
    m_clear->setObjectName(QStringLiteral("clearAll"));
    m_clear->setFont(Theme::font(Theme::TextStyle::bodyLarge, 2));
    m_clear->setColor(Theme::accentBlue);
    // Passes this card's type, so that the request covers the grooves or the fills, not both.
    m_clear->setAction([this] { m_tags.clearTags(m_type); });
    header->addWidget(m_clear);
    column->addLayout(header);
    m_wrap = new ChipWrap(this);
    column->addWidget(m_wrap);
    connect(&m_tags, &SkillTagFilterModel::changed, this, &TagsFilterWidget::rebuild);
    rebuild();
}

QList<VolantixFilterChip*> TagsFilterWidget::chips() const
{
    QList<VolantixFilterChip*> result;
    for (QWidget* chip : m_wrap->chips())
    {
        // The cast holds because rebuild() alone fills the wrap, and it puts in nothing but
        // VolantixFilterChip objects.
        result.append(static_cast<VolantixFilterChip*>(chip));
    }
    return result;
}

void TagsFilterWidget::rebuild()
{
    QList<QWidget*> chips;
    for (const SkillTagFilterModel::Tag& tag : m_tags.tagsWithType(m_type))
    {
        // The callback keeps its own copy of the tag, as the loop's reference is gone by the time
        // the chip is tapped.
        chips.append(new VolantixFilterChip(m_tags.isSelected(tag), *tag,
                                            [this, tag](bool selected)
                                            { m_tags.updateSelection(tag, selected); }));
    }
    m_wrap->setChips(chips);
}

void TagsFilterWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::card);
    painter.drawRoundedRect(QRectF(rect()), 16, 16);
}

} // namespace kadenzo
