/*
 * Stacks a chapter's texts and a divider from top to bottom once, at construction; the chapter is
 * not kept, so another chapter or alignment needs a new column.
 */
#include "widgets/highway/highway_left_info_column.h"

#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

HighwayLeftInfoColumn::HighwayLeftInfoColumn(const Chapter& chapter, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("highwayLeftInfoColumn"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The order of the calls is the order on screen and in labels(). The caller's alignment gives
    // the horizontal side; the top is added here.
    const auto add = [&](const QString& text, Theme::TextStyle style, int weight, const QColor& colour)
    {
        auto* label = new StyledLabel(style, this);
        label->setTextStyle(style, weight);
        label->setText(text);
        label->setColor(colour);
        label->setAlignment(alignment | Qt::AlignTop);
        column->addWidget(label);
        m_labels.append(label);
    };
    const AppLocalizations& texts = localizations(parent ? parent : this);
    add(chapter.songTitle, Theme::TextStyle::titleLarge, 1, Theme::darkText);
    add(chapter.artist, Theme::TextStyle::bodyLarge, 0, Theme::text);
    auto* divider = new QWidget(this);
    divider->setObjectName(QStringLiteral("infoDivider"));
    divider->setFixedHeight(1);
    // A plain child widget paints no background of its own, so without this the palette colour set
    // below would not show.
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, Theme::divider);
    divider->setPalette(palette);
    // This 6 comes on top of the column's spacing of 4, so the divider stands 10 clear of the
    // texts.
    column->addSpacing(6);
    column->addWidget(divider);
    column->addSpacing(6);
    add(texts.temposTitle(chapter.bpms + QStringLiteral(" BPM")), Theme::TextStyle::bodyMedium, 0,
        Theme::text);
    add(texts.timeSignaturesTitle(chapter.timeSignatures), Theme::TextStyle::bodyMedium, 0, Theme::text);
    // Takes up spare height, so the texts stay together at the top.
    column->addStretch(1);
}

HighwayLeftInfoColumn::~HighwayLeftInfoColumn() = default;

} // namespace kadenzo
