#include "utils/painters/note_hit_effects.h"

#include "models/classes/note_hit.h"
#include "utils/context/app_context.h"
#include "utils/images/asset_image_service.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace kadenzo::test
{
namespace
{

// The effect of `hit` at `t` in lane 2 over the field's near colour at a
// pixel scale: copied from its kept image, or drawn directly.
QImage effectAt(double scale, bool kept, const NoteHit& hit, double t)
{
    QImage image(QSize(100, 90), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xF6, 0xF6, 0xF6));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    const QPointF target(40.3, 35.7);
    if (kept)
    {
        NoteHitEffects::draw(painter, hit, t, 2, target, 1200.0);
    }
    else
    {
        NoteHitEffects::paint(painter, hit, t, 2, target, 1200.0);
    }
    return image;
}

// The largest difference of a channel between two images, and the pixels
// that differ from the field's colour in the first.
struct EffectDifference
{
    int largest = 0;
    int drawn = 0;
};

EffectDifference effectDifference(const QImage& a, const QImage& b)
{
    EffectDifference d;
    for (int y = 0; y < a.height(); ++y)
    {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
        {
            d.largest =
                std::max({d.largest, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                          std::abs(qBlue(p[x]) - qBlue(q[x]))});
            d.drawn += p[x] != qRgb(0xF6, 0xF6, 0xF6) ? 1 : 0;
        }
    }
    return d;
}

NoteHit hitOf(TimingAccuracy accuracy)
{
    NoteHit hit;
    hit.timingAccuracy = accuracy;
    hit.color = 0xFF2979FF;
    Midi note;
    note.note = 38;
    note.velocity = 100;
    hit.midi = note;
    return hit;
}

// Copied from its kept image, each kind of judgement's effect gives the
// pixels of the effect drawn directly at the same step of its animation,
// to within two levels of rounding, off the pixel grid; a second frame
// at that step makes no other image.
TEST(NoteHitEffectsTest, AKeptImageDrawsWhatTheEffectDrawsDirectly)
{
    AssetImageService& service = *appContext().images;
    for (const TimingAccuracy accuracy :
         {TimingAccuracy::perfect, TimingAccuracy::early, TimingAccuracy::late, TimingAccuracy::missed,
          TimingAccuracy::misplayed})
    {
        const NoteHit hit = hitOf(accuracy);
        for (const double scale : {1.0, 1.46})
        {
            for (const int step : {0, 13, 32, 57})
            {
                const double t = double(step) / NoteHitEffects::kSteps;
                SCOPED_TRACE(testing::Message()
                             << "accuracy " << int(accuracy) << ", scale " << scale << ", step " << step);
                const QImage direct = effectAt(scale, false, hit, t);
                const QImage copied = effectAt(scale, true, hit, t);
                const qsizetype kept = service.bytesUsed();
                const QImage again = effectAt(scale, true, hit, t);
                const EffectDifference d = effectDifference(direct, copied);
                EXPECT_GT(d.drawn, 100);
                // The kept image rounds its premultiplied pixels once
                // more before they are blended: up to a level each time.
                EXPECT_LE(d.largest, 2);
                EXPECT_EQ(again, copied);
                EXPECT_EQ(service.bytesUsed(), kept);
            }
        }
    }
}

} // namespace
} // namespace kadenzo::test
