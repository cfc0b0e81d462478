/*
 * Plays a short sample of a chapter's song from a small button and shows its state. The button
 * holds no playback state of its own: it writes to the shared sample model and redraws in refresh
 * whenever that model signals a change. A tap first stops what is playing, then marks this chapter
 * as loading, fetches the file, passes it to the native sender and lets the model start it after a
 * delay. The callbacks compare the model's loading id with their own before acting, so a result
 * that comes too late changes nothing.
 */
#include "widgets/courses/chapter_song_preview.h"

#include "models/provider/model_registry.h"
#include "models/state/sample_model.h"
#include "services/api/services/song_api_service.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "services/kadenzo_interop_sender.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/tabular_figures_label.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

namespace kadenzo
{

namespace
{
// Looked up anew for each use and null when the app context has no sender, so callers check the
// result.
KadenzoInteropSender* previewSender()
{
    return appContext().sender ? appContext().sender() : nullptr;
}

// The sample model keys previews by the chapter's id.
int sampleId(const Chapter& chapter)
{
    return int(chapter.id);
}
} // namespace

ChapterSongPreview::ChapterSongPreview(const Chapter& chapter, const SongApiService* songs, Clock* clock,
                                       SampleModel* samples, QWidget* parent)
    : QWidget(parent), m_chapter(chapter), m_songs(songs), m_clock(&clockOrSystem(clock))
{
    setObjectName(QStringLiteral("chapterSongPreview"));
    setCursor(Qt::PointingHandCursor);
    // A model passed in wins over the one in the app context. With neither, the button stays on
    // its play icon and taps do nothing.
    m_samples = samples ? samples : (appContext().models ? appContext().models->get<SampleModel>() : nullptr);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    m_spinner = new KadenzoProgressIndicator(kIconSize, Theme::tutorial, this);
    m_spinner->setFixedSize(kIconSize, kIconSize);
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_icon = new AssetImageView(iconAsset(), QSize(kIconSize, kIconSize), this);
    m_icon->setObjectName(QStringLiteral("previewIcon"));
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption = new TabularFiguresLabel(this);
    m_caption->setObjectName(QStringLiteral("previewCaption"));
    m_caption->setFont(Theme::font(Theme::TextStyle::labelMedium, 1));
    m_caption->setColor(Theme::tutorial);
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addWidget(m_caption, 0, Qt::AlignHCenter);
    if (m_samples)
    {
        connect(m_samples, &StateModel::changed, this, &ChapterSongPreview::refresh);
    }
    refresh();
}

bool ChapterSongPreview::isLoading() const
{
    return m_samples && m_samples->loadingId() == sampleId(m_chapter);
}

bool ChapterSongPreview::isPlaying() const
{
    // When nothing plays the id is empty, and an empty optional equals no chapter id, not even 0.
    return m_samples && m_samples->playingId() == sampleId(m_chapter);
}

QString ChapterSongPreview::iconAsset() const
{
    return QStringLiteral("assets/images/courses/") +
           (isPlaying() ? QStringLiteral("pause") : QStringLiteral("play")) + QStringLiteral("-button.png");
}

QString ChapterSongPreview::caption() const
{
    // Loading is tested before playing, matching refresh, which hides the icon behind the spinner
    // while loading.
    if (isLoading())
    {
        return localizations(this).loadingTitle();
    }
    if (isPlaying())
    {
        return m_samples->timeRemainingFormatted();
    }
    return localizations(this).previewTitle();
}

void ChapterSongPreview::refresh()
{
    const bool loading = isLoading();
    m_spinner->setVisible(loading);
    m_icon->setVisible(!loading);
    m_icon->setAssetPath(iconAsset());
    m_caption->setText(caption());
    m_caption->setReservedText(localizations(this).previewTitle());
}

void ChapterSongPreview::mousePressEvent(QMouseEvent* event)
{
    // Pressing another button clears the mark, so only a left press followed by a left release
    // inside the button is a tap.
    m_down = event->button() == Qt::LeftButton;
}

void ChapterSongPreview::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tapped =
        m_down && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_down = false;
    if (tapped)
    {
        tap();
    }
}

void ChapterSongPreview::tap()
{
    SampleModel* samples = m_samples;
    // The model is shared, so a load started by one button makes taps on the others return here
    // too.
    if (!samples || samples->loadingId())
    {
        return;
    }
    // With chapter 7 playing, a tap on 7 stops it and returns, while a tap on 9 stops 7 and goes
    // on to load 9.
    if (const std::optional<int> playing = samples->playingId())
    {
        if (KadenzoInteropSender* native = previewSender())
        {
            native->stopSong();
        }
        samples->endPlaying(true);
        if (*playing == sampleId(m_chapter))
        {
            return;
        }
    }
    const int id = sampleId(m_chapter);
    // Marked before the request starts: this blocks further taps, and the callbacks below rely on
    // finding this id.
    samples->startLoading(id);
    // Model and button may be destroyed before the download ends, so the callbacks hold guarded
    // pointers to them. The clock is held as a plain pointer and has to outlive the download.
    QPointer<SampleModel> model(samples);
    QPointer<ChapterSongPreview> self(this);
    Clock* clock = m_clock;
    const auto failed = [model, self, id]
    {
        // Only this chapter's own load is ended; if the model has moved on to another id, that one
        // is left alone.
        if (model && model->loadingId() == id)
        {
            model->endPlaying(true);
        }
        // A button that is gone or hidden gets no toast, though the model was still reset above.
        if (self && self->isVisible())
        {
            KadenzoToast::showToast(self, localizations(self).downloadPreviewError());
        }
    };
    // The chain runs on when the button has gone: the loading mark must clear.
    const QString path = SongApiService::chapterPath(m_chapter.courseId, m_chapter.id);
    // Not tied to the widget's lifetime. A missing song service becomes a failed future, so it
    // takes the same error path as a failed download.
    whenFinished(
        unowned,
        m_songs ? m_songs->getPreviewFile(path)
                : QtFuture::makeExceptionalFuture<QByteArray>(
                      std::make_exception_ptr(SongMediaError(SongMediaError::downloadFailedMessage()))),
        [model, id, clock, failed](QByteArray bytes)
        {
            if (bytes.size() < kMinimumBytes)
            {
                failed();
                return;
            }
            if (!model || model->loadingId() != id)
            {
                return; // stopped meanwhile
            }
            // Without a sender the file is not handed over, but the model still goes through its
            // delayed start.
            if (KadenzoInteropSender* native = previewSender())
            {
                native->sendMusicFiles(std::nullopt, bytes, true);
                native->setVolume(2, 0.0);
            }
            // The start waits in the model: the button may go meanwhile.
            model->startPlayingAfter(id, *clock, std::chrono::milliseconds(kStartDelayMs),
                                     []
                                     {
                                         // The start callback captures nothing and asks for the
                                         // sender again, since it runs after the delay.
                                         if (KadenzoInteropSender* native = previewSender())
                                         {
                                             native->playSong();
                                         }
                                     });
        },
        [failed](std::exception_ptr) { failed(); });
}

} // namespace kadenzo
