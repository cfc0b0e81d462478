#pragma once

#include "widgets/buttons/kadenzo_button_style.h"

#include <QByteArray>
#include <QRect>

class QPainter;

namespace kadenzo
{

// The box of a KadenzoButton without its content: its outer shadows, its
// fill (or the `selected` style's inner shadow) and its border.
//
// paint() composes the shadows and the fill once per look, box size, shadow
// ratio and device scale into a sprite and copies it on every later paint;
// the thin border is stroked each time on top. The sprites share a byte
// budget (the least recently used goes first). Their key holds the
// resolved colours, radius and shadows, not the style's name, so anything
// that changes the look makes a new sprite. A sprite is used only where it
// gives the very pixels that drawing the parts one by one gives: at a
// device scale of 1 or 2 with the box on whole device pixels, full opacity
// and source-over; elsewhere (a scaled canvas, a fade) the parts are drawn
// one by one. UI thread.
class ButtonBackground
{
public:
    // Paints the background of `box` in `look`; the outer shadows are
    // blurred at `shadowRatio` device pixels per unit, as BoxShadowPainter
    // does. `visible` is where the painter may draw (a widget's rect: its
    // painter clips there); the shadows past it are left out.
    static void paint(QPainter& painter, const QRect& box, const KadenzoButtonLook& look, double shadowRatio,
                      const QRect& visible);
    // The same, every part drawn now (the reference of paint()).
    static void paintParts(QPainter& painter, const QRect& box, const KadenzoButtonLook& look,
                           double shadowRatio);

    // How many sprites were composed since the start (tests, benchmark).
    static int composeCount();
    // Forgets the sprites and inner shadows kept.
    static void clearCache();
};

} // namespace kadenzo
