#pragma once

#include "utils/painters/note_highway_painter_inputs.h"

#include <QList>
#include <QRect>
#include <QSizeF>
#include <QtGlobal>

#include <cstdint>

class QPainter;
class QTransform;

namespace kadenzo
{

// Draws one frame of the note highway: eight lanes over alternating beat
// bands and bar lines, gems travelling toward the target row, targets with
// their hit effects, chord and open hi-hat lines, and the streak, tempo and
// count-in notices. Canvas y grows away from the player; the target row is
// at a quarter of the height. Keeps nothing between frames beyond the
// scratch it is lent. Lays the frame's parts in order: the field's shadow
// and the field (NoteHighwayFieldShadow, NoteHighwayField), the notices, the targets and what travels down
// the lanes (NoteHighwayGems), over one frame's measures (NoteHighwayFrame). UI thread.
class NoteHighwayPainter
{
public:
    explicit NoteHighwayPainter(NoteHighwayPainterInputs inputs, NoteHighwayScratch* scratch = nullptr);
    ~NoteHighwayPainter();

    const NoteHighwayPainterInputs& inputs() const { return m_in; }

    void paint(QPainter& canvas, QSizeF size);
    // Makes the images of every gem the song's notes can be drawn as
    // through `device` (the canvas painter's transform), at most
    // kPreparedGemBytes of them, so that the song's frames copy them rather
    // than make them: called as the song loads. Returns the bytes made.
    qsizetype prepareGems(const QTransform& device, QSizeF size) const;
    // For a song of every drum at three strengths about 40 MB at the
    // window's scale; the asset image service's budget holds them.
    static constexpr qsizetype kPreparedGemBytes = qsizetype(64) * 1024 * 1024;

    // Whether a painter built after `previous` must repaint.
    bool shouldRepaint(const NoteHighwayPainter& previous) const;

    // Geometry of a canvas `height` high.
    static constexpr double kFieldWidth = 355.0;
    static constexpr double kLaneWidth = kFieldWidth / 8.0;
    static constexpr double kGemWidth = 22.1875;
    static constexpr double kGemHeight = 19.1875;
    static double visibleSpan(double height) { return 0.85 * height - 0.015 * height; }
    static double beatHeight(double height) { return visibleSpan(height) / 4.0; }
    static double tail(double height) { return height - visibleSpan(height); }
    static double targetRow(double height) { return height / 4.0; }
    // The lane position (-1 for lane 0 up to 0.75 for lane 7).
    static double lanePosition(std::int64_t lane) { return double(lane) / 8.0 * 2.0 - 1.0; }

    static double timestampToY(double beatHeight, double scroll, double base, double beats);

private:
    // Clears a stale canvas but for the device rectangles `whole`, which
    // the frame writes whole anyway, and rows that are not shown.
    static void clearStale(QPainter& canvas, const QList<QRect>& whole, const QList<bool>* shownRows);

    NoteHighwayPainterInputs m_in;
    NoteHighwayScratch* m_scratch;
};

} // namespace kadenzo
