/*
 * Stores animation frames cropped to their visible part and puts them back in place on reading or
 * drawing. Appending records each part with its offset on the canvas; rebuilding copies it back
 * there, and drawing scales part and offset by the same factors.
 */
#include "utils/images/animation_frames.h"

#include "utils/images/pixel_bounds.h"

#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace kadenzo
{

namespace
{

bool hasArgb32Pixels(QImage::Format format)
{
    return format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

void AnimationFrames::append(const QImage& canvas)
{
    if (m_frames.isEmpty())
    {
        m_canvasSize = canvas.size();
    }
    // Checked in debug builds only; frames of another size would break the offsets and scales
    // worked out from m_canvasSize.
    Q_ASSERT(canvas.size() == m_canvasSize);
    if (!canvas.hasAlphaChannel() || !hasArgb32Pixels(canvas.format()))
    {
        // Opaque, or pixels this does not read: kept whole.
        m_frames.append({canvas, QPoint()});
        return;
    }
    const QRect bounds = pixelBounds(canvas, 0xFF000000u);
    if (bounds.isEmpty())
    {
        // An empty frame still takes a slot, so later frames keep their index.
        m_frames.append({QImage(), QPoint()});
        return;
    }
    // The margin is cut off at the canvas edge, so the offset is never negative.
    const QRect kept = bounds.adjusted(-1, -1, 1, 1).intersected(canvas.rect());
    m_frames.append({kept == canvas.rect() ? canvas : canvas.copy(kept), kept.topLeft()});
}

void AnimationFrames::repeatLast()
{
    if (!m_frames.isEmpty())
    {
        // The explicit copy keeps the argument from referring into the list while it grows.
        m_frames.append(Frame(m_frames.constLast()));
    }
}

QImage AnimationFrames::frame(qsizetype index) const
{
    const Frame& kept = m_frames.at(index);
    // Full size means nothing was cropped, so the stored image is returned without copying pixels.
    if (kept.image.size() == m_canvasSize)
    {
        return kept.image;
    }
    // A cropped part: 32-bit pixels.
    QImage whole(m_canvasSize, kept.image.isNull() ? QImage::Format_ARGB32 : kept.image.format());
    // A new QImage's pixels are uninitialised, and the rows below cover only the kept part.
    whole.fill(Qt::transparent);
    if (!kept.image.isNull())
    {
        const qsizetype rowBytes = qsizetype(kept.image.width()) * 4;
        for (int y = 0; y < kept.image.height(); ++y)
        {
            std::memcpy(whole.scanLine(kept.offset.y() + y) + qsizetype(kept.offset.x()) * 4,
                        kept.image.constScanLine(y), std::size_t(rowBytes));
        }
    }
    return whole;
}

void AnimationFrames::draw(QPainter& painter, const QRectF& target, qsizetype index) const
{
    const Frame& kept = m_frames.at(index);
    if (kept.image.isNull() || m_canvasSize.isEmpty())
    {
        return;
    }
    // A 200 wide canvas drawn 100 wide gives 0.5, so an offset of 40 lands 20 from the target's
    // left.
    const double sx = target.width() / m_canvasSize.width();
    const double sy = target.height() / m_canvasSize.height();
    painter.drawImage(QRectF(target.x() + kept.offset.x() * sx, target.y() + kept.offset.y() * sy,
                             kept.image.width() * sx, kept.image.height() * sy),
                      kept.image);
}

qsizetype AnimationFrames::byteCount() const
{
    QSet<qint64> counted;
    qsizetype bytes = 0;
    for (const Frame& kept : m_frames)
    {
        // Copies that share pixels have the same cacheKey, so a repeated frame adds nothing.
        if (!kept.image.isNull() && !counted.contains(kept.image.cacheKey()))
        {
            counted.insert(kept.image.cacheKey());
            bytes += kept.image.sizeInBytes();
        }
    }
    return bytes;
}

} // namespace kadenzo
