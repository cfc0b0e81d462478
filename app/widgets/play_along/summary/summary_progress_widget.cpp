/*
 * Builds a panel holding a legend and a scrolling line graph of attempts, and drives the graph's
 * reveal from 0 to 1. The reveal, the legend selection and the attempt list live in
 * SummaryProgressWidget; ProgressGraph reads them through a reference at each paint, so new state
 * needs only an update() to show. Whether an expand action is given decides between the folding
 * form and the fixed open one. A header press runs toggle(), which moves the panel, calls the
 * action and replays the reveal through a clock timer on opening. A resize recomputes the graph's
 * width.
 */
#include "widgets/play_along/summary/summary_progress_widget.h"

#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/text/percent_format.h"
#include "widgets/page/asset_image.h"
#include "widgets/play_along/summary/summary_legend_button.h"
#include "widgets/play_along/summary/summary_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace kadenzo
{

namespace
{

// Also subtracted in graphWidth(), so the leader column and the scrolling graph together fill the
// panel's inner width.
constexpr int kLeaderWidth = 30;
constexpr int kSide = 16;
const QColor kUp(0x2F, 0x84, 0x00);
const QColor kDown(0xD5, 0x00, 0x00);
const QColor kGrey(0xC9, 0xC9, 0xC9);

// Keeps the part of the locale name before the underscore: "de_DE" gives "de".
QString languageCode()
{
    return appContext().locale().name().section(QLatin1Char('_'), 0, 0);
}

QColor seriesColor(SummaryProgressType type)
{
    return type == SummaryProgressType::timingAccuracy ? QColor(0x2F, 0x84, 0x00) : QColor(0x00, 0x7F, 0xD5);
}

QString titleOf(SummaryProgressType type)
{
    const AppLocalizations& texts = AppLocalization::instance();
    return type == SummaryProgressType::timingAccuracy ? texts.timingAccuracyTitle()
                                                       : texts.dynamicConsistencyTitle();
}

// Holds no state of its own: the painter is built anew at each paint from the owner's current
// values.
class ProgressGraph : public QWidget
{
public:
    ProgressGraph(const SummaryProgressWidget& owner, QWidget* parent) : QWidget(parent), m_owner(owner)
    {
        setObjectName(QStringLiteral("summaryProgressGraph"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        SummaryProgressGraphPainter(m_owner.attempts(), m_owner.revealValue(), m_owner.highlightBest(),
                                    languageCode(), m_owner.selected())
            .paint(painter, QSizeF(size()));
    }

private:
    const SummaryProgressWidget& m_owner;
};

// Sits beside the scroll area, not inside it, so it stays in place while the graph scrolls.
class ProgressLeader : public QWidget
{
public:
    explicit ProgressLeader(QWidget* parent) : QWidget(parent) { setFixedWidth(kLeaderWidth); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        SummaryProgressLeaderPainter(languageCode()).paint(painter, QSizeF(size()));
    }
};

// The arrow and the change as a percentage.
class ChangeIndicator : public QWidget
{
public:
    ChangeIndicator(double change, QWidget* parent) : QWidget(parent), m_change(change)
    {
        setObjectName(QStringLiteral("summaryProgressChange"));
        // The text carries the size of the change only; the arrow's direction and the colour carry
        // its sign. A change of -0.05 is formatted as 0.05.
        m_text = formatPercent(std::abs(change), appContext().locale());
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(Theme::font(Theme::TextStyle::titleSmall));
        // Arrow 10 wide, gap 6, then the text, which paintEvent() therefore starts at x = 16. The
        // height is at least the arrow's 11.
        return QSize(10 + 6 + metrics.horizontalAdvance(m_text) + 1, std::max(11, metrics.height()));
    }

    // No change at all counts as a rise: 0 gives the green arrow pointing up.
    QColor color() const { return m_change >= 0 ? kUp : kDown; }
    bool pointsUp() const { return m_change >= 0; }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPixmap arrow = tintedAssetPixmap(QStringLiteral("assets/images/activity/arrow-up.png"),
                                                devicePixelRatioF(), color());
        painter.save();
        // The origin moves to the arrow's centre, so the half turn for a fall flips it in place.
        // The save and restore keep this transform away from the text drawn below.
        painter.translate(5, height() / 2.0);
        if (!pointsUp())
        {
            painter.rotate(-180);
        }
        painter.drawPixmap(QRectF(-5, -5.5, 10, 11), arrow, QRectF(QPointF(0, 0), arrow.size()));
        painter.restore();
        painter.setFont(Theme::font(Theme::TextStyle::titleSmall));
        painter.setPen(color());
        painter.drawText(QRect(16, 0, width() - 16, height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

private:
    double m_change;
    QString m_text;
};

} // namespace

// Subtracts the second to last score from the last, so the list must run from oldest to newest.
// Scores 0.80 then 0.85 give about 0.05, and so do 80 then 85, since each score is scaled on its
// own.
std::optional<double> SummaryProgressWidget::scoreChange(const QList<ChapterProgressResponse>& attempts)
{
    if (attempts.size() < 2)
    {
        return std::nullopt;
    }
    // A score is a fraction of the best (0.85); a server that sends it as
    // points out of a hundred (85.0) would otherwise show a change of
    // thousands of per cent. A fraction is never above 1.
    const auto fraction = [](double score) { return score > 1 ? score / 100 : score; };
    return fraction(attempts.last().score) - fraction(attempts[attempts.size() - 2].score);
}

// Up to 15 attempts share the visible width; beyond that each keeps a fifteenth of it and the
// graph grows past the viewport. With 330 available, 300 are visible: 15 attempts give 300, and 30
// give 300 / 15 * 30 + 3 = 603.
double SummaryProgressWidget::graphWidth(double available, int attempts)
{
    const double visible = available - kLeaderWidth;
    if (attempts > 15)
    {
        return visible / 15 * attempts + 3;
    }
    return visible;
}

SummaryProgressWidget::SummaryProgressWidget(QList<ChapterProgressResponse> attempts,
                                             std::function<void()> expand, SummaryInfoOpener info,
                                             std::optional<bool> highlightBest, Clock& clock, QWidget* parent)
    : QWidget(parent), m_attempts(std::move(attempts)), m_expand(std::move(expand)), m_info(std::move(info)),
      m_highlightBest(highlightBest), m_clock(clock), m_expanded(!m_expand)
{
    setObjectName(QStringLiteral("summaryProgressWidget"));
    const AppLocalizations& texts = localizations(this);
    // The member is destroyed before the QWidget base deletes its children and takes itself off
    // the child list then, so having a parent does not delete it twice.
    m_reveal.setParent(this);
    m_reveal.setDuration(400);
    m_reveal.setStartValue(0.0);
    m_reveal.setEndValue(1.0);
    m_reveal.setEasingCurve(QEasingCurve::InCubic);
    // Holds the value at 0 until the timer starts the animation, so earlier paints show the
    // unrevealed graph.
    m_reveal.setCurrentTime(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new SummaryPanel(texts.progressTitle(), bool(m_expand), this);
    layout->addWidget(m_panel);
    if (!m_expand)
    {
        m_panel->setInfoAction(
            [this](QWidget* anchor)
            {
                if (m_info)
                {
                    const AppLocalizations& t = localizations(this);
                    m_info(anchor, t.progressTitle(), t.progressDescriptionShort());
                }
            });
    }
    // The change is shown only when no highlight mode is set, and scoreChange() yields nothing for
    // fewer than two attempts; otherwise m_change stays null.
    if (!m_highlightBest)
    {
        if (const std::optional<double> change = scoreChange(m_attempts))
        {
            m_change = new ChangeIndicator(*change, this);
            m_panel->setTrailingWidget(m_change);
        }
    }
    connect(m_panel, &SummaryPanel::headerPressed, this, [this] { this->toggle(); });

    const int graphHeight = m_expand ? 100 : 160;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kSide, 0, kSide, 0);
    column->setSpacing(0);
    auto* graphRow = new QHBoxLayout;
    graphRow->setSpacing(0);
    auto* leader = new ProgressLeader(body);
    leader->setFixedHeight(graphHeight);
    graphRow->addWidget(leader, 0, Qt::AlignTop);
    m_scroll = new QScrollArea(body);
    m_scroll->setObjectName(QStringLiteral("summaryProgressScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The graph keeps the width layoutGraph() gives it; a resizable widget would be fitted to the
    // viewport by the scroll area.
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_graph = new ProgressGraph(*this, nullptr);
    m_graph->setFixedHeight(graphHeight);
    m_scroll->setWidget(m_graph);
    // Must follow setWidget(), which turns the background fill on for the widget it takes over.
    m_graph->setAutoFillBackground(false);
    // Room for the scroll bar is added below, so the bar does not cover the graph when it appears.
    m_scroll->setFixedHeight(graphHeight + m_scroll->horizontalScrollBar()->sizeHint().height());
    // The maximum is known only after layout, so the jump to the newest attempts waits for the
    // range. Each later range change, such as one from a resize, jumps there again.
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            [this](int, int maximum) { m_scroll->horizontalScrollBar()->setValue(maximum); });
    graphRow->addWidget(m_scroll, 1);
    column->addLayout(graphRow);

    auto* legend = new QHBoxLayout;
    legend->setContentsMargins(0, 20, 0, 20);
    legend->addStretch(1);
    QFont legendFont = Theme::font(Theme::TextStyle::labelLarge, -2);
    for (const SummaryProgressType type :
         {SummaryProgressType::timingAccuracy, SummaryProgressType::dynamicConsistency})
    {
        auto* button = new SummaryLegendButton(titleOf(type), legendFont, body);
        button->setObjectName(type == SummaryProgressType::timingAccuracy
                                  ? QStringLiteral("progressTimingButton")
                                  : QStringLiteral("progressConsistencyButton"));
        connect(button, &QAbstractButton::clicked, this, [this, type] { pressType(type); });
        // The enumerator's value is the index, so the two types must stay 0 and 1 to fit the
        // array.
        m_legend[int(type)] = button;
        legend->addWidget(button);
        legend->addStretch(1);
    }
    column->addLayout(legend);
    column->addStretch(1);
    refreshLegend();

    // Either form leaves 62 beyond the graph's height: 100 + 62 and 160 + 62. toggle() repeats the
    // 162 for the folding form, so the two must change together.
    const int open = m_expand ? 162 : 222;
    m_panel->setBody(body);
    m_panel->setBodyLayoutHeight(open);
    m_panel->setBodyHeight(m_expanded ? open : 0, false);
    m_panel->setChevronUp(m_expanded);
    connect(&m_reveal, &QVariantAnimation::valueChanged, m_graph, [this] { m_graph->update(); });
    revealAfter(300);
}

// Defined here because the header only forward-declares ClockTimer, and destroying the unique_ptr
// needs the complete type.
SummaryProgressWidget::~SummaryProgressWidget() = default;

void SummaryProgressWidget::pressType(SummaryProgressType type)
{
    // Desktops have no selection haptic.
    m_selected = m_selected ? std::nullopt : std::optional(type);
    refreshLegend();
    m_graph->update();
}

void SummaryProgressWidget::refreshLegend()
{
    for (const SummaryProgressType type :
         {SummaryProgressType::timingAccuracy, SummaryProgressType::dynamicConsistency})
    {
        // Without a selection both dots have their series colour; with one, the other entry's dot
        // turns grey.
        m_legend[int(type)]->setDot(m_selected && *m_selected != type ? kGrey : seriesColor(type));
    }
}

void SummaryProgressWidget::toggle()
{
    // Calling an empty std::function would throw, so the form without an action stops here.
    if (!m_expand)
    {
        return;
    }
    m_expanded = !m_expanded;
    m_panel->setChevronUp(m_expanded);
    m_panel->setBodyHeight(m_expanded ? 162 : 0);
    // Runs after the state has changed, so an action that asks isExpanded() gets the new value.
    m_expand();
    if (m_expanded)
    {
        // Rewinds before the panel opens, so the old, fully revealed graph does not show. The 600
        // ms wait outlasts the panel's 300 ms height animation.
        m_reveal.stop();
        m_reveal.setCurrentTime(0);
        revealAfter(600);
    }
}

void SummaryProgressWidget::revealAfter(int milliseconds)
{
    // Storing the new timer destroys the one held before, so only the latest request is kept.
    m_revealTimer = m_clock.singleShot(std::chrono::milliseconds(milliseconds),
                                       [this]
                                       {
                                           // start() does nothing on a running animation; stopping
                                           // first makes it play from the beginning.
                                           m_reveal.stop();
                                           m_reveal.start();
                                       });
}

void SummaryProgressWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutGraph();
}

void SummaryProgressWidget::layoutGraph()
{
    // At a width of 400, 368 are available and 338 visible; 20 attempts then give 453.67, floored
    // to 453.
    const double available = width() - 2 * kSide;
    m_graph->setFixedWidth(int(std::floor(graphWidth(available, int(m_attempts.size())))));
}

} // namespace kadenzo
