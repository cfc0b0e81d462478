#pragma once

#include <QList>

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
    const NoteHighwayPainterInputs& m_in;
    const NoteHighwayFrame& m_frame;
    NoteHighwayScratch* m_scratch;
};

} // namespace kadenzo
