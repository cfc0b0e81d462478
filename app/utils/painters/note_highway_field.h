#pragma once

#include <QList>
#include <QRect>
#include <QRectF>
#include <QSize>

class QImage;
class QPainter;
class QTransform;

namespace kadenzo
{

class NoteHighwayFrame;
struct NoteHighwayPainterInputs;
struct NoteHighwayScratch;

// The note highway's field, behind the notes: the beat bands and bar lines
// fading out at the far end over the field's shadow (NoteHighwayFieldShadow,
// drawn before them), and the lane lines with the streaks a hit leaves in
// its lane. Draws one frame; the offscreen layer of the far fade and the
// kept band rows are the scratch it is lent. UI thread.
class NoteHighwayField
{
public:
    NoteHighwayField(const NoteHighwayPainterInputs& inputs, const NoteHighwayFrame& frame,
                     NoteHighwayScratch* scratch);

    void drawBands(QPainter& canvas) const;

    // The device rectangles whose every pixel the near background, the
    // kept shadow and the bands write whatever lay under them, on a clear
    // canvas `canvasPixels` large under the canvas' transform `device`:
    // what a stale canvas need not clear.
    QList<QRect> wholePixels(const QTransform& device, QSize canvasPixels) const;
    void drawLanes(QPainter& canvas) const;

    // The canvas's image when the field may write into it directly: an
    // ARGB32 premultiplied image on the raster engine, drawn unclipped and
    // opaquely with source-over; else null.
    static QImage* writableImage(QPainter& canvas);

    // One band of the beat bands, in canvas y.
    struct Band
    {
        double top;
        double bottom;
        bool odd;
    };
    static QList<Band> beatBands(double scroll, double beatHeight, int beatUnit, double height);

private:
    // Fills `band` as the near part of the field shows it: the outer strips
    // over the shadow's blurred edges in the band's colour, the middle over
    // the shadow's flat tint, its whole pixels written on a clear canvas.
    void fillTintedBand(QPainter& p, const Band& band) const;
    // fillTintedBand()'s fills on the device rows [from, to) only, drawn by
    // a painter whose transform is reset (`device` the canvas's).
    void fillTintedRows(QPainter& p, const QTransform& device, const Band& band, int from, int to) const;
    // The near bands on a clear canvas `image` (the canvas clipped to
    // `clip`, the kept shadow drawn): the device rows wholly inside a band
    // copied from rows drawn once per size and transform (in the scratch),
    // only the rows a band covers in part filled. False, having drawn
    // nothing, where the canvas's transform is not an upright scale.
    bool copyBandRows(QPainter& canvas, QImage& image, const QList<Band>& bands, const QRectF& clip) const;
    // A band's middle `rect` (in canvas coordinates) as drawBands() writes
    // its whole pixels on a clear canvas: empty when it blends it all.
    QRect bandMiddlePixels(const QTransform& device, const QRectF& rect) const;
    // The band rectangle in the middle of the field, between the strips
    // over the shadow's blurred edges.
    static QRectF bandMiddle(double x0, const Band& band);

    const NoteHighwayPainterInputs& m_in;
    const NoteHighwayFrame& m_frame;
    NoteHighwayScratch* m_scratch;
};

} // namespace kadenzo
