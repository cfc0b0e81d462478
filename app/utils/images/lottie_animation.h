#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QLoggingCategory>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace rlottie
{
class Animation;
}

namespace kadenzo
{

Q_DECLARE_LOGGING_CATEGORY(lottieLog)

// One decoded vector animation in the Lottie format, rendered frame by frame
// into images. The app's animations come as ".zip" archives that hold one
// JSON animation each. A decoded animation can be shared between views (a
// page hands the one it has loaded to the next). UI thread.
class LottieAnimation
{
public:
    ~LottieAnimation();
    LottieAnimation(const LottieAnimation&) = delete;
    LottieAnimation& operator=(const LottieAnimation&) = delete;

    // Decodes `json`; null when it is no animation. `name` names it in the log.
    static std::shared_ptr<LottieAnimation> fromJson(const QByteArray& json, const QString& name);
    // The animation of the archive at `path`; null, after one log line, when
    // the archive is missing, unreadable, holds no JSON or no animation.
    static std::shared_ptr<LottieAnimation> fromArchive(const QString& path);
    // The archives at `paths` decoded in order on a worker thread; those
    // that cannot be loaded are left out (after their log line). The future
    // finishes on the calling thread's event loop (call from the UI thread),
    // where the decoded animations may then be used.
    static QFuture<std::vector<std::shared_ptr<LottieAnimation>>> fromArchivesInBackground(QStringList paths);
    // The first ".json" entry of the archive at `path`; none with the reason
    // in `error` when there is none.
    static std::optional<QByteArray> readArchiveJson(const QString& path, QString* error = nullptr);

    // The animation's own canvas size in its units.
    QSize size() const { return m_size; }
    int frameCount() const { return m_frameCount; }
    double frameRate() const { return m_frameRate; }
    // The frame shown at `position` (0 to 1, clamped) of the whole run.
    int frameAtPos(double position) const;
    // Frame `frame` drawn to fill `pixels` (the aspect kept, centred), on
    // transparency; premultiplied ARGB.
    QImage render(int frame, QSize pixels) const;
    // The same into `target` (resized when its size differs).
    void renderInto(int frame, QSize pixels, QImage& target) const;

private:
    explicit LottieAnimation(std::unique_ptr<rlottie::Animation> animation);

    std::unique_ptr<rlottie::Animation> m_animation;
    QSize m_size;
    int m_frameCount = 0;
    double m_frameRate = 0.0;
};

} // namespace kadenzo
