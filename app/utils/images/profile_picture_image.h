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
// far side) and encoded as JPEG at quality 90.
namespace ProfilePictureImage
{
inline constexpr int kSide = 1024;
inline constexpr int kQuality = 90;
// Decoding may take this much memory (an 8000 × 6000 photo needs 183 MiB).
inline constexpr int kAllocationLimitMiB = 512;

// The prepared JPEG; none when `bytes` is no image that can be decoded.
// Any thread.
std::optional<QByteArray> fixOrientation(const QByteArray& bytes);
// Reads `path` and prepares it on a worker thread; none when the file
// cannot be read or decoded. The future completes on the worker.
QFuture<std::optional<QByteArray>> fixOrientationAsync(const QString& path);
} // namespace ProfilePictureImage

} // namespace kadenzo
