#include "utils/images/lottie_frame_store.h"

#include "utils/images/lottie_animation.h"
#include "utils/images/pixel_bounds.h"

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
                                   qsizetype budgetBytes)
    : m_animation(std::move(animation)), m_pixels(pixels), m_budget(budgetBytes),
      m_parts(std::size_t(std::max(1, m_animation->frameCount())))
{
    m_first = m_animation->render(0, m_pixels);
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

void LottieFrameStore::learn(int frame)
{
    Part& part = m_parts[std::size_t(frame)];
    m_animation->renderInto(frame, m_pixels, m_scratch);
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
    }
}

void LottieFrameStore::restoreFirst(QImage& target, const QRect& rect) const
{
    copyRect(m_first, QPoint(), target, rect);
}

QRect LottieFrameStore::show(int frame, QImage& target)
{
    frame = std::clamp(frame, 0, int(m_parts.size()) - 1);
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
    Part& part = m_parts[std::size_t(frame)];
    if (part.state == Part::State::unknown)
    {
        learn(frame);
    }
    if (part.state == Part::State::live)
    {
        m_animation->renderInto(frame, m_pixels, target);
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
