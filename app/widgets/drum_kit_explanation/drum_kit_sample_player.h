#pragma once

#include "widgets/drum_kit_explanation/drum_kit_explanation_item_type.h"

#include <QPointer>
#include <QWidget>

namespace kadenzo
{

class AssetImageView;
class Clock;
class SampleModel;
class SampleProgressTrack;
class TabularFiguresLabel;

// A kit piece's listening sample as a row 32 high: the play/pause picture,
// the progress track and the time left. Play hands the piece's bundled MP3
// to the native library as a song preview with the metronome muted and
// starts it one second later on the given clock; pause stops it. The
// shared sample model (id 0) holds what is loading or playing and how far
// it has got, so the row follows it. A sample of 1000 bytes or fewer counts
// as missing: a toast, and nothing is sent. UI thread.
class DrumKitSamplePlayer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSampleId = 0;
    static constexpr int kMinimumBytes = 1001;
    static constexpr int kStartDelayMs = 1000;
    static constexpr int kHeight = 32;

    DrumKitSamplePlayer(DrumKitExplanationItemType pieceType, Clock& clock, QWidget* parent = nullptr);

    DrumKitExplanationItemType pieceType() const { return m_pieceType; }
    // Play, or pause while playing; nothing while a sample loads.
    void playPause();
    QString playImage() const;
    QWidget* playButton() const;
    SampleProgressTrack* track() const { return m_track; }
    QString remainingText() const;

    // Stops a playing sample and forgets a loading one, without notifying
    // (a closing dialog).
    static void stopQuietly(SampleModel* samples);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();

    DrumKitExplanationItemType m_pieceType;
    Clock& m_clock;
    QPointer<SampleModel> m_samples;
    AssetImageView* m_play;
    SampleProgressTrack* m_track;
    TabularFiguresLabel* m_remaining;
};

} // namespace kadenzo
