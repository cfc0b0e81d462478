// Image assets in the display's density, and the session's images.
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "utils/images/image_loader.h"

#include "../support/wait.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Points the loader's root at a temporary folder, so a test sees just the assets it wrote itself.
// The loader is reached through static calls, so whatever a test leaves set there would carry over
// into the next one.
class ImageLoaderTest : public testing::Test
{
protected:
    ImageLoaderTest() { ImageLoader::setAssetsRoot(m_root.path()); }
    ~ImageLoaderTest() override
    {
        // The destructor body runs before m_root is destroyed, so the loader has left the folder
        // by the time it is deleted.
        ImageLoader::setAssetsRoot(QString());
        ImageLoader::clearDrumHeadImage();
    }

    // Writes a `size` square in `color` at the asset key.
    void writeAsset(const QString& key, int size, QColor color)
    {
        const QString path = m_root.path() + QLatin1Char('/') + key;
        // Saving an image does not create folders, so the key's parents are made first, such as
        // learn/2.0x.
        QDir().mkpath(QFileInfo(path).path());
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(color);
        // A fatal assertion needs a void function and leaves only this helper: the calling test
        // goes on even if the asset was not written.
        ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
    }

    // Writes the four count-in images and the tempo icon in the base density. Files named in
    // `leaveOut` are skipped to stand for missing assets; the icon is written in either case.
    void writeSessionAssets(const QStringList& leaveOut = {})
    {
        const char* const files[] = {"countdown_one.png", "countdown_two.png", "countdown_three.png",
                                     "countdown_four.png"};
        for (int i = 0; i < 4; ++i)
        {
            const QString file = QLatin1String(files[i]);
            if (!leaveOut.contains(file))
            {
                // The reds are 10, 20, 30 and 40, so one pixel tells which file landed at which
                // place in the list. PNG keeps them exact.
                writeAsset(QStringLiteral("assets/images/learn/") + file, 8, QColor(10 * (i + 1), 0, 0));
            }
        }
        writeAsset(QStringLiteral("assets/images/highway/tempo-change.png"), 8, Qt::blue);
    }

    static std::unique_ptr<PlayAlongModel> newModel()
    {
        // No audio model is given, since the image tests judge no notes.
        return std::make_unique<PlayAlongModel>(false, nullptr, Chapter{}, Course{}, Difficulty{}, false,
                                                PlayAlongMode::performance);
    }

    QTemporaryDir m_root;
    // Stands in for the view an image request is made for; it lives as long as the fixture, so
    // loads for it are delivered.
    QObject m_view;
};

TEST_F(ImageLoaderTest, AssetKeysCarryTheDensityFolder)
{
    // A ratio halfway between two densities takes the lower one: 1.5 stays in the base folder and
    // 2.5 in 2.0x, while 1.6 already goes up to 2.0x. The base density has no folder of its own in
    // the key.
    const std::pair<double, const char*> cases[] = {
        {2.0, "assets/images/learn/2.0x/countdown_one.png"},
        {1.0, "assets/images/learn/countdown_one.png"},
        {1.5, "assets/images/learn/countdown_one.png"},
        {1.6, "assets/images/learn/2.0x/countdown_one.png"},
        {2.5, "assets/images/learn/2.0x/countdown_one.png"},
        {3.0, "assets/images/learn/3.0x/countdown_one.png"},
    };
    for (const auto& [ratio, key] : cases)
    {
        EXPECT_EQ(ImageLoader::assetKey(ratio, "learn", "countdown_one.png"), QString::fromLatin1(key))
            << ratio;
    }
}

TEST_F(ImageLoaderTest, LoadsTheFileOfTheDisplaysDensity)
{
    // The two files differ in width, so the width read back proves which one was opened.
    writeAsset("assets/images/learn/countdown_one.png", 10, Qt::red);
    writeAsset("assets/images/learn/2.0x/countdown_one.png", 20, Qt::green);
    EXPECT_EQ(await(ImageLoader::loadImage({1.0, &m_view}, "learn", "countdown_one.png")).width(), 10);
    EXPECT_EQ(await(ImageLoader::loadImage({2.0, &m_view}, "learn", "countdown_one.png")).width(), 20);
}

