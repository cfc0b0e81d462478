#pragma once

#include "services/clock/timer_set.h"

#include <QColor>
#include <QFuture>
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
// `kWaitingFill`; a video that cannot be had or opened leaves it black. While
// the pointer is over it a play/pause button shows.
// The player only ever opens files on disk: a clip from elsewhere is first
// downloaded whole into the media cache ("onboarding/", at most
// kMaxDownloadBytes) by the host program's downloader, which works beside
// the UI thread, and plays from there once it is in; the area waits
// meanwhile.
// A start that shows no more than one frame while the player reports
// playing (the media back end can fail to start its video surface when the
// UI thread is busy at that moment, after its first picture) is restarted
// once it has gone kLocalFrameWait without a frame: each frame starts the
// wait anew, so a back end that is only slow (a busy machine) is left to
// come. A player that has never shown a picture is restarted at most
// kMaxRestarts times; one that has shown the clip is never left on its first
// picture, but waits twice as long after each such restart, up to
// kLongestFrameWait.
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

    // How long a start of a clip on disk may stay without a frame before the
    // player is restarted.
    static constexpr std::chrono::milliseconds kLocalFrameWait{2000};
    // The restarts of a player that has shown no picture yet.
    static constexpr int kMaxRestarts = 3;
    // The longest wait of a start after the clip has shown.
    static constexpr std::chrono::milliseconds kLongestFrameWait{32000};
    // The longest clip downloaded from elsewhere.
    static constexpr qint64 kMaxDownloadBytes = qint64(64) * 1024 * 1024;
    // The area's colour while no frame has come.
    static constexpr QRgb kWaitingFill = 0xFFF2F2F4;

    // Fetches `address` into the file `destination` (its folder exists), at
    // most `maxBytes` of it: true once the whole body is there, false (and no
    // file) for anything else. Results arrive on the UI thread.
    using Download =
        std::function<QFuture<bool>(const QUrl& address, const QString& destination, qint64 maxBytes)>;

    explicit OnboardingVideoView(Fit fit, QWidget* parent = nullptr);
    // `clock` times the wait for the first frame; it must outlive the view.
    OnboardingVideoView(Fit fit, Clock& clock, QWidget* parent = nullptr);
    // `download` fetches clips from elsewhere (hostDownload() by default).
    OnboardingVideoView(Fit fit, Clock& clock, Download download, QWidget* parent = nullptr);
    ~OnboardingVideoView() override;

    // "asset://assets/…" for a clip beside the program, a file, or an address
    // elsewhere, which is downloaded first. Opens it in a following task and
    // plays it in a loop.
    void open(const QString& address);
    static QUrl resolve(const QString& address);
    // Loads the media back end once, before any screen exists, so that the
    // first video opens without that wait.
    static void initializeEngine();
    // The app's media downloads: the host program's downloader, without the
    // access token (the clips lie outside the API).
    static Download hostDownload();
    // The file a clip from `address` is downloaded to, below `cacheRoot`.
    static QString downloadPath(const QString& cacheRoot, const QUrl& address);

    QMediaPlayer* player() const { return m_player; }
    // The frames painted so far.
    int framesShown() const { return m_frames; }
    bool paused() const;
    void togglePause();
    // The restarts of the player since the clip was opened.
    int restarts() const { return m_restarts; }
    // A clip from elsewhere is being downloaded.
    bool downloading() const { return m_downloading; }
    // The clip could not be downloaded or the player could not open it: the
    // area is black.
    bool failed() const;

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
    // Fetches the clip at `address` into the media cache, then plays it.
    void download(const QUrl& address);
    void startPlayer(const QUrl& file);
    void downloadFailed(const QUrl& address, const QString& reason);
    void takeFrame(const QVideoFrame& frame);
    QRectF controlRect() const;
    // Starts playing and waits for a frame of this start.
    void play();
    // (Re)starts the wait for the current start's next frame.
    void watchFrames();
    // The wait for a frame, longer after each restart once the clip showed.
    std::chrono::milliseconds frameWait() const;
    // Restarts a stalled start, where the limit allows.
    void restartStalled();
    // The current start has shown more than its first picture.
    bool moving() const { return m_frames > m_framesAtStart + 1; }
    // A stalled start may be restarted.
    bool mayRestart() const { return m_frames > 0 || m_restarts < kMaxRestarts; }
    void checkFrameArrived();

    Fit m_fit;
    QMediaPlayer* m_player;
    QVideoSink* m_sink;
    QImage m_image;
    int m_frames = 0;
    bool m_hovered = false;
    FrameFilter m_frameFilter;
    Download m_download;
    // Counts the clips opened, so that a download of an earlier one is
    // dropped when it ends.
    int m_opening = 0;
    bool m_downloading = false;
    bool m_downloadFailed = false;
    // The wait for the next frame of the current start, while it runs.
    TimerSet m_frameWatch;
    bool m_watching = false;
    int m_framesAtStart = 0;
    int m_restarts = 0;
    // Restarts after the clip had shown, each doubling the wait.
    int m_restartsAfterPicture = 0;
};

} // namespace kadenzo
