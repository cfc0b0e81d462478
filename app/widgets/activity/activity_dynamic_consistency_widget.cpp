/*
 * Builds the card once, in the constructor, from a list of days that does not change afterwards: a
 * title row with the average, then a canvas with a two-button legend beneath. The canvas holds no
 * picture of its own state; its callback makes a fresh painter at each paint from m_days, m_type,
 * m_selected and the reveal's progress. A legend click goes through select(), which stores the
 * choice, recolours the swatches and replays the reveal. The reveal's progressChanged signal then
 * asks the canvas to repaint.
 */
#include "widgets/activity/activity_dynamic_consistency_widget.h"

#include "utils/context/app_context.h"
#include "utils/painters/activity_dynamic_consistency_painter.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/text/app_locale.h"
#include "utils/text/percent_format.h"
#include "utils/text/summary_format.h"
#include "widgets/activity/activity_chart_reveal.h"
#include "widgets/activity/activity_legend_item.h"
#include "widgets/play_along/summary/summary_panel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace kadenzo
{

namespace
{
constexpr int kConsistencyChartInset = 24;
constexpr int kConsistencyLegendGap = 8;
constexpr int kConsistencyLegendMargin = 16;
constexpr int kYearLabelRoom = 12;
// Swatch colour of the kind that the current selection leaves out.
const QColor kHiddenKind(0xC9, 0xC9, 0xC9);
} // namespace

ActivityDynamicConsistencyWidget::ActivityDynamicConsistencyWidget(ActivityType type,
                                                                   QList<DynamicConsistencyDay> days,
                                                                   SummaryInfoOpener onInfoPressed,
                                                                   Clock& clock, QWidget* parent)
    : QWidget(parent), m_type(type), m_days(std::move(days)), m_onInfoPressed(std::move(onInfoPressed)),
      m_reveal(new ActivityChartReveal(clock, this))
{
    setObjectName(QStringLiteral("activityDynamicConsistencyWidget"));
    const AppLocalizations& texts = localizations(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new SummaryPanel(texts.dynamicConsistencyTitle(), false, this);
    layout->addWidget(m_panel);
    // An empty opener makes the press do nothing. The texts are fetched again at the press, so the
    // lambda keeps no reference to a local of the constructor.
    m_panel->setInfoAction(
        [this](QWidget* anchor)
        {
            if (m_onInfoPressed)
            {
                const AppLocalizations& t = localizations(this);
                m_onInfoPressed(anchor, t.dynamicConsistencyTitle(), t.dynamicConsistencyDescription());
            }
        });
    const QString language = languageCodeOf(appContext().locale());
    const double mean = average(m_days);
    // The colour is chosen from the same whole-percent value that the text shows, so the two agree
    // at the threshold.
    m_panel->setTrailingText(formatPercent(mean, QLocale(language)),
                             mean >= kSummaryGoodThreshold ? Theme::success : Theme::error);

    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    // The selection and the progress are read through `this` at paint time, so a change needs an
    // update() and no new canvas. The language is copied because the local is gone by then.
    m_chart = new ActivityChartCanvas(
        [this, language](QPainter& painter, const QSizeF& size)
        {
            ActivityDynamicConsistencyPainter(m_days, m_type, m_reveal->progress(), language, m_selected)
                .paint(painter, size);
        },
        kConsistencyChartInset, body, int(ActivityDynamicConsistencyPainter::kHeight));
    m_chart->setObjectName(QStringLiteral("activityDynamicConsistencyChart"));
    // The year view's second row of labels reaches below the chart.
    const int chartHeight =
        int(ActivityDynamicConsistencyPainter::kHeight) + (m_type == ActivityType::year ? kYearLabelRoom : 0);
    // In the year view this makes the canvas 12 higher than the height given to its constructor.
    m_chart->setFixedHeight(chartHeight);
    bodyLayout->addWidget(m_chart);
    bodyLayout->addSpacing(kConsistencyLegendGap);

    auto* legend = new QHBoxLayout;
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(0);
    m_hands = new ActivityLegendItem(texts.hands(), body);
    m_hands->setObjectName(QStringLiteral("activityConsistencyHands"));
    m_feet = new ActivityLegendItem(texts.feet(), body);
    m_feet->setObjectName(QStringLiteral("activityConsistencyFeet"));
    // Equal stretches on both sides keep the two entries centred.
    legend->addStretch(1);
    for (ActivityLegendItem* item : {m_hands, m_feet})
    {
        item->setMargin(kConsistencyLegendMargin);
        legend->addWidget(item);
    }
    legend->addStretch(1);
    bodyLayout->addLayout(legend);
    bodyLayout->addSpacing(kConsistencyLegendGap);
    bodyLayout->addStretch(1);
    m_panel->setBody(body);
    // Has to mirror the rows added above: chart, gap of 8, legend, gap of 8. The hint is read
    // after setMargin(), because a margin of 16 adds 32 to it. Measuring one entry is enough, as
    // both have a single line in the same font.
    const int bodyHeight =
        chartHeight + kConsistencyLegendGap + m_hands->sizeHint().height() + kConsistencyLegendGap;
    m_panel->setBodyLayoutHeight(bodyHeight);
    m_panel->setBodyHeight(bodyHeight, false);

    connect(m_hands, &QAbstractButton::clicked, this, [this] { select(DynamicConsistencyType::hands); });
    connect(m_feet, &QAbstractButton::clicked, this, [this] { select(DynamicConsistencyType::feet); });
    connect(m_reveal, &ActivityChartReveal::progressChanged, m_chart, [this] { m_chart->update(); });
    // Gives the swatches their first colours; it needs both legend entries and the chart to exist.
    refreshLegend();
}

ActivityDynamicConsistencyWidget::~ActivityDynamicConsistencyWidget() = default;

// Weighs values, not days: a day with two values counts twice as much as a day with one. Values of
// 1.2, 0.5 and 0 give (1.0 + 0.5) / 2 = 0.75, as the 0 is left out of the sum and of the count.
double ActivityDynamicConsistencyWidget::average(const QList<DynamicConsistencyDay>& days)
{
    double sum = 0.0;
    int count = 0;
    for (const DynamicConsistencyDay& day : days)
    {
        for (const DynamicConsistencyData& data : day.values)
        {
            const double value = std::min(data.value, 1.0);
            if (value > 0.0)
            {
                sum += value;
                ++count;
            }
        }
    }
    // Without a value above 0 there is nothing to divide by.
    return count == 0 ? 0.0 : truncatedPercentValue(sum / count);
}

ActivityLegendItem* ActivityDynamicConsistencyWidget::legendItem(DynamicConsistencyType type) const
{
    return type == DynamicConsistencyType::hands ? m_hands : m_feet;
}

void ActivityDynamicConsistencyWidget::select(DynamicConsistencyType type)
{
    // Any existing selection is cleared, whichever entry was pressed: with hands alone shown, a
    // press on feet brings both back instead of switching to feet.
    m_selected = m_selected ? std::nullopt : std::optional<DynamicConsistencyType>(type);
    refreshLegend();
    m_reveal->replay();
}

void ActivityDynamicConsistencyWidget::refreshLegend()
{
    for (const DynamicConsistencyType kind : {DynamicConsistencyType::hands, DynamicConsistencyType::feet})
    {
        // Without a selection both kinds keep their own colour; with hands selected, feet turns
        // grey.
        legendItem(kind)->setSwatch(!m_selected || *m_selected == kind
                                        ? ActivityDynamicConsistencyPainter::colorOf(kind)
                                        : kHiddenKind);
    }
    m_chart->update();
}

} // namespace kadenzo
