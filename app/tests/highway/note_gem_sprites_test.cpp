/*
 * Checks that gems copied from kept images match gems painted directly, and that drawing a list of
 * gems matches drawing them singly. Both tests render into small transparent images through one
 * helper, so whatever alpha is in the result came from the gems. The first test compares total
 * alpha and centre of mass, since resampling may change single pixels; the second demands
 * identical pixels. The second also depends on the order of its renders, because the kept images
 * live in the application's image service and outlast each render.
 */
#include "utils/painters/note_gem_sprites.h"

#include "utils/context/app_context.h"
#include "utils/images/asset_image_service.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace kadenzo::test
{
namespace
{

QImage drawnAt(double scale, const std::function<void(QPainter&)>& draw)
{
    QImage image(QSize(120, 120), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without this fill, stray alpha would count as
    // coverage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    draw(painter);
    return image;
}

// The alpha a picture covers, and its centre of mass.
struct Coverage
{
    // Sum of alpha values: one opaque pixel adds 255.
    double total = 0.0;
    // In device pixels, not the painter's units, so tolerances on it must be multiplied by the
    // scale.
    QPointF centre;
};

Coverage coverage(const QImage& image)
{
    Coverage c;
    double x = 0.0;
    double y = 0.0;
    for (int row = 0; row < image.height(); ++row)
    {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        for (int column = 0; column < image.width(); ++column)
        {
            const double alpha = qAlpha(line[column]);
            c.total += alpha;
            x += alpha * column;
            y += alpha * row;
        }
    }
    // Alpha-weighted mean: two opaque pixels in columns 10 and 12 give 5610 / 510 = 11. An empty
    // image would divide by zero, so it gets the origin.
    c.centre = c.total > 0.0 ? QPointF(x / c.total, y / c.total) : QPointF();
    return c;
}

// A gem copied from its kept image lands where drawing it directly puts it,
// to within 0.15 of a unit, at ordinary and dense pixel scales.
TEST(NoteGemSpritesTest, AKeptImageLandsWhereTheGemIsDrawn)
{
    const NoteGemSprites::Look look{qRgba(250, 120, 120, 255), qRgba(200, 30, 30, 255), 200, 2};
    const NoteGemSprites::Look faded{qRgba(70, 70, 150, 128), qRgba(40, 40, 110, 128), 0, 6};
    for (const double scale : {1.0, 1.46, 2.19})
    {
        for (const double depth : {0.05, 0.48, 0.93})
        {
            for (const QPointF anchor : {QPointF(20.0, 20.0), QPointF(21.37, 19.81), QPointF(20.6, 21.13)})
            {
                for (const NoteGemSprites::Look& l : {look, faded})
                {
                    SCOPED_TRACE(testing::Message()
                                 << "scale " << scale << ", depth " << depth << ", at " << anchor.x() << ","
                                 << anchor.y() << ", lane " << l.lane);
                    const QImage direct = drawnAt(scale,
                                                  [&](QPainter& p)
                                                  {
                                                      // paintGem takes no position, so the painter is
                                                      // moved to the anchor; draw below is given the
                                                      // anchor instead.
                                                      p.translate(anchor);
                                                      NoteGemSprites::paintGem(p, depth, l);
                                                  });
                    const QImage copied =
                        drawnAt(scale, [&](QPainter& p) { NoteGemSprites::draw(p, anchor, depth, l); });
                    const Coverage a = coverage(direct);
                    const Coverage b = coverage(copied);
                    // Stops the test before an empty picture becomes a zero divisor in the next
                    // check.
                    ASSERT_GT(a.total, 0.0);
                    EXPECT_NEAR(b.total / a.total, 1.0, 0.03);
                    // 0.15 of a unit turned into pixels: about 0.33 pixels at scale 2.19.
                    EXPECT_NEAR(b.centre.x(), a.centre.x(), 0.15 * scale);
                    EXPECT_NEAR(b.centre.y(), a.centre.y(), 0.15 * scale);
                }
            }
        }
    }
}

// A frame's gems drawn together, their images made in one go, give the
// pixels of the same gems drawn one at a time, overlapping ones in their
// order, and again once their images are kept. Two of them need the same
// image (the same look and depth, whole pixels apart).
TEST(NoteGemSpritesTest, GemsDrawnTogetherMatchThemDrawnOneByOne)
{
    const NoteGemSprites::Look red{qRgba(250, 120, 120, 255), qRgba(200, 30, 30, 255), 200, 2};
    const NoteGemSprites::Look faded{qRgba(70, 70, 150, 132), qRgba(40, 40, 110, 132), 0, 6};
    AssetImageService& service = *appContext().images;
    for (const double scale : {1.0, 1.46, 2.19})
    {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const QPointF first(25.0, 20.0);
        // Dividing the third gem's offset by the scale cancels the painter's scaling. At 1.46 the
        // first gem sits at pixel (36.5, 29.2) and the third at (38.5, 51.2), so both have the
        // same fraction of a pixel.
        const QList<NoteGemSprites::Gem> gems{{first, 0.48, red},
                                              {QPointF(31.3, 23.1), 0.31, faded},
                                              {first + QPointF(2.0, 22.0) / scale, 0.48, red},
                                              {QPointF(28.7, 34.4), 0.93, faded}};
        // Empties the kept gem images, so the list drawing has to make its own.
        service.removeStartingWith(QByteArrayLiteral("gem:"));
        const QImage together = drawnAt(scale, [&](QPainter& p) { NoteGemSprites::draw(p, gems); });
        // Emptied again, or the single draws would merely copy the images made for the list.
        service.removeStartingWith(QByteArrayLiteral("gem:"));
        const QImage oneByOne = drawnAt(scale,
                                        [&](QPainter& p)
                                        {
                                            for (const NoteGemSprites::Gem& gem : gems)
                                            {
                                                NoteGemSprites::draw(p, gem.anchor, gem.depth, gem.look);
                                            }
                                        });
        // No removal before this one: it reuses the images left by the single draws.
        const QImage kept = drawnAt(scale, [&](QPainter& p) { NoteGemSprites::draw(p, gems); });
        // Three blank images would also be equal, so something must have been drawn.
        ASSERT_GT(coverage(together).total, 0.0);
        EXPECT_EQ(together, oneByOne);
        EXPECT_EQ(together, kept);
    }
}

} // namespace
} // namespace kadenzo::test
