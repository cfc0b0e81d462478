#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <optional>

namespace kadenzo
{

// The uploaded profile picture: the photo turned upright by its EXIF
// orientation, scaled so its shorter side is 1024 pixels (nearest pixel),
// the centred 1024 × 1024 square cut out (an odd excess pixel falls on the
// far side) and encoded as JPEG at quality 90. The square is cut before
// anything is scaled, so that a long strip costs no more than its square.
// A photo beyond the pixel bounds is refused before it is decoded; Qt's
// own allocation limit is left as it is.
namespace ProfilePictureImage
{
inline constexpr int kSide = 1024;
inline constexpr int kQuality = 90;
// At most this many pixels when the format's reader decodes the whole
// picture (an 8000 × 6000 photo has 48 million)...
inline constexpr qint64 kMaxPixels = qint64(64) * 1000 * 1000;
// ...and when it cuts and scales while it reads (JPEG).
inline constexpr qint64 kMaxPixelsCutWhileReading = qint64(256) * 1000 * 1000;

// The prepared JPEG; none when `bytes` is no image that can be decoded.
// Any thread.
std::optional<QByteArray> fixOrientation(const QByteArray& bytes);
// Reads `path` and prepares it on a worker thread; none when the file
// cannot be read or decoded. The future completes on the worker.
QFuture<std::optional<QByteArray>> fixOrientationAsync(const QString& path);
} // namespace ProfilePictureImage

} // namespace kadenzo
