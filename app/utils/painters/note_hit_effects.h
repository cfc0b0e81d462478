#pragma once

#include <QPointF>

class QPainter;

namespace kadenzo
{

struct NoteHit;

// The effect that lights a lane's target when a note there is judged: the
// gem's shape in the hit's colour (grown and shrinking back for a perfect
// hit, shifted for an early or late one), fading over the hit's 500 ms
// animation, with a cross over a missed note.
//
// A frame copies it from a device-pixel image made once per lane, colour,
// scale and place and per step of the animation (kSteps steps, so a frame
// shows the progress of the nearest step: its alpha within 2 levels of the
// exact one, a perfect hit's growth within 0.04 units). The images are kept
// by the asset image service, in its budget: about 8 KB each, at most
// kSteps per lane and colour (a few MB in a long session). Through any
// transform beyond a plain scale the effect is drawn directly. UI thread.
class NoteHitEffects
{
public:
    static constexpr int kSteps = 64;

    // Draws the effect of `hit` at progress `t` (0 to 1) in `lane`, whose
    // target lies at canvas `target` of a canvas `height` high.
    static void paint(QPainter& canvas, const NoteHit& hit, double t, int lane, QPointF target,
                      double height);
    // The same from its kept image (made now when it is not kept), at the
    // nearest step of `t`.
    static void draw(QPainter& canvas, const NoteHit& hit, double t, int lane, QPointF target, double height);
};

} // namespace kadenzo
