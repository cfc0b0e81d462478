#include "utils/images/profile_picture_image.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace kadenzo::ProfilePictureImage
{

namespace
{
Q_LOGGING_CATEGORY(lcPictureImage, "kadenzo.profile.picture")

// The cut square is read at most this large, then scaled to kSide.
constexpr int kReadSide = 2 * kSide;

QImage upright(QImage image, QImageIOHandler::Transformations transformation)
{
    if (transformation & QImageIOHandler::TransformationMirror)
    {
        image = image.mirrored(true, false);
    }
    if (transformation & QImageIOHandler::TransformationFlip)
    {
        image = image.mirrored(false, true);
    }
    if (transformation & QImageIOHandler::TransformationRotate90)
    {
        image = image.transformed(QTransform().rotate(90));
    }
    return image;
}

// The part of the stored picture (`stored` pixels, turned upright by
// `transformation` as upright() does) that shows as `rect` once upright.
QRect storedRect(const QRect& rect, const QSize& stored, QImageIOHandler::Transformations transformation)
{
    QRect mirrored = rect;
    if (transformation & QImageIOHandler::TransformationRotate90)
    {
        // Turned clockwise: upright x runs up the stored rows, upright y along the stored columns.
        mirrored = QRect(rect.y(), stored.height() - rect.x() - rect.width(), rect.height(), rect.width());
    }
    QRect result = mirrored;
    if (transformation & QImageIOHandler::TransformationMirror)
    {
        result.moveLeft(stored.width() - mirrored.x() - mirrored.width());
    }
    if (transformation & QImageIOHandler::TransformationFlip)
    {
        result.moveTop(stored.height() - mirrored.y() - mirrored.height());
    }
    return result;
}

// The upright picture's square that becomes the centred square once the
// picture is scaled so that its shorter side is kSide: the excess of the
// longer side is split as the scaled picture splits it (the odd pixel on
// the far side).
QRect centredSquare(const QSize& upright)
{
    const bool wide = upright.width() > upright.height();
    const qint64 shorter = std::min(upright.width(), upright.height());
    const qint64 longer = std::max(upright.width(), upright.height());
    const qint64 scaledLonger = longer * kSide / shorter;
    const qint64 excess = (scaledLonger - kSide) / 2;
    const qint64 start = std::clamp<qint64>(excess * longer / scaledLonger, 0, longer - shorter);
    return wide ? QRect(int(start), 0, int(shorter), int(shorter))
                : QRect(0, int(start), int(shorter), int(shorter));
}
} // namespace

std::optional<QByteArray> fixOrientation(const QByteArray& bytes)
{
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    reader.setDecideFormatFromContent(true);
    // Turned upright here, after the cut: EXIF orientations 2 to 8; none or
    // 1 leaves the pixels.
    reader.setAutoTransform(false);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
    {
        qCInfo(lcPictureImage) << "the chosen file is no image that can be read:" << reader.errorString();
        return std::nullopt;
    }
    // A reader that cuts and scales as it reads needs memory only for the
    // square; any other decodes the whole picture first.
    const bool cutsWhileReading = reader.supportsOption(QImageIOHandler::ClipRect) &&
                                  reader.supportsOption(QImageIOHandler::ScaledSize);
    const qint64 pixels = qint64(stored.width()) * stored.height();
    if (pixels > (cutsWhileReading ? kMaxPixelsCutWhileReading : kMaxPixels))
    {
        qCInfo(lcPictureImage) << "the chosen picture is too large:" << stored;
        return std::nullopt;
    }
    const QImageIOHandler::Transformations transformation = reader.transformation();
    const QSize uprightSize =
        transformation & QImageIOHandler::TransformationRotate90 ? stored.transposed() : stored;
    const QRect square = centredSquare(uprightSize);
    reader.setClipRect(storedRect(square, stored, transformation));
    if (square.width() > kReadSide)
    {
        reader.setScaledSize(QSize(kReadSide, kReadSide));
    }
    QImage image = reader.read();
    if (image.isNull())
    {
        qCInfo(lcPictureImage) << "the chosen file is no image that can be read:" << reader.errorString();
        return std::nullopt;
    }
    image = upright(std::move(image), transformation);
    const QImage squareImage = image.scaled(kSide, kSide, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                   .convertToFormat(QImage::Format_RGB32);
    image = QImage();

    QByteArray jpeg;
    QBuffer target(&jpeg);
    target.open(QIODevice::WriteOnly);
    QImageWriter writer(&target, "jpeg");
    writer.setQuality(kQuality);
    if (!writer.write(squareImage))
    {
        qCWarning(lcPictureImage) << "the picture could not be encoded:" << writer.errorString();
        return std::nullopt;
    }
    return jpeg;
}

QFuture<std::optional<QByteArray>> fixOrientationAsync(const QString& path)
{
    return QtConcurrent::run(
        [path]() -> std::optional<QByteArray>
        {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
            {
                qCInfo(lcPictureImage) << "the chosen file cannot be read:" << file.errorString();
                return std::nullopt;
            }
            return fixOrientation(file.readAll());
        });
}

} // namespace kadenzo::ProfilePictureImage
