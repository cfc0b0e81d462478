#include "widgets/tooltip/tooltip_player_dialog.h"

#include "models/provider/model_registry.h"
#include "models/state/sample_model.h"
#include "services/async_helpers.h"
#include "services/clock/timer_set.h"
#include "services/kadenzo_interop_sender.h"
#include "services/shell/dialog_services.h"
#include "utils/app_context.h"
#include "utils/localization_extension.h"
#include "utils/theme.h"
#include "widgets/asset_image_view.h"
#include "widgets/kadenzo_button.h"
#include "widgets/kadenzo_toast.h"
#include "widgets/navigation/navigator.h"
#include "widgets/sample_progress_track.h"
#include "widgets/styled_label.h"
#include "widgets/tabular_figures_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <memory>

namespace kadenzo
{

namespace
{
constexpr int kWidth = 375;
constexpr int kMargin = 16;
constexpr int kPadding = 32;
constexpr int kBandHeight = 8;
constexpr double kCornerRadius = 20.0;

KadenzoInteropSender* nativeSender()
{
    return appContext().sender ? appContext().sender() : nullptr;
}

// The start of a fetched example outlives the card: the opener stops it.
TimerSet& playbackTimers()
{
    static std::unique_ptr<TimerSet> timers;
    if (!timers || &timers->clock() != &dialogClock())
    {
        timers = std::make_unique<TimerSet>(dialogClock());
    }
    return *timers;
}

// The card's route: the card at the bottom of the left column; a press
// beside it closes it.
class TooltipLayer : public QWidget
{
public:
    TooltipLayer(TooltipPlayerDialog* card, QSize area) : m_card(card)
    {
        setObjectName(QStringLiteral("tooltipPlayerPopover"));
        setAttribute(Qt::WA_TranslucentBackground);
        card->setParent(this);
        setMinimumSize(area);
    }
    QSize sizeHint() const override { return minimumSize(); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const QSize size(kWidth, m_card->sizeHint().height());
        m_card->setGeometry(0, height() - size.height(), size.width(), size.height());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        if (!m_card->geometry().contains(event->position().toPoint()))
        {
            if (Navigator* navigator = Navigator::of(this))
            {
                navigator->pop();
            }
        }
    }

private:
    TooltipPlayerDialog* m_card;
};
} // namespace

TooltipPlayerDialog::TooltipPlayerDialog(Tooltip tooltip, QWidget* parent)
    : QWidget(parent), m_tooltip(std::move(tooltip))
{
    setObjectName(QStringLiteral("TooltipPlayerDialog"));
    m_samples = appContext().models ? appContext().models->get<SampleModel>() : nullptr;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin + kPadding, kPadding, kMargin + kPadding, kPadding + kBandHeight);
    column->setSpacing(24);
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(16);
    auto* title = new StyledLabel(Theme::TextStyle::titleMedium, this);
    title->setObjectName(QStringLiteral("tooltipText"));
    title->setText(m_tooltip.text);
    title->setColor(Theme::darkText);
    m_done = new KadenzoButton(KadenzoButtonStyle::tutorial, KadenzoButtonSize::thin,
                               localizations(this).doneTitle(), this);
    m_done->setObjectName(QStringLiteral("tooltipDoneButton"));
    m_done->setOnPressed(
        [this]
        {
            if (Navigator* navigator = Navigator::of(this))
            {
                navigator->pop();
            }
        });
    titleRow->addWidget(title, 1, Qt::AlignVCenter);
    titleRow->addWidget(m_done, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);

    auto* player = new QHBoxLayout();
    player->setSpacing(12);
    m_play = new AssetImageView(playImage(), QSize(40, 40), this);
    m_play->setObjectName(QStringLiteral("tooltipPlayButton"));
    m_play->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_play->setCursor(Qt::PointingHandCursor);
    m_progress = new SampleProgressTrack(this);
    m_progress->setObjectName(QStringLiteral("tooltipProgress"));
    m_remaining = new TabularFiguresLabel(this);
    m_remaining->setObjectName(QStringLiteral("tooltipRemaining"));
    m_remaining->setColor(Theme::text);
    m_remaining->setReservedText(QStringLiteral("-00:00"));
    player->addWidget(m_play, 0, Qt::AlignVCenter);
    player->addWidget(m_progress, 1, Qt::AlignVCenter);
    player->addWidget(m_remaining, 0, Qt::AlignVCenter);
    column->addLayout(player);
    if (m_samples)
    {
        connect(m_samples, &StateModel::changed, this, &TooltipPlayerDialog::refresh);
    }
    refresh();
}

