/*
 * Turns zipped Lottie files into animations that can be drawn frame by frame. An archive's JSON
 * entry is read into memory with minizip, parsed by rlottie, and wrapped together with its size,
 * frame count and frame rate. Failures on the way come back as null or an empty optional, and
 * loading from an archive also logs the reason. A view then maps its position in the run to a
 * frame number and has that frame drawn into an image.
 */
#include "utils/images/lottie_animation.h"

#include "services/async_helpers.h"

#include <rlottie.h>
#include <unzip.h>

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

Q_LOGGING_CATEGORY(lottieLog, "kadenzo.lottie")

namespace
{
// JSON entries larger than this are refused as damaged: the app's animations
// are a few hundred kilobytes at most.
constexpr unsigned long kMaxJsonBytes = 32ul * 1024 * 1024;

// Lets a unique_ptr own the archive handle, so each early return in readArchiveJson closes it.
struct UnzipCloser
{
    void operator()(void* file) const { unzClose(static_cast<unzFile>(file)); }
};
} // namespace

LottieAnimation::LottieAnimation(std::unique_ptr<rlottie::Animation> animation)
    : m_animation(std::move(animation))
{
    // The animation must not be null here; fromJson has checked that. The values are read once,
    // and frameAtPos and renderInto take their frame limits from the stored count.
    std::size_t width = 0;
    std::size_t height = 0;
    m_animation->size(width, height);
    m_size = QSize(int(width), int(height));
    m_frameCount = int(m_animation->totalFrame());
    m_frameRate = m_animation->frameRate();
}

LottieAnimation::~LottieAnimation() = default;

std::shared_ptr<LottieAnimation> LottieAnimation::fromJson(const QByteArray& json, const QString& name)
{
    // No model cache: each decoded animation is owned by its views.
    std::unique_ptr<rlottie::Animation> animation =
        rlottie::Animation::loadFromData(json.toStdString(), name.toStdString(), "", false);
    if (!animation)
    {
        return nullptr;
    }
    std::size_t width = 0;
    std::size_t height = 0;
    animation->size(width, height);
    // rlottie can accept JSON that has nothing to draw, so an animation without width, height or
    // frames is turned away like one that failed to parse.
    if (width == 0 || height == 0 || animation->totalFrame() == 0)
    {
        return nullptr;
    }
    return std::shared_ptr<LottieAnimation>(new LottieAnimation(std::move(animation)));
}

