/*
 * Keeps an animation's frames as differences from frame 0 and rebuilds a frame from them on
 * request. Painting a frame and composing it into an image the caller holds both go through
 * partOf, which renders and compares a frame the first time it is asked for. From then on the
 * frame is either kept as a rectangle of pixels or live, which means rendered again when it is
 * drawn. Composing also depends on the remembered state of the last image, because the old
 * rectangle has to be undone before the new one is laid down.
 */
#include "utils/images/lottie_frame_store.h"

#include "utils/images/lottie_animation.h"
#include "utils/images/pixel_bounds.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kadenzo
{

namespace
{
// Copies `rect` of `from` to the same place in `to` (both 32-bit, `rect`
// inside both); `fromOrigin` is where `from`'s top-left lies in `to`.
void copyRect(const QImage& from, QPoint fromOrigin, QImage& to, const QRect& rect)
{
    // Frame 0 has an empty rectangle and no pixels of its own, so no row may be touched here.
    if (rect.isEmpty())
    {
        return;
    }
    const std::size_t rowBytes = std::size_t(rect.width()) * sizeof(QRgb);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
    {
        // Rows and columns of `from` count from its own origin: with fromOrigin (40, 30), pixel
        // (45, 32) of `to` comes from row 2, column 5.
        const auto* source = reinterpret_cast<const QRgb*>(from.constScanLine(y - fromOrigin.y()));
        auto* target = reinterpret_cast<QRgb*>(to.scanLine(y));
        std::memcpy(target + rect.left(), source + (rect.left() - fromOrigin.x()), rowBytes);
    }
}
} // namespace

// `animation` must not be null. An animation that reports no frames still gets one part, so
// clampFrame has a valid range, and m_steps can take its size from m_parts because m_parts is
// declared first. Frame 0 is kept from the start and counts towards the budget whatever its size.
LottieFrameStore::LottieFrameStore(std::shared_ptr<const LottieAnimation> animation, QSize pixels,
                                   QColor backdrop, qsizetype budgetBytes)
    : m_animation(std::move(animation)), m_pixels(pixels), m_backdrop(backdrop), m_budget(budgetBytes),
      m_parts(std::size_t(std::max(1, m_animation->frameCount()))), m_steps(m_parts.size())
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

// The returned reference stays valid while other frames are learnt, because m_parts keeps its size
// after construction.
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
    // The fill has to come before the drawing: the layer may have transparent pixels and is
    // blended over what is there.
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
    // Checked before anything is copied: a rectangle of 100 by 50 needs 100 * 50 * 4 = 20000
    // bytes. A frame that does not fit stays live for good, though a smaller one learnt later may
    // still be kept, so the order of viewing decides which frames are stored.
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
    // Once no frame is left to learn, the working buffers are released. A live frame drawn later
    // over a backdrop fills m_layer again.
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

void LottieFrameStore::paint(QPainter& painter, int frame, const QRect& within)
{
    const Part& part = partOf(frame);
    // A null `within` asks for the whole frame, but one that is merely empty, or lies off the
    // picture, draws nothing.
    const QRect wanted = within.isNull() ? m_first.rect() : within & m_first.rect();
    if (wanted.isEmpty())
    {
        return;
    }
    if (part.state == Part::State::live)
    {
        render(clampFrame(frame), m_live);
        painter.drawImage(wanted.topLeft(), m_live, wanted);
        return;
    }
    const QRect inPart = part.rect & wanted;
    if (inPart != wanted)
    {
        // The first frame is drawn only around the part and not beneath it, since translucent
        // pixels of the two would otherwise blend.
        for (const QRect& around : QRegion(wanted).subtracted(part.rect))
        {
            painter.drawImage(around.topLeft(), m_first, around);
        }
    }
    if (!inPart.isEmpty())
    {
        // The source is in the part's own coordinates: for a part at (40, 30), a piece wanted at
        // (50, 30) is read from (10, 0).
        painter.drawImage(inPart.topLeft(), part.pixels, inPart.translated(-part.rect.topLeft()));
    }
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
    // A live frame has no stored pixels to compare, so the whole picture is reported.
    if (before.state == Part::State::live || after.state == Part::State::live)
    {
        return m_first.rect();
    }
    if (std::abs(to - from) == 1)
    {
        return stepAfter(std::min(from, to));
    }
    return before.rect | after.rect;
}

// `frame` must not be the last one, as the part after it is read unchecked; changedBetween ensures
// this and that both are kept. An empty result is stored too, so equal neighbours are compared
// only once.
QRect LottieFrameStore::stepAfter(int frame)
{
    std::optional<QRect>& step = m_steps[std::size_t(frame)];
    if (step)
    {
        return *step;
    }
    const Part& before = m_parts[std::size_t(frame)];
    const Part& after = m_parts[std::size_t(frame) + 1];
    // Outside both rectangles the two frames are the first; inside, each
    // row of each frame is composed from the first and its part.
    const QRect both = before.rect | after.rect;
    const auto rowOf = [this, &both](const Part& part, int y, std::vector<QRgb>& row)
    {
        const auto* first = reinterpret_cast<const QRgb*>(m_first.constScanLine(y));
        std::copy(first + both.left(), first + both.right() + 1, row.begin());
        if (y >= part.rect.top() && y <= part.rect.bottom())
        {
            const auto* own = reinterpret_cast<const QRgb*>(part.pixels.constScanLine(y - part.rect.top()));
            std::copy(own, own + part.rect.width(), row.begin() + (part.rect.left() - both.left()));
        }
    };
    std::vector<QRgb> a(std::size_t(std::max(0, both.width())));
    std::vector<QRgb> b(a.size());
    // The bounds start inside out, so the first differing row sets them. If no row differs, top
    // stays greater than bottom and the result is an empty rectangle.
    int left = both.right() + 1;
    int right = both.left() - 1;
    int top = both.bottom() + 1;
    int bottom = both.top() - 1;
    for (int y = both.top(); y <= both.bottom(); ++y)
    {
        rowOf(before, y, a);
        rowOf(after, y, b);
        const auto differs = std::mismatch(a.begin(), a.end(), b.begin());
        if (differs.first == a.end())
        {
            continue;
        }
        // Scanning backwards gives the distance of the last difference from the right edge. With
        // columns 10 to 19 and differences at 12 and 15, the offsets are 2 and 4, so left is 12
        // and right is 19 - 4 = 15.
        const auto lastDiffers = std::mismatch(a.rbegin(), a.rend(), b.rbegin());
        left = std::min(left, both.left() + int(differs.first - a.begin()));
        right = std::max(right, both.right() - int(lastDiffers.first - a.rbegin()));
        top = std::min(top, y);
        bottom = y;
    }
    step = top <= bottom ? QRect(QPoint(left, top), QPoint(right, bottom)) : QRect();
    return *step;
}

QRect LottieFrameStore::show(int frame, QImage& target)
{
    frame = clampFrame(frame);
    QRect changed;
    // An image's cacheKey changes when its pixels are altered, so a matching key means the target
    // still holds what was composed last.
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
        // The whole image now counts as different from the first frame, so the next kept frame
        // restores all of it.
        m_shownRect = target.rect();
    }
    else
    {
        // The old rectangle is undone before the new one is copied; where they overlap, the
        // reverse order would wipe out new pixels. An old 10 by 10 at (0, 0) and a new 10 by 10 at
        // (5, 5) report 15 by 15 from (0, 0).
        restoreFirst(target, m_shownRect);
        copyRect(part.pixels, part.rect.topLeft(), target, part.rect);
        changed |= m_shownRect | part.rect;
        m_shownRect = part.rect;
    }
    m_shownFrame = frame;
    // Writing to the image changed its key, so it is read again last.
    m_targetKey = target.cacheKey();
    return changed;
}

} // namespace kadenzo
