#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRectF>
#include <QSize>

class QPainter;

namespace kadenzo
{

// The frames of a frame-by-frame animation, all of one canvas size, each
// kept as the part of its canvas that is not fully transparent (with a
// transparent pixel around it, so smooth scaling samples the same edge).
// Drawing a frame into a rectangle gives what drawing its whole canvas
// there gives, for a fraction of the memory: most of an effect's canvas is
// empty most of the time. Frames repeated in a row share their pixels.
class AnimationFrames
{
public:
    AnimationFrames() = default;

    // Appends a frame of the canvas size (the first frame sets it);
    // `canvas` is cropped here.
    void append(const QImage& canvas);
    // Appends the last frame again, sharing its pixels.
    void repeatLast();

    qsizetype size() const { return m_frames.size(); }
    bool isEmpty() const { return m_frames.isEmpty(); }
    QSize canvasSize() const { return m_canvasSize; }

    // Frame `index` rebuilt on its whole canvas (outside the kept part:
    // transparent).
    QImage frame(qsizetype index) const;
    // The kept part of frame `index` and where it lies on the canvas.
    const QImage& part(qsizetype index) const { return m_frames.at(index).image; }
    QPoint partOffset(qsizetype index) const { return m_frames.at(index).offset; }
    // Draws frame `index` as drawImage(target, frame(index)) would.
    void draw(QPainter& painter, const QRectF& target, qsizetype index) const;

    // The pixel bytes held, each shared image once.
    qsizetype byteCount() const;

private:
    struct Frame
    {
        QImage image; // null: nothing to draw
        QPoint offset;
    };

    QSize m_canvasSize;
    QList<Frame> m_frames;
};

} // namespace kadenzo