bool TooltipPlayerDialog::show(QWidget* context, Tooltip tooltip, std::function<void()> closed)
{
    auto* navigator = qobject_cast<Navigator*>(context);
    if (!navigator && context)
    {
        navigator = Navigator::of(context);
    }
    if (!navigator)
    {
        return false;
    }
    DialogOptions options;
    options.barrierDismissible = false; // the layer decides
    navigator->showDialog(new TooltipLayer(new TooltipPlayerDialog(std::move(tooltip)), navigator->size()),
                          options, std::move(closed));
    return true;
}

QString TooltipPlayerDialog::playImage() const
{
    const bool playing = m_samples && m_samples->playingId().has_value();
    return QStringLiteral("assets/images/courses/") +
           (playing ? QStringLiteral("pause") : QStringLiteral("play")) + QStringLiteral("-button.png");
}

QSize TooltipPlayerDialog::sizeHint() const
{
    return {kWidth, QWidget::sizeHint().height()};
}

void TooltipPlayerDialog::refresh()
{
    static_cast<AssetImageView*>(m_play)->setAssetPath(playImage());
    const double duration = m_samples ? m_samples->duration() : 0.0;
    const double progress = duration > 0 ? m_samples->currentTime() / duration : 0.0;
    m_progress->setProgress(progress);
    m_remaining->setText(m_samples ? m_samples->timeRemainingFormatted() : QStringLiteral("-00:00"));
}

void TooltipPlayerDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_play->geometry().contains(event->position().toPoint()))
    {
        pressed();
    }
}

void TooltipPlayerDialog::pressed()
{
    SampleModel* samples = m_samples;
    if (!samples || samples->loadingId())
    {
        return;
    }
    if (samples->playingId())
    {
        if (KadenzoInteropSender* native = nativeSender())
        {
            native->stopSong();
        }
        samples->endPlaying(true);
        return;
    }
    samples->startLoading(kSampleId);
    QPointer<TooltipPlayerDialog> self(this);
    QPointer<SampleModel> model(samples);
    auto refuse = [self, model]
    {
        if (model)
        {
            model->endPlaying(true);
        }
        if (self)
        {
            KadenzoToast::showToast(self, localizations(self).downloadSampleError());
        }
    };
    whenFinished(
        dialogServices().getTooltip(int(m_tooltip.id)),
        [refuse, model](const QByteArray& audio)
        {
            if (audio.size() < kMinimumBytes)
            {
                refuse();
                return;
            }
            if (KadenzoInteropSender* native = nativeSender())
            {
                native->sendMusicFiles(std::nullopt, audio, true);
                native->setVolume(2, 0);
            }
            playbackTimers().start(kStartDelayMs,
                                   [model]
                                   {
                                       if (model && model->loadingId())
                                       {
                                           if (KadenzoInteropSender* native = nativeSender())
                                           {
                                               native->playSong();
                                           }
                                           model->startPlaying(kSampleId);
                                       }
                                   });
        },
        [refuse](std::exception_ptr) { refuse(); });
}

void TooltipPlayerDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(kMargin, 0, width() - 2 * kMargin, height() - kBandHeight);
    painter.fillRect(QRectF(card.left(), card.bottom(), card.width(), kBandHeight), Theme::tutorial);
    QPainterPath shape;
    shape.moveTo(card.left(), card.bottom());
    shape.lineTo(card.left(), card.top() + kCornerRadius);
    shape.arcTo(QRectF(card.left(), card.top(), 2 * kCornerRadius, 2 * kCornerRadius), 180, -90);
    shape.lineTo(card.right() - kCornerRadius, card.top());
    shape.arcTo(QRectF(card.right() - 2 * kCornerRadius, card.top(), 2 * kCornerRadius, 2 * kCornerRadius),
                90, -90);
    shape.lineTo(card.right(), card.bottom());
    shape.closeSubpath();
    painter.fillPath(shape, Qt::white);
}

} // namespace kadenzo
