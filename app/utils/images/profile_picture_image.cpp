#include "utils/images/profile_picture_image.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

namespace kadenzo::ProfilePictureImage
{

namespace
{
Q_LOGGING_CATEGORY(lcPictureImage, "kadenzo.profile.picture")
}

std::optional<QByteArray> fixOrientation(const QByteArray& bytes)
{
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    reader.setDecideFormatFromContent(true);
    // Applies EXIF orientations 2 to 8; none or 1 leaves the pixels.
    reader.setAutoTransform(true);
    // Set once, before the first read of any thread.
    static const bool limited = []
    {
        QImageReader::setAllocationLimit(kAllocationLimitMiB);
        return true;
    }();
    Q_UNUSED(limited);
    QImage image = reader.read();
    if (image.isNull())
    {
        qCInfo(lcPictureImage) << "the chosen file is no image that can be read:" << reader.errorString();
        return std::nullopt;
    }
    const int width = image.width();
    const int height = image.height();
    int scaledWidth = kSide;
    int scaledHeight = kSide;
    if (width > height)
    {
        scaledWidth = int(qint64(width) * kSide / height);
    }
    else
    {
        scaledHeight = int(qint64(height) * kSide / width);
    }
    const QImage scaled =
        image.scaled(scaledWidth, scaledHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    image = QImage();
    const QImage square = scaled.copy((scaledWidth - kSide) / 2, (scaledHeight - kSide) / 2, kSide, kSide)
                              .convertToFormat(QImage::Format_RGB32);

    QByteArray jpeg;
    QBuffer target(&jpeg);
    target.open(QIODevice::WriteOnly);
    QImageWriter writer(&target, "jpeg");
    writer.setQuality(kQuality);
    if (!writer.write(square))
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
