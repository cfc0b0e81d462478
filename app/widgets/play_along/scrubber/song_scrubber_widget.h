#pragma once

#include "models/play_along/session_models.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;
class QVariantAnimation;

namespace kadenzo
{

class BigScrubberWidget;
class Clock;
class ClockAnimation;
class MarqueeWidget;
class PauseButton;
class SmallScrubberWidget;
class TabularFiguresLabel;

// The song scrubber of the highway's bottom bar: the thin song track (or,
// with the section panel open, the strip of sections that picks the loop),
// under it the elapsed time, the song or loop title and the remaining time,
// and the pause button beside them. The title slides out of sight while a
// performance or free practice is paused. Follows every change of the
// session's three models; lives as long as the session's screen. UI thread.
class SongScrubberWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SongScrubberWidget(const SessionModels& session, QWidget* parent = nullptr,
                                Clock* clock = nullptr);
    ~SongScrubberWidget() override;

    SmallScrubberWidget* smallScrubber() const { return m_small; }
    BigScrubberWidget* bigScrubber() const { return m_big; }
    PauseButton* pauseButton() const { return m_pause; }
    TabularFiguresLabel* elapsed() const { return m_elapsed; }
    TabularFiguresLabel* remaining() const { return m_remaining; }
    // The section title (hidden while the section panel is open).
    QString title() const;
    bool isTitleShown() const;
    // How far the title has slid into place, 0 (out of sight) to 1.
    double titleSlide() const;
    // The height the scrubber's box is animating to: 16 or 48.
    int scrubberBoxTarget() const;
    // The width the strip's starting offset is worked out for.
    double stripWidth() const;

    static constexpr int kPerformanceHeight = 54;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void playbackChanged();
    void showScrubber(bool big);
    void setTitle(const QString& title);
    void placeTitle();
    void placeBox();

    SessionModels m_session;
    Clock& m_clock;
    QWidget* m_box = nullptr;
    SmallScrubberWidget* m_small = nullptr;
    BigScrubberWidget* m_big = nullptr;
    TabularFiguresLabel* m_elapsed = nullptr;
    TabularFiguresLabel* m_remaining = nullptr;
    QWidget* m_titleArea = nullptr;
    MarqueeWidget* m_marquee = nullptr;
    QString m_title;
    PauseButton* m_pause = nullptr;
    ClockAnimation* m_animation = nullptr;
    ClockAnimation* m_boxAnimation = nullptr;
    int m_boxFrom = 16;
    QMetaObject::Connection m_playbackModelListener;
};

} // namespace kadenzo