TEST_F(ImageLoaderTest, AMissingOrBrokenAssetFails)
{
    QFile broken(m_root.path() + "/assets/images/learn/broken.png");
    QDir().mkpath(QFileInfo(broken).path());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file exists and can be read, but its content does not decode, which has to fail in the
    // same way as a file that is absent.
    broken.write("not an image");
    broken.close();
    for (const char* file : {"missing.png", "broken.png"})
    {
        QFuture<QImage> image = ImageLoader::loadImage({1.0, &m_view}, "learn", QLatin1String(file));
        // The failure travels inside the future and is thrown when the result is awaited, not by
        // the call to loadImage.
        EXPECT_THROW(await(image), ImageLoadError) << file;
    }
}

TEST_F(ImageLoaderTest, DrumHeadImageGoesToTheSharedSlot)
{
    writeAsset("assets/images/courses/drum-head-mask.png", 12, Qt::white);
    // The image is not taken from the awaited result but from the static slot, which is filled by
    // the time the wait ends.
    await(ImageLoader::loadDrumHeadImage({1.0, &m_view}));
    ASSERT_TRUE(ImageLoader::drumHeadImage().has_value());
    EXPECT_EQ(ImageLoader::drumHeadImage()->width(), 12);
    ImageLoader::clearDrumHeadImage();
    EXPECT_FALSE(ImageLoader::drumHeadImage().has_value());
}

