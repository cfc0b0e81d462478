#pragma once

#include <QList>
#include <QRect>
#include <QRectF>

class QPainter;
class QTransform;

namespace kadenzo
{

class NoteHighwayFrame;
struct NoteHighwayPainterInputs;
struct NoteHighwayScratch;

// The note highway's field, behind the notes: its shadow, the beat bands
// and bar lines fading out at the far end, and the lane lines with the
// streaks a hit leaves in its lane. Draws one frame; the offscreen layer of
// the far fade is the scratch it is lent. UI thread.
class NoteHighwayField
{
public:
    NoteHighwayField(const NoteHighwayPainterInputs& inputs, const NoteHighwayFrame& frame,
                     NoteHighwayScratch* scratch);

    // On a clear canvas (the inputs' canvasClear) with a scratch, the
    // shadow drawn once per size and transform is copied.
    void drawShadow(QPainter& canvas) const;
    void drawBands(QPainter& canvas) const;

    // The device rectangles whose every pixel the near background and the
    // bands write whatever lay under them, on a clear canvas under the
    // canvas' transform `device`: what a stale canvas need not clear.
    QList<QRect> wholePixels(const QTransform& device) const;
    void drawLanes(QPainter& canvas) const;

    // One band of the beat bands, in canvas y.
    struct Band
    {
        double top;
        double bottom;
        bool odd;
    };
    static QList<Band> beatBands(double scroll, double beatHeight, int beatUnit, double height);

private:
    // A band's middle `rect` (in canvas coordinates) as drawBands() writes
    // its whole pixels on a clear canvas: empty when it blends it all.
    QRect bandMiddlePixels(const QTransform& device, const QRectF& rect) const;
    // The band rectangle in the middle of the field, between the strips
    // over the shadow's blurred edges.
    static QRectF bandMiddle(double x0, const Band& band);

    // Draws the shadow; `parts` receives the device rectangles it covers.
    void paintShadow(QPainter& canvas, QList<QRect>* parts) const;

    const NoteHighwayPainterInputs& m_in;
    const NoteHighwayFrame& m_frame;
    NoteHighwayScratch* m_scratch;
};

} // namespace kadenzo
