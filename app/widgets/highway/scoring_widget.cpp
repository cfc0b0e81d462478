/*
 * Keeps a row of score items, and a reset button below it, in step with the session's models.
 * Every change of the play-along, playback or sensors model runs rebuild, which pushes fresh
 * counts into the items, adds or removes the consistency item, switches the button and ends by
 * laying the children out again. The button's fade runs separately: rebuild starts it and each
 * step lands in showResetOpacity. Holder, button and fade are created together or not at all, so a
 * test of one stands for all three.
 */
#include "widgets/highway/scoring_widget.h"

#include "models/classes/note_hit.h"
#include "models/provider/model_registry.h"
#include "models/state/duration_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "utils/context/model_scope.h"
#include "utils/text/percent_format.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/canvas/canvas_opacity_effect.h"
#include "widgets/dialogs/reset_progress_dialog.h"
#include "widgets/highway/score_item_widget.h"
#include "widgets/play_along/clock_animation.h"

#include <algorithm>

namespace kadenzo
{

namespace
{

constexpr int kScoringMargin = 16;
constexpr int kScoringButtonGap = 8;
constexpr int kConsistencyWindow = 20;
constexpr std::chrono::milliseconds kResetFade{300};

// The order of the items from left to right.
const TimingAccuracy kScoredAccuracies[] = {TimingAccuracy::missed, TimingAccuracy::early,
                                            TimingAccuracy::perfect, TimingAccuracy::late,
                                            TimingAccuracy::misplayed};

} // namespace

ScoringWidget::ScoringWidget(const SessionModels& session, QWidget* parent, Clock* clock,
                             SensorsModel* sensors)
    : QWidget(parent), m_session(session), m_clock(clock),
      m_sensors(sensors ? sensors : ModelScope::modelsFor(parent ? parent : this).get<SensorsModel>()),
      m_openResetDialog([](QWidget* context, std::function<void()> onReset)
                        { ResetProgressDialog::show(context, std::move(onReset)); })
{
    setObjectName(QStringLiteral("scoringWidget"));
    for (const TimingAccuracy accuracy : kScoredAccuracies)
    {
        auto* item = new ScoreItemWidget(accuracy, QStringLiteral("0"), this, m_clock);
        item->setObjectName(QStringLiteral("scoreItem-") + debugName(accuracy).section(QLatin1Char('.'), 1));
        m_items.append(item);
    }
    // Decided once, at construction: a later change of the guided state neither adds nor removes
    // the button.
    if (m_session.playAlong && !m_session.playAlong->isGuidedPracticeRunning())
    {
        // A literal: the panel's one text outside the text tables.
        // The button dims its own content while pressed, so the fade is its holder's.
        m_resetHolder = new QWidget(this);
        m_reset = new KadenzoButton(KadenzoButtonStyle::secondaryAssignment,
                                    KadenzoButtonSize::verySmallWithPadding, QStringLiteral("Reset Score"),
                                    m_resetHolder);
        m_reset->setObjectName(QStringLiteral("resetScoreButton"));
        m_reset->setOnPressed([this]() { resetScorePressed(); });
        m_resetFade = new ClockAnimation(clockOrSystem(m_clock), kResetFade, this);
        connect(m_resetFade, &ClockAnimation::valueChanged, this, &ScoringWidget::showResetOpacity);
    }
    if (m_session.playAlong)
    {
        connect(m_session.playAlong, &StateModel::changed, this, &ScoringWidget::rebuild);
    }
    if (m_session.playback)
    {
        connect(m_session.playback, &StateModel::changed, this, &ScoringWidget::rebuild);
    }
    if (m_sensors)
    {
        connect(m_sensors, &StateModel::changed, this, &ScoringWidget::rebuild);
    }
    // Must come before the fade is set below, because it works out m_resetEnabled.
    rebuild();
    if (m_resetFade)
    {
        // The first look is not faded in.
        m_resetFade->setValue(m_resetEnabled ? 1.0 : 0.0);
        // Needed for a button that starts disabled: rebuild then sees no change and leaves the
        // fade alone, and this call is what hides the holder.
        showResetOpacity();
    }
}

ScoringWidget::~ScoringWidget() = default;

void ScoringWidget::setResetDialogOpener(ResetDialogOpener opener)
{
    m_openResetDialog = std::move(opener);
}

bool ScoringWidget::deviceConnected() const
{
    return m_sensors && m_sensors->volantixSensors().has_value();
}

double ScoringWidget::recentConsistency(const QList<NoteHit>& workingHits)
{
    double sum = 0.0;
    int count = 0;
    // Walks back from the end of the list, where the newest hits are. A hit without a value is
    // passed over and does not use up a place in the window: 0.9, none, 0.6 gives 1.5 / 2 = 0.75.
    for (qsizetype i = workingHits.size() - 1; i >= 0 && count < kConsistencyWindow; --i)
    {
        if (const std::optional<double>& value = workingHits.at(i).dynamicConsistency)
        {
            sum += *value;
            ++count;
        }
    }
    return count == 0 ? 1.0 : sum / count;
}

double ScoringWidget::resetOpacity() const
{
    return m_resetFade ? m_resetFade->value() : 0.0;
}

// Needs the holder and the fade, so it may run only when the button exists.
void ScoringWidget::showResetOpacity()
{
    // An opacity effect only while fading: at rest the button is drawn as
    // it is, or not at all.
    const double opacity = m_resetFade->value();
    m_resetHolder->setVisible(opacity > 0.0);
    if (opacity <= 0.0 || opacity >= 1.0)
    {
        // Qt deletes the installed effect when it is replaced by null, so no pointer to it is kept
        // and the next fade makes a new one.
        m_resetHolder->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<CanvasOpacityEffect*>(m_resetHolder->graphicsEffect());
    if (!effect)
    {
        effect = new CanvasOpacityEffect(m_resetHolder);
        m_resetHolder->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

void ScoringWidget::rebuild()
{
    // Without a play-along model the items keep their initial "0" and no consistency item appears;
    // resizeEvent still lays them out.
    PlayAlongModel* model = m_session.playAlong;
    if (!model)
    {
        return;
    }
    for (ScoreItemWidget* item : std::as_const(m_items))
    {
        // Dereferencing the accuracy is valid because m_items holds only judgement items; the
        // consistency item, which has none, is kept apart in m_consistency.
        item->setValue(QString::number(model->validHitCount(*item->accuracy())));
    }

    const bool connected = deviceConnected();
    if (connected && !m_consistency)
    {
        m_consistency = new ScoreItemWidget(std::nullopt, QString(), this, m_clock);
        m_consistency->setObjectName(QStringLiteral("scoreItem-consistency"));
        // Takes the panel's present look without a blend, as the item would otherwise start out in
        // the light one.
        m_consistency->setDarkAppearance(m_dark, false);
        // Qt leaves a child hidden when it is added to a parent that is already visible, so it has
        // to be shown explicitly.
        m_consistency->show();
        updateGeometry();
    }
    else if (!connected && m_consistency)
    {
        // Deleted at once rather than later, so placeChildren below already shares the room among
        // the remaining items.
        delete m_consistency;
        m_consistency = nullptr;
        updateGeometry();
    }
    if (m_consistency)
    {
        m_consistency->setValue(
            formatPercent(recentConsistency(model->workingHits()), appContext().locale()));
    }

    if (m_reset)
    {
        const bool enabled = m_session.playback && m_session.playback->state() == PlaybackType::paused &&
                             model->mode() == PlayAlongMode::practice;
        // Acts only on a real change; counts that change while the state stays the same must not
        // start the fade again.
        if (enabled != m_resetEnabled)
        {
            m_resetEnabled = enabled;
            // Clicks are cut off at once, while the button may still be visible for the rest of
            // its fade.
            m_reset->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
            if (enabled)
            {
                m_resetFade->forward();
            }
            else
            {
                m_resetFade->reverse();
            }
        }
    }
    // Runs on every rebuild, since new texts can change the items' size hints and the row may have
    // gained or lost an item.
    placeChildren();
}

void ScoringWidget::resetScorePressed()
{
    // A public slot can be called without the button, so the condition is tested again here.
    if (!m_resetEnabled || !m_session.playAlong)
    {
        return;
    }
    if (m_session.playback)
    {
        m_session.playback->pausePressed();
    }
    if (m_session.duration)
    {
        m_session.duration->pausePressed(m_session.playAlong);
    }
    // The model outlives every dialog of its session.
    PlayAlongModel* model = m_session.playAlong;
    // Captures the model and not the panel, so the callback stays usable if the panel is destroyed
    // while the dialog is open.
    m_openResetDialog(this, [model]() { model->resetScore(); });
}

void ScoringWidget::setDarkAppearance(bool dark, bool animate)
{
    // Remembered for a consistency item that rebuild may create later.
    m_dark = dark;
    for (ScoreItemWidget* item : std::as_const(m_items))
    {
        item->setDarkAppearance(dark, animate);
    }
    if (m_consistency)
    {
        m_consistency->setDarkAppearance(dark, animate);
    }
}

QSize ScoringWidget::sizeHint() const
{
    // Five items 60 wide and 55 high need 2 * 16 + 5 * (60 + 16) = 412 by 55 + 2 * 16 = 87; a
    // button 30 high adds 8 + 30 and makes it 125.
    int width = 2 * kScoringMargin;
    int height = 0;
    QList<ScoreItemWidget*> row = m_items;
    if (m_consistency)
    {
        row.append(m_consistency);
    }
    for (const ScoreItemWidget* item : row)
    {
        width += item->sizeHint().width() + kScoringMargin;
        height = std::max(height, item->sizeHint().height());
    }
    height += 2 * kScoringMargin;
    if (m_reset)
    {
        height += kScoringButtonGap + m_reset->sizeHint().height();
        width = std::max(width, m_reset->sizeHint().width() + 2 * kScoringMargin);
    }
    return QSize(width, height);
}

void ScoringWidget::placeChildren()
{
    QList<ScoreItemWidget*> row = m_items;
    if (m_consistency)
    {
        row.append(m_consistency);
    }
    // Spaced evenly: the same room before, between and after the items.
    const int inner = width() - 2 * kScoringMargin;
    int used = 0;
    int rowHeight = 0;
    for (const ScoreItemWidget* item : row)
    {
        used += item->sizeHint().width();
        rowHeight = std::max(rowHeight, item->sizeHint().height());
    }
    // At a width of 616 the inner room is 584; five items of 60 leave 284, split into six gaps of
    // about 47.3, so the first item starts at 63. Items that do not fit get no gap.
    const double gap = std::max(0.0, double(inner - used) / double(row.size() + 1));
    // Too narrow for the items: each gives up the same share of its width,
    // and its label scales down to what is left.
    const double share = used > inner && used > 0 ? std::max(0.0, double(inner)) / double(used) : 1.0;
    double x = kScoringMargin + gap;
    for (ScoreItemWidget* item : row)
    {
        const QSize hint = item->sizeHint();
        const double itemWidth = hint.width() * share;
        // Only the copies passed on are cut to whole pixels; x itself stays fractional, so the
        // rounding does not add up along the row.
        item->setGeometry(int(x), kScoringMargin, int(itemWidth), hint.height());
        x += itemWidth + gap;
    }
    if (m_reset)
    {
        const QSize hint = m_reset->sizeHint();
        // The holder takes the place in the panel and the button fills it from its own origin, so
        // an effect on the holder covers the whole button.
        m_resetHolder->setGeometry((width() - hint.width()) / 2,
                                   kScoringMargin + rowHeight + kScoringButtonGap, hint.width(),
                                   hint.height());
        m_reset->setGeometry(0, 0, hint.width(), hint.height());
    }
}

void ScoringWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

} // namespace kadenzo