TEST_F(ImageLoaderTest, SessionLoadsTheFourCountInImagesInOrderAndTheTempoIcon)
{
    writeSessionAssets();
    auto model = newModel();
    model->setupImages({1.0, &m_view});
    model->setupImages({1.0, &m_view}); // a second set-up adds nothing twice
    // The tempo icon serves as the end mark: the count-in images are expected to be in place once
    // it is there.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return model->tempoChangeIcon().has_value(); }, 5000));
    // Without this wait, images added twice by the second chain could arrive after the size check
    // and go unnoticed.
    ASSERT_TRUE(poolSettled()); // the second set-up's chain too
    ASSERT_TRUE(model->countInImages().has_value());
    ASSERT_EQ(model->countInImages()->size(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(QColor(model->countInImages()->at(i).pixel(0, 0)).red(), 10 * (i + 1)) << i;
    }
}

TEST_F(ImageLoaderTest, AMissingCountInImageEndsTheCountInImages)
{
    writeSessionAssets({"countdown_three.png"});
    auto model = newModel();
    model->setupImages({1.0, &m_view});
    ASSERT_TRUE(QTest::qWaitFor([&]() { return model->tempoChangeIcon().has_value(); }, 5000));
    ASSERT_TRUE(model->countInImages().has_value());
    // Images one and two are kept and the list ends at the gap. Image four exists but is not
    // added, as it would otherwise sit in the place of three. The tempo icon still loads after the
    // failure.
    EXPECT_EQ(model->countInImages()->size(), 2);
}

TEST_F(ImageLoaderTest, TransportLoadsTheScrubberThumbOncePerDensity)
{
    writeAsset("assets/images/learn/slider-thumb.png", 10, Qt::red);
    writeAsset("assets/images/learn/2.0x/slider-thumb.png", 20, Qt::red);
    writeAsset("assets/images/learn/3.0x/slider-thumb.png", 30, Qt::red);
    PlaybackModel transport;
    int notified = 0;
    QObject::connect(&transport, &StateModel::changed, [&notified]() { ++notified; });
    // Pixel ratio, chosen density and width of the file expected for it. 2.6 is past the halfway
    // point between 2 and 3, so it takes 3.0x.
    const std::tuple<double, double, int> cases[] = {{1.5, 1.0, 10}, {1.6, 2.0, 20}, {2.6, 3.0, 30}};
    for (const auto& [ratio, scale, width] : cases)
    {
        transport.setupImage({ratio, &m_view});
        // The scale is set within the call, before the image has arrived, so it is checked without
        // waiting.
        EXPECT_EQ(transport.thumbScale(), scale) << ratio;
        const int expectedWidth = width; // a lambda cannot capture a structured binding in C++17
        ASSERT_TRUE(QTest::qWaitFor(
            [&]() { return transport.thumbImage() && transport.thumbImage()->width() == expectedWidth; },
            5000))
            << ratio;
    }
    // One notification for each density: the scale and the image do not announce themselves
    // separately.
    EXPECT_EQ(notified, 3);
    // 2.6 and 3.0 both come down to density 3.0, so it is the chosen density that is compared, not
    // the raw ratio.
    transport.setupImage({3.0, &m_view}); // the same density: not loaded again
    ASSERT_TRUE(poolSettled());
    EXPECT_EQ(notified, 3);

    // A missing thumb leaves the image as it was and is tried again later
    // (an asset folder without it: the thumb read above stays kept).
    PlaybackModel other;
    ImageLoader::setAssetsRoot(m_root.path() + "/elsewhere");
    other.setupImage({1.0, &m_view});
    // The failed load takes the scale back. If it stayed at 1.0, a later set-up in that density
    // would count as already done.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !other.thumbScale().has_value(); }, 5000));
    EXPECT_FALSE(other.thumbImage());
}

TEST_F(ImageLoaderTest, AViewThatHasGoneGetsNoImages)
{
    writeSessionAssets();
    auto model = newModel();
    auto view = std::make_unique<QObject>();
    // The pool's threads are held until the view has gone, so that no load
    // can finish (and be handed over) while the view is still there.
    QSemaphore release;
    auto* pool = QThreadPool::globalInstance();
    const int held = pool->maxThreadCount();
    // One blocking job for each thread the pool may use, so the image loads started next have to
    // queue behind them.
    for (int i = 0; i < held; ++i)
    {
        pool->start([&release]() { release.acquire(); });
    }
    model->setupImages({1.0, view.get()});
    // The view is destroyed while the loads are still queued; only then are the threads let go.
    view.reset();
    release.release(held);
    ASSERT_TRUE(poolSettled());
    // The list itself exists but stays empty, which differs from having no list. The files were
    // all written, so a missing asset cannot be the cause.
    ASSERT_TRUE(model->countInImages().has_value());
    EXPECT_TRUE(model->countInImages()->isEmpty());
    EXPECT_FALSE(model->tempoChangeIcon().has_value());
}

#ifdef KADENZO_ASSETS_DIR
TEST_F(ImageLoaderTest, TheDrawnSessionImagesLoadInEveryDensity)
{
    // Replaces the temporary root with the real assets folder, so this test is built only when the
    // build defines its path.
    ImageLoader::setAssetsRoot(QStringLiteral(KADENZO_ASSETS_DIR));
    for (const double ratio : {1.0, 2.0, 3.0})
    {
        auto model = newModel();
        model->setupImages({ratio, &m_view});
        ASSERT_TRUE(QTest::qWaitFor([&]() { return model->tempoChangeIcon().has_value(); }, 5000)) << ratio;
        ASSERT_EQ(model->countInImages()->size(), 4) << ratio;
        // The drawn count-in images are 120 pixels wide and the tempo icon 64 in the base density;
        // at ratio 3 that makes 360 and 192.
        EXPECT_EQ(model->countInImages()->first().width(), int(120 * ratio));
        EXPECT_EQ(model->tempoChangeIcon()->width(), int(64 * ratio));
        PlaybackModel transport;
        transport.setupImage({ratio, &m_view});
        ASSERT_TRUE(QTest::qWaitFor([&]() { return transport.thumbImage().has_value(); }, 5000)) << ratio;
    }
}
#endif

} // namespace
} // namespace kadenzo::test
