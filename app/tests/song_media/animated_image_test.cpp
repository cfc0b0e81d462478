// The hit effects and reward animations, decoded from animated WebP.
#include "models/state/animated_image_model.h"
#include "utils/images/image_load_error.h"

#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

const char* const kHitFiles[] = {"hit-tom",       "hit-tom-2",      "hit-hihat",     "hit-ride", "hit-snare",
                                 "hit-foot-kick", "hit-foot-hihat", "hit-floor-tom", "hit-crash"};

QList<const FrameList*> hitLists(const HitImageInfo& hits)
{
    return {&hits.hitTom,      &hits.hitTom2,      &hits.hitHiHat,    &hits.hitRide, &hits.hitSnare,
            &hits.hitFootKick, &hits.hitFootHiHat, &hits.hitFloorTom, &hits.hitCrash};
}

class AnimatedImageTest : public testing::Test
{
protected:
    // A test asset: a copy of one of the drawn hit effects.
    void copyEffect(const char* from, const QString& to)
    {
        const QString source =
            QStringLiteral(KADENZO_ASSETS_DIR "/assets/images/highway/2.0x/") + QLatin1String(from) + ".webp";
        const QString target = m_root.path() + "/assets/images/" + to;
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(source, target)) << source.toStdString();
    }

    void writeHitEffects()
    {
        for (const char* file : kHitFiles)
        {
            copyEffect(file, QStringLiteral("highway/2.0x/") + QLatin1String(file) + ".webp");
        }
    }

    QTemporaryDir m_root;
};

TEST_F(AnimatedImageTest, TheDrawnHitEffectsDecodeFrameByFrame)
{
    AnimatedImageModel model;
    await(model.loadNoteHighwayAnimations(QStringLiteral(KADENZO_ASSETS_DIR)));
    for (const FrameList* frames : hitLists(model.hitImages()))
    {
        ASSERT_EQ(frames->size(), 35);
        EXPECT_EQ(frames->first().size(), QSize(200, 200)); // always the 2x drawing
        EXPECT_NE(frames->first(), frames->last());
    }
}

TEST_F(AnimatedImageTest, ClearingReleasesTheHitsAndTheNextLoadFillsThemAgain)
{
    writeHitEffects();
    AnimatedImageModel model;
    await(model.loadNoteHighwayAnimations(m_root.path()));
    model.clearNoteHighway();
    for (const FrameList* frames : hitLists(model.hitImages()))
    {
        EXPECT_TRUE(frames->isEmpty());
    }
    await(model.loadNoteHighwayAnimations(m_root.path()));
    for (const FrameList* frames : hitLists(model.hitImages()))
    {
        EXPECT_FALSE(frames->isEmpty());
    }
}

TEST_F(AnimatedImageTest, AMissingHitEffectFailsTheLoadAndKeepsWhatCameBefore)
{
    writeHitEffects();
    QFile::remove(m_root.path() + "/assets/images/highway/2.0x/hit-snare.webp");
    AnimatedImageModel model;
    EXPECT_THROW(await(model.loadNoteHighwayAnimations(m_root.path())), ImageLoadError);
    EXPECT_FALSE(model.hitImages().hitRide.isEmpty());
    EXPECT_TRUE(model.hitImages().hitSnare.isEmpty());
    EXPECT_TRUE(model.hitImages().hitCrash.isEmpty());
}

// Rewards: test assets whose frame count tells them apart (the tom effect
// has 35 frames; a still image has one).
TEST_F(AnimatedImageTest, TwoLoadsInARowLoadEachRewardOnceInOrder)
{
    for (int rod = 1; rod <= 4; ++rod)
    {
        copyEffect("hit-tom", QStringLiteral("highway/2.0x/tension-rod-%1.webp").arg(rod));
    }
    for (int rod = 1; rod <= 8; ++rod)
    {
        copyEffect("hit-crash", QStringLiteral("courses/2.0x/tension-rod-%1.webp").arg(rod));
    }
    for (const char* key : {"bronze", "silver", "gold"})
    {
        copyEffect("hit-ride", QStringLiteral("courses/2.0x/drum-key-%1.webp").arg(key));
    }
    AnimatedImageModel model;
    EXPECT_TRUE(model.courseRodAnimation(7).isEmpty()); // before loading: nothing to draw
    QFuture<void> first = model.loadAnimatedModels(m_root.path());
    QFuture<void> second = model.loadAnimatedModels(m_root.path());
    EXPECT_TRUE(second.isFinished()); // returns at once while the first decodes
    await(first);
    EXPECT_EQ(model.highwayRodAnimations().size(), 4);
    EXPECT_EQ(model.courseRodAnimations().size(), 8);
    EXPECT_EQ(model.drumKeyAnimations().size(), 3);
    EXPECT_EQ(model.courseRodAnimation(7).size(), 35);
    EXPECT_TRUE(model.courseRodAnimation(8).isEmpty());
    const FrameList rodOne = model.highwayRodAnimation(0);
    await(model.loadAnimatedModels(m_root.path())); // nothing missing: nothing reloaded
    EXPECT_EQ(model.highwayRodAnimations().size(), 4);
    EXPECT_EQ(model.highwayRodAnimation(0).constFirst().cacheKey(), rodOne.constFirst().cacheKey());
}

TEST_F(AnimatedImageTest, AMissingRewardLeavesTheRestForALaterLoad)
{
    for (int rod = 1; rod <= 4; ++rod)
    {
        copyEffect("hit-tom", QStringLiteral("highway/2.0x/tension-rod-%1.webp").arg(rod));
    }
    AnimatedImageModel model;
    EXPECT_THROW(await(model.loadAnimatedModels(m_root.path())), ImageLoadError);
    EXPECT_EQ(model.highwayRodAnimations().size(), 4);
    EXPECT_TRUE(model.courseRodAnimations().isEmpty());
    copyEffect("hit-crash", QStringLiteral("courses/2.0x/tension-rod-1.webp"));
    EXPECT_THROW(await(model.loadAnimatedModels(m_root.path())), ImageLoadError);
    EXPECT_EQ(model.highwayRodAnimations().size(), 4);
    EXPECT_EQ(model.courseRodAnimations().size(), 1);
}

} // namespace
} // namespace kadenzo::test
