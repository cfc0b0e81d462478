#pragma once

#include <QList>
#include <QPointF>
#include <QRgb>
#include <QtGlobal>

class QTransform;

class QPainter;

namespace kadenzo
{

// The note highway's gems drawn from small pre-rendered device-pixel
// images. A gem's shape changes slowly with its depth and its place moves
// by fractions of a pixel: one image serves half a pixel of gem height and
// a quarter pixel of vertical place (an eighth across), so a frame mostly
// copies what earlier frames drew (a gem's edge lands within an eighth of
// a pixel of where a direct drawing puts it). On a dense screen, two
// device pixels a unit or more, the steps are twice as coarse: the same
// precision in units, from a quarter of the images. The images are kept by
// the asset image service, in its budget. The images a frame lacks are
// made together, on a thread of the global pool (see the source). Through
// any transform beyond a plain scale the gem is drawn directly. A song's
// images can be made before it plays (prepare()). UI thread.
class NoteGemSprites
{
public:
    // What a gem looks like apart from its depth.
    struct Look
    {
        QRgb inner = 0;      // the gradient's centre
        QRgb outer = 0;      // the gradient's rim
        int shadowAlpha = 0; // the gem's alpha when it casts a shadow, else 0
        int lane = 0;
    };

    // A gem to draw: its local origin at canvas `anchor`, for `depth`.
    struct Gem
    {
        QPointF anchor;
        double depth = 0.0;
        Look look;
    };

    // Draws a gem around the local origin, for depth `depth` (canvas y over
    // height): scales by the depth, casts the shadow and fills the gradient.
    static void paintGem(QPainter& painter, double depth, const Look& look);

    // Draws a gem whose local origin is at canvas `anchor`.
    static void draw(QPainter& canvas, QPointF anchor, double depth, const Look& look);
    // Draws `gems` in their order, the images they lack made first.
    static void draw(QPainter& canvas, const QList<Gem>& gems);

    // Makes the images that drawing `gems` through `device` would copy and
    // that are not kept yet, without drawing anything, until they take
    // `budgetBytes`. Returns the bytes made; 0 through a transform the
    // images do not serve.
    static qsizetype prepare(const QTransform& device, const QList<Gem>& gems, qsizetype budgetBytes);
    // The canvas distance between two vertical places of a gem's image
    // through `device`: gems placed down a lane at half of it meet every
    // image the lane can use.
    static double placeStep(const QTransform& device);
};

} // namespace kadenzo
