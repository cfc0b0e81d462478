#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace kadenzo
{

class LottieAnimation;

// The frames of one animation at one pixel size, each rendered once: the
// first frame whole, every other one as the rectangle where it differs from
// the first. A looping animation whose pieces move over a still backdrop
// costs a copy of a few rectangles per frame instead of a render, and the
// caller learns which pixels changed: between neighbouring frames (the
// next or the one before, as the animation plays either way) only where
// those two differ, found once per pair from the kept pixels. The stored
// rectangles are kept within a byte budget; frames beyond it are rendered
// each time they are shown. A frame is drawn straight from what is kept
// (the first frame around its rectangle, its rectangle in it), so a paint
// copies only the pixels its clip lets through. UI thread (the owner's).
class LottieFrameStore
{
public:
    // Enough for every frame of the sensor set's 102-frame animations at the
    // canvas's own size.
    static constexpr qsizetype kDefaultBudgetBytes = qsizetype(40) * 1024 * 1024;

    // `backdrop`: what lies beneath the animation, when it is a plain colour:
    // each frame is rendered over it once, and is then opaque (transparent:
    // the frames as the animation draws them).
    LottieFrameStore(std::shared_ptr<const LottieAnimation> animation, QSize pixels,
                     QColor backdrop = QColor(Qt::transparent), qsizetype budgetBytes = kDefaultBudgetBytes);
    ~LottieFrameStore();
    LottieFrameStore(const LottieFrameStore&) = delete;
    LottieFrameStore& operator=(const LottieFrameStore&) = delete;

    QSize pixels() const { return m_pixels; }
    QColor backdrop() const { return m_backdrop; }
    // Every frame covers each of its pixels (drawn over an opaque backdrop).
    bool isOpaque() const { return m_backdrop.alpha() == 255; }

    // Makes `target` show `frame` and returns the pixels that changed.
    // `target` must be the image this store composed last (or any image,
    // which is then drawn whole).
    QRect show(int frame, QImage& target);

    // Draws `frame` with its top left at the painter's origin, each pixel
    // once (drawn unscaled, it is a copy of the pixels the clip lets through);
    // only its pixels in `within` when that is not null.
    void paint(QPainter& painter, int frame, const QRect& within = QRect());
    // The pixels where `from` and `to` may differ (empty for one frame);
    // exactly where they differ for neighbouring frames.
    QRect changedBetween(int from, int to);

    // The frames rendered so far, those kept, and the bytes their pixels
    // take (the first frame's included).
    int renderedFrames() const { return m_rendered; }
    int keptFrames() const;
    qsizetype byteCount() const { return m_bytes; }

private:
    struct Part
    {
        enum class State
        {
            unknown,
            kept,
            live, // over the budget: rendered each time
        };
        State state = State::unknown;
        QRect rect; // where the frame differs from the first
        QImage pixels;
    };

    int clampFrame(int frame) const;
    // Renders `frame` into `target`, over the backdrop.
    void render(int frame, QImage& target);
    // The part of `frame`, learnt if it was not yet.
    Part& partOf(int frame);
    void learn(int frame);
    void restoreFirst(QImage& target, const QRect& rect) const;
    // Where `frame` and the next one differ (both kept), found once.
    QRect stepAfter(int frame);

    std::shared_ptr<const LottieAnimation> m_animation;
    QSize m_pixels;
    QColor m_backdrop;
    qsizetype m_budget;
    qsizetype m_bytes = 0;
    int m_rendered = 0;
    QImage m_first;
    QImage m_scratch;
    // A frame beyond the budget, as painted last.
    QImage m_live;
    // The animation's own drawing of a frame, before it goes over the backdrop.
    QImage m_layer;
    std::vector<Part> m_parts;
    // Where each frame and the next differ, once found (both kept).
    std::vector<std::optional<QRect>> m_steps;
    // What the last composed image shows: its frame and where it differs
    // from the first.
    qint64 m_targetKey = 0;
    int m_shownFrame = -1;
    QRect m_shownRect;
};

} // namespace kadenzo
