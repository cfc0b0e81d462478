#include "utils/images/lottie_frame_store.h"

#include "utils/images/lottie_animation.h"
#include "utils/images/pixel_bounds.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstring>

namespace kadenzo
{

namespace
{
// Copies `rect` of `from` to the same place in `to` (both 32-bit, `rect`
// inside both); `fromOrigin` is where `from`'s top-left lies in `to`.
void copyRect(const QImage& from, QPoint fromOrigin, QImage& to, const QRect& rect)
{
    if (rect.isEmpty())
    {
        return;
    }
    const std::size_t rowBytes = std::size_t(rect.width()) * sizeof(QRgb);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
    {
        const auto* source = reinterpret_cast<const QRgb*>(from.constScanLine(y - fromOrigin.y()));
        auto* target = reinterpret_cast<QRgb*>(to.scanLine(y));
        std::memcpy(target + rect.left(), source + (rect.left() - fromOrigin.x()), rowBytes);
    }
}
} // namespace

LottieFrameStore::LottieFrameStore(std::shared_ptr<const LottieAnimation> animation, QSize pixels,
                                   QColor backdrop, qsizetype budgetBytes)
    : m_animation(std::move(animation)), m_pixels(pixels), m_backdrop(backdrop), m_budget(budgetBytes),
      m_parts(std::size_t(std::max(1, m_animation->frameCount())))
{
    render(0, m_first);
    m_rendered = 1;
    m_bytes = m_first.sizeInBytes();
    m_parts.front().state = Part::State::kept;
}

LottieFrameStore::~LottieFrameStore() = default;

int LottieFrameStore::keptFrames() const
{
    return int(std::count_if(m_parts.begin(), m_parts.end(),
                             [](const Part& part) { return part.state == Part::State::kept; }));
}

int LottieFrameStore::clampFrame(int frame) const
{
    return std::clamp(frame, 0, int(m_parts.size()) - 1);
}

LottieFrameStore::Part& LottieFrameStore::partOf(int frame)
{
    Part& part = m_parts[std::size_t(clampFrame(frame))];
    if (part.state == Part::State::unknown)
    {
        learn(clampFrame(frame));
    }
    return part;
}

void LottieFrameStore::render(int frame, QImage& target)
{
    if (m_backdrop.alpha() == 0)
    {
        m_animation->renderInto(frame, m_pixels, target);
        return;
    }
    m_animation->renderInto(frame, m_pixels, m_layer);
    // Over an opaque backdrop the frames need no alpha: that is the format
    // of the windows' pixels, which a painter then copies them to as they are.
    const QImage::Format format = isOpaque() ? QImage::Format_RGB32 : m_layer.format();
    if (target.size() != m_pixels || target.format() != format)
    {
        target = QImage(m_pixels, format);
    }
    target.fill(m_backdrop);
    QPainter painter(&target);
    painter.drawImage(QPoint(), m_layer);
}

void LottieFrameStore::learn(int frame)
{
    Part& part = m_parts[std::size_t(frame)];
    render(frame, m_scratch);
    ++m_rendered;
    part.rect = differenceBounds(m_first, m_scratch);
    const qsizetype bytes = qsizetype(part.rect.width()) * part.rect.height() * qsizetype(sizeof(QRgb));
    if (m_bytes + bytes <= m_budget)
    {
        part.pixels = m_scratch.copy(part.rect);
        part.state = Part::State::kept;
        m_bytes += part.pixels.sizeInBytes();
    }
    else
    {
        part.state = Part::State::live;
    }
    if (std::none_of(m_parts.begin(), m_parts.end(),
                     [](const Part& each) { return each.state == Part::State::unknown; }))
    {
        m_scratch = QImage();
        m_layer = QImage();
    }
}

void LottieFrameStore::restoreFirst(QImage& target, const QRect& rect) const
{
    copyRect(m_first, QPoint(), target, rect);
}

void LottieFrameStore::paint(QPainter& painter, int frame)
{
    const Part& part = partOf(frame);
    if (part.state == Part::State::live)
    {
        render(clampFrame(frame), m_live);
        painter.drawImage(QPoint(), m_live);
        return;
    }
    if (part.rect.isEmpty())
    {
        painter.drawImage(QPoint(), m_first);
        return;
    }
    for (const QRect& around : QRegion(m_first.rect()).subtracted(part.rect))
    {
        painter.drawImage(around.topLeft(), m_first, around);
    }
    painter.drawImage(part.rect.topLeft(), part.pixels);
}

QRect LottieFrameStore::changedBetween(int from, int to)
{
    from = clampFrame(from);
    to = clampFrame(to);
    if (from == to)
    {
        return {};
    }
    const Part& before = partOf(from);
    const Part& after = partOf(to);
    if (before.state == Part::State::live || after.state == Part::State::live)
    {
        return m_first.rect();
    }
    return before.rect | after.rect;
}

QRect LottieFrameStore::show(int frame, QImage& target)
{
    frame = clampFrame(frame);
    QRect changed;
    if (target.size() != m_pixels || target.format() != m_first.format() || target.cacheKey() != m_targetKey)
    {
        // Not ours: it starts from the first frame.
        target = m_first.copy();
        m_shownFrame = 0;
        m_shownRect = QRect();
        changed = target.rect();
    }
    if (frame == m_shownFrame)
    {
        m_targetKey = target.cacheKey();
        return changed;
    }
    const Part& part = partOf(frame);
    if (part.state == Part::State::live)
    {
        render(frame, target);
        changed = target.rect();
        m_shownRect = target.rect();
    }
    else
    {
        restoreFirst(target, m_shownRect);
        copyRect(part.pixels, part.rect.topLeft(), target, part.rect);
        changed |= m_shownRect | part.rect;
        m_shownRect = part.rect;
    }
    m_shownFrame = frame;
    m_targetKey = target.cacheKey();
    return changed;
}

} // namespace kadenzo
