#pragma once

#include "models/database/chapter.h"

#include <QPointer>
#include <QWidget>

namespace kadenzo
{

class AssetImageView;
class Clock;
class KadenzoProgressIndicator;
class SampleModel;
class SongApiService;
class TabularFiguresLabel;

// The preview button under a chapter's drum head: play (or pause while this
// chapter's preview plays, a spinner while it loads) over "Preview", the
// time left or "Loading...". A tap stops whatever preview plays (and ends
// there when it was this one), else downloads this chapter's preview, hands
// it to the native library with the metronome muted and starts it a second
// later, unless it was stopped meanwhile. A preview of 1000 bytes or fewer
// counts as failed: a toast. The shared sample model (keyed by the chapter's
// id) holds what loads and plays, so every button follows it. UI thread.
class ChapterSongPreview : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinimumBytes = 1001;
    static constexpr int kStartDelayMs = 1000;
    static constexpr int kIconSize = 18;

    // `clock` times the start (the system clock when null); `samples` null:
    // the app's sample model.
    // `songs` (null: none, every tap fails) fetches the preview track.
    ChapterSongPreview(const Chapter& chapter, const SongApiService* songs, Clock* clock = nullptr,
                       SampleModel* samples = nullptr, QWidget* parent = nullptr);

    const Chapter& chapter() const { return m_chapter; }
    void tap();

    bool isLoading() const;
    bool isPlaying() const;
    // What the button shows now.
    QString iconAsset() const;
    QString caption() const;
    KadenzoProgressIndicator* spinner() const { return m_spinner; }
    AssetImageView* icon() const { return m_icon; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();

    Chapter m_chapter;
    const SongApiService* m_songs;
    Clock* m_clock;
    QPointer<SampleModel> m_samples;
    KadenzoProgressIndicator* m_spinner = nullptr;
    AssetImageView* m_icon = nullptr;
    TabularFiguresLabel* m_caption = nullptr;
    bool m_down = false;
};

} // namespace kadenzo
