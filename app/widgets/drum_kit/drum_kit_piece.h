#pragma once

#include "models/classes/drum_kit_item.h"

#include <QImage>
#include <QPoint>
#include <QString>

namespace kadenzo
{

// One piece of the kit view: its picture, its hit-test image, its light
// and bounce, and what is kept to draw it. UI thread.
struct DrumKitPiece
{
    // What lies over a piece.
    enum class Look
    {
        none,
        shaded, // darkened by the light level
        tinted,
        washedOut,
    };

    // A piece at rest as the device shows it: the picture and its overlay
    // drawn through the view's whole transform, placed at `at` in device
    // pixels.
    struct Sprite
    {
        QImage picture;
        QImage overlay;
        QPoint at;
        bool made = false;
    };

    DrumKitItem item;
    int padId = 0;
    QString picturePath;
    QImage picture;  // drawn, possibly high resolution
    QImage hitImage; // the decoded base image; null when none
    bool lit = false;
    double bounce = 0.0; // 0..v/128
    double bounceTarget = 0.0;
    bool rising = false;
    // The overlay at full strength for `overlayLook`, at base size.
    mutable Look overlayLook = Look::none;
    mutable QImage overlay;
    mutable Sprite sprite;
    // The bounce and light the view last asked to show.
    double shownBounce = 0.0;
    double shownLevel = 0.0;
};

} // namespace kadenzo
