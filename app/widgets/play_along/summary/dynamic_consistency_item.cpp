/*
 * Builds a column of labels from one consistency item, entirely in the constructor: a coloured dot
 * with the type's name, the value, and a verdict when there are hits. Nothing here follows later
 * changes of the item, so new data needs a new widget. The texts go through one helper that sets
 * font, colour and plain-text format.
 */
#include "widgets/play_along/summary/dynamic_consistency_item.h"

#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/text/summary_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{

const QColor kConsistent(0x00, 0xA2, 0x1F);
const QColor kInconsistent(0xFF, 0x17, 0x44);

// Paints the dot beside the name: a corner radius of 5 on a 10 by 10 square gives a full circle.
class ColorSquare : public QWidget
{
public:
    ColorSquare(const QColor& color, QWidget* parent) : QWidget(parent), m_color(color)
    {
        setFixedSize(10, 10);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
    }

private:
    QColor m_color;
};

// Plain text keeps markup characters in a translation literal. The colour goes into a copy of the
// label's palette, so its other roles stay as they were. The parent owns the result.
QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* result = new QLabel(parent);
    result->setTextFormat(Qt::PlainText);
    result->setText(text);
    result->setFont(font);
    QPalette palette = result->palette();
    palette.setColor(QPalette::WindowText, color);
    result->setPalette(palette);
    return result;
}

} // namespace

QColor DynamicConsistencyItem::colorOf(DynamicConsistencyType type)
{
    return type == DynamicConsistencyType::hands ? QColor(0x00, 0x71, 0xD3) : QColor(0x00, 0xB6, 0xF2);
}

DynamicConsistencyItem::DynamicConsistencyItem(const SummaryDynamicConsistencyItem& item, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(item.type == DynamicConsistencyType::hands ? QStringLiteral("dynamicConsistencyHands")
                                                             : QStringLiteral("dynamicConsistencyFeet"));
    const AppLocalizations& texts = localizations(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Created without a parent; addLayout() below hands it to the column.
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new ColorSquare(colorOf(item.type), this));
    row->addWidget(label(item.type == DynamicConsistencyType::hands ? texts.hands() : texts.feet(),
                         Theme::font(Theme::TextStyle::bodyMedium), Theme::darkText, this));
    row->addStretch(1);
    column->addLayout(row);
    column->addSpacing(2);
    // The hit flag decides here, not the value: 0 with hits is still formatted as a percentage.
    m_value =
        label(item.hasHits ? formatSummaryPercent(item.value, appContext().locale()) : QStringLiteral("-"),
              Theme::font(Theme::TextStyle::headlineLarge), Theme::darkText, this);
    m_value->setObjectName(QStringLiteral("dynamicConsistencyValue"));
    column->addWidget(m_value);
    // Without hits there is no verdict, and m_status keeps its null default, which callers of
    // statusLabel() must expect.
    if (item.hasHits)
    {
        // The threshold itself counts as consistent.
        const bool consistent = item.value >= kSummaryGoodThreshold;
        m_status =
            label(consistent ? texts.consistentTitle() : texts.inconsistentTitle(),
                  Theme::font(Theme::TextStyle::bodyMedium), consistent ? kConsistent : kInconsistent, this);
        m_status->setObjectName(QStringLiteral("dynamicConsistencyStatus"));
        column->addWidget(m_status);
    }
}

} // namespace kadenzo
