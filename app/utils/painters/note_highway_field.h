#pragma once

#include <QList>
#include <QRect>

class QPainter;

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
    // Draws the shadow; `parts` receives the device rectangles it covers.
    void paintShadow(QPainter& canvas, QList<QRect>* parts) const;

    const NoteHighwayPainterInputs& m_in;
    const NoteHighwayFrame& m_frame;
    NoteHighwayScratch* m_scratch;
};

} // namespace kadenzo
