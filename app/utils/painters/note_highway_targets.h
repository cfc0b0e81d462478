#pragma once

class QPainter;

namespace kadenzo
{

class NoteHighwayFrame;
struct NoteHighwayPainterInputs;

// The note highway's row of targets, glowing or rimmed, with the effect a
// hit leaves on its lane's target. Draws one frame; the row itself is kept
// as sprites per place and scale. UI thread.
class NoteHighwayTargets
{
public:
    NoteHighwayTargets(const NoteHighwayPainterInputs& inputs, const NoteHighwayFrame& frame);

    void draw(QPainter& canvas) const;

private:
    const NoteHighwayPainterInputs& m_in;
    const NoteHighwayFrame& m_frame;
};

} // namespace kadenzo
