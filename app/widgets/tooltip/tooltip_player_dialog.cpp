/*
 * Shows one glossary entry in a card and plays its audio example. The card keeps no playing state
 * of its own: pressed() moves the shared SampleModel from loading to playing or ends it, and the
 * model's changed signal brings refresh() back to redraw the row. A first press marks the model as
 * loading, fetches the audio, hands it to the native sender and starts it after a delay. A failed
 * or missing fetch ends in one shared refusal with a toast.
 */
#include "widgets/tooltip/tooltip_player_dialog.h"

#include "models/provider/model_registry.h"
#include "models/state/sample_model.h"
#include "services/async_helpers.h"
#include "services/clock/owner_timers.h"
#include "services/kadenzo_interop_sender.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/audio_settings/sample_progress_track.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/tabular_figures_label.h"
#include "widgets/tutorial/tutorial_card.h"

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

KadenzoInteropSender* nativeSender()
{
    // The sender is a callable that may itself be empty, so callers must expect null and skip the
    // native step.
    return appContext().sender ? appContext().sender() : nullptr;
}

} // namespace

TooltipPlayerDialog::TooltipPlayerDialog(Tooltip tooltip, Clock& clock, Fetch fetch, QWidget* parent)
    : QWidget(parent), m_tooltip(std::move(tooltip)), m_clock(clock), m_fetch(std::move(fetch))
{
    setObjectName(QStringLiteral("TooltipPlayerDialog"));
    m_samples = appContext().models ? appContext().models->get<SampleModel>() : nullptr;
    auto* column = new QVBoxLayout(this);
    // Mirrors paintEvent: the card is drawn 16 in from each side and 8 short of the bottom, so the
    // content starts 16 + 32 = 48 in and ends 32 + 8 = 40 up.
    column->setContentsMargins(kMargin + kPadding, kPadding, kMargin + kPadding, kPadding + kBandHeight);
    column->setSpacing(24);
    TutorialCard::Header header = TutorialCard::header(this, m_tooltip.text, QStringLiteral("tooltipText"),
                                                       QStringLiteral("tooltipDoneButton"));
    m_done = header.done;
    column->addLayout(header.row);

    auto* player = new QHBoxLayout();
    player->setSpacing(12);
    m_play = new AssetImageView(playImage(), QSize(40, 40), this);
    m_play->setObjectName(QStringLiteral("tooltipPlayButton"));
    // The image lets the mouse through, so the release reaches the dialog, where mouseReleaseEvent
    // compares it with the image's geometry.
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
    // Fills the row at once, as the shared model may already be playing and need not signal again
    // soon.
    refresh();
}

bool TooltipPlayerDialog::show(QWidget* context, Tooltip tooltip, Clock& clock, Fetch fetch,
                               std::function<void()> closed)
{
    Navigator* navigator = TutorialCard::navigatorFor(context);
    if (!navigator)
    {
        // On this path `closed` is not run; the caller has to do its own cleanup when it gets
        // false.
        return false;
    }
    DialogOptions options;
    options.barrierDismissible = false; // the layer decides
    // At the bottom of the left column.
    auto place = [](const QWidget& card, QSize layer)
    { return QRect(0, layer.height() - card.sizeHint().height(), kWidth, card.sizeHint().height()); };
    navigator->showDialog(
        new TutorialCard::Layer(new TooltipPlayerDialog(std::move(tooltip), clock, std::move(fetch)),
                                navigator->size(), QStringLiteral("tooltipPlayerPopover"), place),
        options, std::move(closed));
    return true;
}

QString TooltipPlayerDialog::playImage() const
{
    // Whatever sample is playing counts, not just kSampleId, and pressed() stops it by the same
    // test.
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
    // The cast relies on the constructor having stored an AssetImageView in m_play.
    static_cast<AssetImageView*>(m_play)->setAssetPath(playImage());
    const double duration = m_samples ? m_samples->duration() : 0.0;
    // A duration of 0, before one is known or without a model, gives progress 0 instead of a
    // division by zero; a positive one implies m_samples is set.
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
    // While an example is loading, further presses do nothing, which also covers the delay before
    // the start and prevents a second fetch.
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
    // Marked before the fetch begins, so the check above already holds for the next press.
    samples->startLoading(kSampleId);
    // The callbacks below run later, when the card or the model may be gone, so each is reached
    // through a guarded pointer.
    QPointer<TooltipPlayerDialog> self(this);
    QPointer<SampleModel> model(samples);
    // Shared by the three failures: no fetcher, too little data and an exception. Model and card
    // are checked separately, so the model is reset even if the toast has no card to appear on.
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
    if (!m_fetch)
    {
        refuse();
        return;
    }
    // The start of a fetched example outlives the card: the opener stops it.
    Clock* clock = &m_clock;
    whenFinished(
        this, m_fetch(int(m_tooltip.id)),
        [refuse, model, clock](const QByteArray& audio)
        {
            // 1000 bytes are refused, 1001 are accepted.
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
            if (!model)
            {
                return;
            }
            // The timer belongs to the model rather than to the card, and the lambda captures no
            // `this`, so closing the card does not cancel it.
            OwnerTimers::of(*model, *clock)
                .start(kStartDelayMs,
                       [model]
                       {
                           // Checked again after the delay: if loading was ended in the meantime,
                           // the start is dropped.
                           if (model && model->loadingId())
                           {
                               if (KadenzoInteropSender* native = nativeSender())
                               {
                                   native->playSong();
                               }
                               // The model turns to playing even without a native sender, so the
                               // row still leaves its loading state.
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
    // At a width of 375 the card is 375 - 32 = 343 wide.
    TutorialCard::paint(painter, QRectF(kMargin, 0, width() - 2 * kMargin, height() - kBandHeight),
                        kBandHeight);
}

} // namespace kadenzo
