#pragma once

#include "services/clock/timer_set.h"

#include <QColor>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <functional>

class QMediaPlayer;
class QVideoFrame;
class QVideoSink;

namespace kadenzo
{

// An instruction video of the guide, looping without end: the player's
// frames arrive in a video sink and are painted here (a plain widget, so it
// works inside the scaled canvas and offscreen), fitted inside or covering
// the area, on black. Until the first frame comes the area shows
// `kWaitingFill`; a video that cannot be opened leaves it black. While the
// pointer is over it a play/pause button shows.
// A start that shows no more than one frame while the player reports
// playing (the media back end can fail to start its video surface when the
// UI thread is busy at that moment, after its first picture) is restarted
// after a while, at most kMaxRestarts times.
// UI thread.
class OnboardingVideoView : public QWidget
{
    Q_OBJECT
public:
    enum class Fit
    {
        contain,
        cover,
    };

    // How long a start of a clip beside the program, or of one streamed from
    // elsewhere, may stay without a frame before the player is restarted.
    static constexpr std::chrono::milliseconds kLocalFrameWait{2000};
    static constexpr std::chrono::milliseconds kStreamFrameWait{10000};
    static constexpr int kMaxRestarts = 3;
    // The area's colour while no frame has come.
    static constexpr QRgb kWaitingFill = 0xFFF2F2F4;

    explicit OnboardingVideoView(Fit fit, QWidget* parent = nullptr);
    // `clock` times the wait for the first frame; it must outlive the view.
    OnboardingVideoView(Fit fit, Clock& clock, QWidget* parent = nullptr);
    ~OnboardingVideoView() override;

    // "asset://assets/…" for a clip beside the program, else any address.
    // Opens it in a following task and plays it in a loop.
    void open(const QString& address);
    static QUrl resolve(const QString& address);
    // Loads the media back end once, before any screen exists, so that the
    // first video opens without that wait.
    static void initializeEngine();

    QMediaPlayer* player() const { return m_player; }
    // The frames painted so far.
    int framesShown() const { return m_frames; }
    bool paused() const;
    void togglePause();
    // The restarts of the player since the clip was opened.
    int restarts() const { return m_restarts; }

    // Tests stand in for a back end that delivers no picture: frames the
    // filter refuses are dropped before they count or show.
    using FrameFilter = std::function<bool(const QVideoFrame&)>;
    void setFrameFilter(FrameFilter filter) { m_frameFilter = std::move(filter); }

signals:
    void frameShown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void takeFrame(const QVideoFrame& frame);
    QRectF controlRect() const;
    // Starts playing and waits for a frame of this start.
    void play();
    void checkFrameArrived();

    Fit m_fit;
    QMediaPlayer* m_player;
    QVideoSink* m_sink;
    QImage m_image;
    int m_frames = 0;
    bool m_hovered = false;
    FrameFilter m_frameFilter;
    // The wait for the first frame of the current start, while it runs.
    TimerSet m_frameWatch;
    int m_framesAtStart = 0;
    int m_restarts = 0;
};

} // namespace kadenzo
