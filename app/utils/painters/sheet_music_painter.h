#pragma once

#include "models/classes/midi.h"
#include "models/classes/note_hit.h"
#include "utils/painters/sheet_music_painter_inputs.h"

#include <QBrush>
#include <QFont>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;

namespace kadenzo
{

class SheetMusicItemIndex;

// A text ready to lay out: its words and its font (colour black).
struct SheetMusicText
{
    QString text;
    QFont font;

    double width() const;
    double height() const;
};

// Draws the running song as drum notation: rows of bars on a five-line
// percussion staff, each with its bar line, number, section labels, time
// signature and tempo marks, the guided loop's window with its fading
// repeat bar, and the playback cursor that sweeps each bar and pulses on
// every beat. The notes inside the bars come from the notation passes
// (`SheetMusicPainterInputs::notation`). Built anew with its inputs for
// every frame; keeps nothing between paintings. UI thread.
class SheetMusicPainter
{
public:
    // The family of the time-signature digits (bundled with the app).
    static const QString kScoreFontFamily;

    explicit SheetMusicPainter(SheetMusicPainterInputs inputs);
    ~SheetMusicPainter();

    const SheetMusicPainterInputs& inputs() const { return m_in; }

    void paint(QPainter& canvas, QSizeF size);

    // The page pixels the playback cursor covers, its round caps and
    // antialiased edge included: all a frame changes when only the cursor
    // moves.
    QRectF cursorArea() const;

    // The page's parts, each at its place in page pixels.
    void drawCursor(QPainter& canvas, double rowTop0, double scroll) const;
    void drawStaff(QPainter& canvas, double y, double right) const;
    void drawClefs(QPainter& canvas, double y) const;
    void drawBarLine(QPainter& canvas, QPointF at) const;
    void drawEndBarLine(QPainter& canvas, QPointF at) const;
    void drawTimeSignature(QPainter& canvas, const TimeSignature& signature, QPointF at) const;
    void drawBarNumber(QPainter& canvas, int number, QPointF at) const;
    // Returns the new last-labelled bar.
    std::optional<int> drawSection(QPainter& canvas, const QList<Midi>& markers,
                                   std::optional<int> lastLabelled, const SheetMusicLayout::BarFrame& bar,
                                   bool guided) const;
    SheetMusicText getPainter(const Midi& marker) const;
    void drawTempoChange(QPainter& canvas, QPointF at, const QString& text) const;

    // The note head; `small` is the tempo mark's.
    static void drawOvalNote(QPainter& canvas, QPointF at, const QBrush& colour, bool small);

    // The colour a song event is drawn in: black without a valid hit or
    // without colouring, grey while it is replayed in performance, green
    // when it was hit perfectly, red otherwise.
    quint32 noteColour(const Midi& midi, bool colourByJudgement, double now) const;
    // The fill of a note symbol: black at the top running into the colour.
    QBrush calculateGradientShader(const Midi& midi, bool colourByJudgement, double headY, double now) const;
    // Song seconds of the painter's position.
    double now() const;

    // The identity of the tempo mark's note: no song event has it.
    static constexpr std::int64_t kTempoMarkEvent = -1;

private:
    SheetMusicLayout::Cursor cursor(double rowTop0, double scroll) const;
    void paintBar(QPainter& canvas, const SheetMusicLayout::BarFrame& bar, const QList<SheetMusicItem>& items,
                  const SheetMusicItemIndex& index, const QList<Midi>& markers,
                  std::optional<int>& lastLabelled, QSizeF size, bool colourByJudgement);
    void drawTextAt(QPainter& canvas, const SheetMusicText& text, QPointF topLeft) const;
    const NoteHit* lastValidHit(std::int64_t event) const;

    SheetMusicPainterInputs m_in;
    QList<double> m_barStarts;
    // Built at the first colour look-up of a painting.
    mutable bool m_hitsIndexed = false;
    mutable QHash<std::int64_t, const NoteHit*> m_lastHits;
};

} // namespace kadenzo
