/*
 * Plays a kit piece's sample through the native sender and shows its state in a row. The state
 * lives in the shared SampleModel, not in the row: playPause and stopQuietly change the model, and
 * its `changed` signal leads to refresh, which redraws picture, track and time from it. Starting
 * takes two steps, a load that sends the bytes and a timed callback that begins playback. A
 * loading id in the model marks the time between them, and the callback starts nothing once that
 * id is gone.
 */
#include "widgets/drum_kit_explanation/drum_kit_sample_player.h"

#include "models/provider/model_registry.h"
#include "models/state/sample_model.h"
#include "services/clock/owner_timers.h"
#include "services/kadenzo_interop_sender.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/audio_settings/sample_progress_track.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/tabular_figures_label.h"

#include <QFile>
#include <QHBoxLayout>
#include <QMouseEvent>

namespace kadenzo
{

namespace
{
KadenzoInteropSender* kitSampleSender()
{
    return appContext().sender ? appContext().sender() : nullptr;
}

// A file that cannot be opened gives an empty array, which playPause then rejects by the same size
// check as a file that is too short.
QByteArray readKitSample(const QString& assetPath)
{
    QFile file(appContext().assetsPath + QLatin1Char('/') + assetPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

DrumKitSamplePlayer::DrumKitSamplePlayer(DrumKitExplanationItemType pieceType, Clock& clock, QWidget* parent)
    : QWidget(parent), m_pieceType(pieceType), m_clock(clock)
{
    setObjectName(QStringLiteral("DrumKitSamplePlayer"));
    setFixedHeight(kHeight);
    m_samples = appContext().models ? appContext().models->get<SampleModel>() : nullptr;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_play = new AssetImageView(playImage(), QSize(kHeight, kHeight), this);
    m_play->setObjectName(QStringLiteral("samplePlayButton"));
    // The picture and the track let the mouse through, so the release reaches this row, whose
    // mouseReleaseEvent compares it with the picture's place.
    m_play->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
    m_track = new SampleProgressTrack(this);
    m_track->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_remaining = new TabularFiguresLabel(this);
    m_remaining->setObjectName(QStringLiteral("sampleRemaining"));
    m_remaining->setFont(Theme::font(Theme::TextStyle::bodyLarge, 1));
    m_remaining->setColor(Theme::darkText);
    m_remaining->setReservedText(QStringLiteral("-00:00"));
    row->addWidget(m_play, 0, Qt::AlignVCenter);
    row->addSpacing(8);
    row->addWidget(m_track, 1, Qt::AlignVCenter);
    row->addSpacing(16);
    row->addWidget(m_remaining, 0, Qt::AlignVCenter);
    if (m_samples)
    {
        connect(m_samples, &StateModel::changed, this, &DrumKitSamplePlayer::refresh);
    }
    // The signal tells only of later changes, so the row must take over by itself a state that the
    // model already holds.
    refresh();
}

QWidget* DrumKitSamplePlayer::playButton() const
{
    return m_play;
}

QString DrumKitSamplePlayer::playImage() const
{
    // Only a playing sample gives the pause picture; during the delay before the start the play
    // picture stays.
    const bool playing = m_samples && m_samples->playingId().has_value();
    return QStringLiteral("assets/images/courses/") +
           (playing ? QStringLiteral("pause") : QStringLiteral("play")) + QStringLiteral("-button.png");
}

QString DrumKitSamplePlayer::remainingText() const
{
    return m_remaining->text();
}

void DrumKitSamplePlayer::refresh()
{
    m_play->setAssetPath(playImage());
    const double duration = m_samples ? m_samples->duration() : 0.0;
    // A missing model also gives duration 0, so this one test prevents both a null access and a
    // division by zero. At time 3 of 12 the progress is 0.25.
    m_track->setProgress(duration > 0 ? m_samples->currentTime() / duration : 0.0);
    m_remaining->setText(m_samples ? m_samples->timeRemainingFormatted() : QStringLiteral("-00:00"));
}

void DrumKitSamplePlayer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_play->geometry().contains(event->position().toPoint()))
    {
        playPause();
    }
}

void DrumKitSamplePlayer::playPause()
{
    SampleModel* samples = m_samples;
    // The loading id blocks further clicks until the pending start has run, so one load cannot be
    // sent twice.
    if (!samples || samples->loadingId())
    {
        return;
    }
    // This asks whether an id is present, not what it is: kSampleId is 0, so a comparison with
    // zero would take a playing sample for none.
    if (samples->playingId())
    {
        if (KadenzoInteropSender* native = kitSampleSender())
        {
            native->stopSong();
        }
        samples->endPlaying(true);
        return;
    }
    samples->startLoading(kSampleId);
    const QByteArray audio = readKitSample(DrumKitExplanationItems::spec(m_pieceType).sample);
    if (audio.size() < kMinimumBytes)
    {
        samples->endPlaying(false);
        KadenzoToast::showToast(this, localizations(this).downloadSampleError());
        return;
    }
    if (KadenzoInteropSender* native = kitSampleSender())
    {
        native->sendMusicFiles(std::nullopt, audio, true);
        native->setVolume(2, 0.0);
    }
    // The delayed start outlives the row: the dialog that closes stops it.
    QPointer<SampleModel> model(samples);
    // The timer belongs to the model and the callback captures only a guarded pointer to it, never
    // `this`, because the row may be destroyed within the second.
    OwnerTimers::of(*samples, m_clock)
        .start(kStartDelayMs,
               [model]
               {
                   // If the dialog closes after 400 ms, stopQuietly ends the load, and at 1000 ms
                   // this check returns without starting the song.
                   if (!model || !model->loadingId())
                   {
                       return;
                   }
                   if (KadenzoInteropSender* native = kitSampleSender())
                   {
                       native->playSong();
                   }
                   model->startPlaying(kSampleId);
               });
}

// Static, so that it needs only the model and no living row. The native song is stopped only when
// the model says it is playing; a pending load has not been started yet and only its state has to
// end.
void DrumKitSamplePlayer::stopQuietly(SampleModel* samples)
{
    if (!samples)
    {
        return;
    }
    if (samples->playingId())
    {
        if (KadenzoInteropSender* native = kitSampleSender())
        {
            native->stopSong();
        }
        samples->endPlaying(false);
    }
    else if (samples->loadingId())
    {
        // A start still pending would play after the dialog has gone.
        samples->endPlaying(false);
    }
}

} // namespace kadenzo
