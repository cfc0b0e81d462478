/*
 * Shows three figures of an activity as fixed rows, filled once in the constructor. addRow() makes
 * a row of two labels and appends the value label to m_values, whose order has to follow the Row
 * enum because valueLabel() uses the enum as an index. paintEvent() finds the rows again through
 * those labels and draws the lines between them.
 */
#include "widgets/classroom/homework_activity_widget.h"

#include "models/classes/activity_texts.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/text/summary_format.h"
#include "widgets/classroom/homework_parts.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
constexpr int kActivityRowHeight = 36;
} // namespace

HomeworkActivityWidget::HomeworkActivityWidget(const HomeworkAssignmentActivityResponse& activity,
                                               QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("homeworkActivity"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Leaves one pixel between rows, which paintEvent() fills with the divider.
    column->setSpacing(1);
    const AppLocalizations& texts = localizations(this);
    const QLocale locale = appContext().locale();
    // Added in the order of Row; a new row needs its enum value at the same place. Any play time
    // other than 0 counts as good.
    addRow(texts.playTimeTitle(), classroomPlayingTimeFormatted(activity.playtime, texts),
           activity.playtime != 0);
    // The fraction itself is compared, not the rounded text, and a value equal to the threshold is
    // good.
    addRow(texts.timingAccuracyTitle(), formatSummaryPercent(activity.timingAccuracy, locale),
           activity.timingAccuracy >= kSummaryGoodThreshold);
    addRow(texts.dynamicConsistencyTitle(), formatSummaryPercent(activity.dynamicConsistency, locale),
           activity.dynamicConsistency >= kSummaryGoodThreshold);
}

void HomeworkActivityWidget::addRow(const QString& label, const QString& value, bool good)
{
    auto* row = new QWidget(this);
    row->setFixedHeight(kActivityRowHeight);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* name = new StyledLabel(Theme::TextStyle::bodyMedium, row);
    name->setText(label);
    name->setColor(Theme::text);
    auto* shown = new StyledLabel(Theme::TextStyle::bodyMedium, row);
    shown->setTextStyle(Theme::TextStyle::bodyMedium, 2);
    shown->setText(value);
    shown->setColor(good ? HomeworkParts::kGood : HomeworkParts::kBad);
    // The number is taken before the append below, so the names count from 0.
    shown->setObjectName(QStringLiteral("activityValue%1").arg(m_values.size()));
    line->addWidget(name);
    line->addStretch(1);
    line->addWidget(shown);
    layout()->addWidget(row);
    m_values.append(shown);
}

StyledLabel* HomeworkActivityWidget::valueLabel(Row row) const
{
    // Gives null if no label stands at that index.
    return m_values.value(int(row));
}

void HomeworkActivityWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Starts at 1, so there is a line above each row but the first. Rows are 36 high with a gap of
    // 1, so at its natural height the second row begins at 37 and its line lies at 36.
    for (int i = 1; i < m_values.size(); ++i)
    {
        // Relies on the value label being a direct child of its row.
        const QWidget* row = m_values[i]->parentWidget();
        painter.fillRect(QRectF(0, row->y() - 1, width(), 1), Theme::divider);
    }
}

} // namespace kadenzo