std::optional<QByteArray> LottieAnimation::readArchiveJson(const QString& path, QString* error)
{
    const auto fail = [error](const QString& reason) -> std::optional<QByteArray>
    {
        if (error)
        {
            *error = reason;
        }
        return std::nullopt;
    };
    if (!QFile::exists(path))
    {
        return fail(QStringLiteral("missing"));
    }
    const std::unique_ptr<void, UnzipCloser> zip(unzOpen64(QFile::encodeName(path).constData()));
    if (!zip)
    {
        return fail(QStringLiteral("not a readable archive"));
    }
    unzFile file = static_cast<unzFile>(zip.get());
    // The first JSON entry in archive order decides the result: if it is too large or damaged, the
    // search ends with that error and later entries are not tried.
    for (int status = unzGoToFirstFile(file); status == UNZ_OK; status = unzGoToNextFile(file))
    {
        unz_file_info64 info{};
        // One byte less than the buffer is offered, so the zeroed last byte still ends a name that
        // fills it; longer names are cut to 511 bytes.
        char name[512] = {};
        if (unzGetCurrentFileInfo64(file, &info, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
        {
            return fail(QStringLiteral("damaged entry"));
        }
        const QString entry = QString::fromUtf8(name);
        // Archives made on macOS can carry companion entries such as "__MACOSX/._a.json", which
        // end in .json but hold no animation.
        if (entry.endsWith(QLatin1Char('/')) ||
            !entry.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive) ||
            entry.startsWith(QStringLiteral("__MACOSX/")))
        {
            continue;
        }
        // Checked before the buffer is allocated from the size the archive declares; the limit
        // also keeps the int and unsigned conversions below in range.
        if (info.uncompressed_size > kMaxJsonBytes)
        {
            return fail(QStringLiteral("%1 is too large").arg(entry));
        }
        if (unzOpenCurrentFile(file) != UNZ_OK)
        {
            return fail(QStringLiteral("%1 cannot be opened").arg(entry));
        }
        QByteArray json(qsizetype(info.uncompressed_size), Qt::Uninitialized);
        const int read = unzReadCurrentFile(file, json.data(), unsigned(json.size()));
        // The close must come after the read and before the test, because minizip reports a
        // checksum mismatch only when a fully read entry is closed. A short or negative read count
        // fails the same test.
        const int closed = unzCloseCurrentFile(file); // checks the entry's CRC
        if (read != int(json.size()) || closed != UNZ_OK)
        {
            return fail(QStringLiteral("%1 is damaged").arg(entry));
        }
        return json;
    }
    return fail(QStringLiteral("holds no JSON animation"));
}

std::shared_ptr<LottieAnimation> LottieAnimation::fromArchive(const QString& path)
{
    QString error;
    const std::optional<QByteArray> json = readArchiveJson(path, &error);
    if (!json)
    {
        qCWarning(lottieLog).noquote() << "Animation" << path << "not loaded:" << error;
        return nullptr;
    }
    std::shared_ptr<LottieAnimation> animation = fromJson(*json, path);
    if (!animation)
    {
        qCWarning(lottieLog).noquote() << "Animation" << path << "not loaded: its JSON is no animation";
    }
    return animation;
}

QFuture<std::vector<std::shared_ptr<LottieAnimation>>>
LottieAnimation::fromArchivesInBackground(QStringList paths)
{
    // Finished back on the calling thread: its callers continue on pages
    // that may close while the pool decodes.
    return finishedHere(QtConcurrent::run(
        [paths = std::move(paths)]
        {
            std::vector<std::shared_ptr<LottieAnimation>> animations;
            for (const QString& path : paths)
            {
                // Failed archives are left out, so positions need not match the paths: of three
                // paths with the second missing, the result holds two animations, the third path's
                // at index 1.
                if (std::shared_ptr<LottieAnimation> animation = fromArchive(path))
                {
                    animations.push_back(std::move(animation));
                }
            }
            return animations;
        }));
}

int LottieAnimation::frameAtPos(double position) const
{
    // The last frame is the one shown at the end of the run.
    const double clamped = std::clamp(std::isfinite(position) ? position : 0.0, 0.0, 1.0);
    // With 61 frames, position 0.5 gives 0.5 · 60 = frame 30 and 1.0 gives frame 60. NaN and
    // infinity count as 0, the first frame.
    return int(std::lround(clamped * std::max(0, m_frameCount - 1)));
}

QImage LottieAnimation::render(int frame, QSize pixels) const
{
    QImage image;
    renderInto(frame, pixels, image);
    return image;
}

void LottieAnimation::renderInto(int frame, QSize pixels, QImage& target) const
{
    if (pixels.isEmpty())
    {
        target = QImage();
        return;
    }
    // A caller that passes the same image again at an unchanged size avoids a new allocation for
    // each frame.
    if (target.size() != pixels || target.format() != QImage::Format_ARGB32_Premultiplied)
    {
        target = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    // rlottie clears the surface and draws premultiplied ARGB in native
    // byte order, which is this image format.
    rlottie::Surface surface(reinterpret_cast<std::uint32_t*>(target.bits()), std::size_t(pixels.width()),
                             std::size_t(pixels.height()), std::size_t(target.bytesPerLine()));
    // Frames outside the run are held at its ends, and the final argument keeps the animation's
    // aspect ratio when the target's shape differs.
    m_animation->renderSync(std::size_t(std::clamp(frame, 0, std::max(0, m_frameCount - 1))), surface, true);
}

} // namespace kadenzo
