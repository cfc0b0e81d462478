#pragma once

#include <QString>

class QPainter;

namespace kadenzo
{

class NoteHighwayFrame;
struct NoteHighwayPainterInputs;

// The note highway's notices, drawn through the field's mirror: the streak,
// the tempo change or guided tempo, and the count-in's numbers. Draws one
// frame. UI thread.
class NoteHighwayNotices
{
public:
    NoteHighwayNotices(const NoteHighwayPainterInputs& inputs, const NoteHighwayFrame& frame);

    void drawStreak(QPainter& canvas) const;
    void drawTempoNotice(QPainter& canvas) const;
    void drawCountInImage(QPainter& canvas) const;

    // The notice texts.
    static QString tempoChangeText(double bpm);
    static QString guidedTempoText(double factor, const QString& locale);

private:
    const NoteHighwayPainterInputs& m_in;
    const NoteHighwayFrame& m_frame;
};

} // namespace kadenzo
