#pragma once

#include <QImage>
#include <QUrl>
#include <QWidget>

class QMediaPlayer;
class QVideoFrame;
class QVideoSink;

namespace kadenzo
{

// An instruction video of the guide, looping without end: the player's
// frames arrive in a video sink and are painted here (a plain widget, so it
// works inside the scaled canvas and offscreen), fitted inside or covering
// the area, on black. While the pointer is over it a play/pause button shows.
// A video that cannot be opened leaves the area black. UI thread.
class OnboardingVideoView : public QWidget
{
    Q_OBJECT
public:
    enum class Fit
    {
        contain,
        cover,
    };

    explicit OnboardingVideoView(Fit fit, QWidget* parent = nullptr);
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

    Fit m_fit;
    QMediaPlayer* m_player;
    QVideoSink* m_sink;
    QImage m_image;
    int m_frames = 0;
    bool m_hovered = false;
};

} // namespace kadenzo
