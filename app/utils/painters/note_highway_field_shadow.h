#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QPainter;
class QTransform;

namespace kadenzo
{

class NoteHighwayFrame;
struct NoteHighwayScratch;

// The note highway field's shadow: a blurred dark box behind the field,
// drawn in device pixels from a pre-blurred sprite, only its blurred edges
// where the near background does not cover it (inside the box it is a flat
// tint the bands take into their colour). On a clear canvas with a scratch
// it is drawn once per size and transform into the scratch and copied.
// UI thread.
class NoteHighwayFieldShadow
{
public:
    // `canvasClear`: the canvas is transparent where the shadow lies (the
    // painter inputs' canvasClear); `shownRows`: the canvas's device rows
    // that are shown (the painter inputs' shownRows).
    NoteHighwayFieldShadow(const NoteHighwayFrame& frame, NoteHighwayScratch* scratch, bool canvasClear,
                           const QList<bool>* shownRows = nullptr);

    // On a clear canvas with a scratch, the shadow drawn once per size and
    // transform is copied, on the shown rows.
    void draw(QPainter& canvas) const;

    // Whether the scratch holds the shadow for a canvas `pixels` large
    // under `device`: its parts are then copied whole, clear pixels and all.
    bool keptFits(const QTransform& device, QSize pixels) const;

private:
    // The kept shadow's key for a canvas `pixels` large.
    QList<double> key(QSize pixels) const;
    // Draws the shadow; `parts` receives the device rectangles it covers.
    void paint(QPainter& canvas, QList<QRect>* parts) const;

    const NoteHighwayFrame& m_frame;
    NoteHighwayScratch* m_scratch;
    bool m_canvasClear;
    const QList<bool>* m_shownRows;
};

} // namespace kadenzo
