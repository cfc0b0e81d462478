#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <memory>
#include <vector>

namespace kadenzo
{

class LottieAnimation;

// The frames of one animation at one pixel size, each rendered once: the
// first frame whole, every other one as the rectangle where it differs from
// the first. A looping animation whose pieces move over a still backdrop
// costs a copy of a few rectangles per frame instead of a render, and the
// caller learns which pixels changed. The stored rectangles are kept within
// a byte budget; frames beyond it are rendered each time they are shown.
// UI thread (the owner's).
class LottieFrameStore
{
public:
    // Enough for every frame of the sensor set's 102-frame animations at the
    // canvas's own size.
    static constexpr qsizetype kDefaultBudgetBytes = qsizetype(40) * 1024 * 1024;

    LottieFrameStore(std::shared_ptr<const LottieAnimation> animation, QSize pixels,
                     qsizetype budgetBytes = kDefaultBudgetBytes);
    ~LottieFrameStore();
    LottieFrameStore(const LottieFrameStore&) = delete;
    LottieFrameStore& operator=(const LottieFrameStore&) = delete;

    QSize pixels() const { return m_pixels; }

    // Makes `target` show `frame` and returns the pixels that changed.
    // `target` must be the image this store composed last (or any image,
    // which is then drawn whole).
    QRect show(int frame, QImage& target);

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

    void learn(int frame);
    void restoreFirst(QImage& target, const QRect& rect) const;

    std::shared_ptr<const LottieAnimation> m_animation;
    QSize m_pixels;
    qsizetype m_budget;
    qsizetype m_bytes = 0;
    int m_rendered = 0;
    QImage m_first;
    QImage m_scratch;
    std::vector<Part> m_parts;
    // What the last composed image shows: its frame and where it differs
    // from the first.
    qint64 m_targetKey = 0;
    int m_shownFrame = -1;
    QRect m_shownRect;
};

} // namespace kadenzo
