// The session's pictures in the display's density, through the asset image
// service.
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "utils/images/asset_image_service.h"
#include "utils/images/image_load_error.h"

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

class SessionImagesTest : public testing::Test
{
protected:
    // What a view in the test's asset folder at `ratio` tells the models.
    ImageContext shown(double ratio) { return {ratio, &m_view, m_folder, &m_images}; }

    // Writes a `size` square in `color` at the asset key.
    void writeAsset(const QString& key, int size, QColor color)
    {
        const QString path = m_folder + QLatin1Char('/') + key;
        QDir().mkpath(QFileInfo(path).path());
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
    }

    void writeSessionAssets(const QStringList& leaveOut = {})
    {
        const char* const files[] = {"countdown_one.png", "countdown_two.png", "countdown_three.png",
                                     "countdown_four.png"};
        for (int i = 0; i < 4; ++i)
        {
            const QString file = QLatin1String(files[i]);
            if (!leaveOut.contains(file))
            {
                writeAsset(QStringLiteral("assets/images/learn/") + file, 8, QColor(10 * (i + 1), 0, 0));
            }
        }
        writeAsset(QStringLiteral("assets/images/highway/tempo-change.png"), 8, Qt::blue);
    }

    static std::unique_ptr<PlayAlongModel> newModel()
    {
        return std::make_unique<PlayAlongModel>(false, nullptr, Chapter{}, Course{}, Difficulty{}, false,
                                                PlayAlongMode::performance);
    }

    QTemporaryDir m_root;
    // The asset folder the pictures are written to and read from.
    QString m_folder = m_root.path();
    QObject m_view;
    AssetImageService m_images;
};

// The count-in numbers are drawn at their size in pixels: only the
// density's own file, at ratio 1; the others take the density folder's file,
// else the 1x one.
TEST_F(SessionImagesTest, EachPictureIsReadForTheDisplaysDensity)
{
    struct Case
    {
        double ratio;
        bool withDensityFiles;
        int numberWidth; // 0: no count-in numbers
        int iconWidth;
        int thumbWidth;
    };
    const Case cases[] = {
        {1.0, true, 8, 8, 8},    {1.5, true, 8, 8, 8},  {2.0, true, 16, 16, 16},
        {3.0, true, 24, 24, 24}, {2.0, false, 0, 8, 8},
    };
    for (const Case& c : cases)
    {
        // Each case in a folder of its own: the service keeps what it read.
        m_folder = m_root.path() + QStringLiteral("/%1-%2").arg(c.ratio).arg(int(c.withDensityFiles));
        writeSessionAssets();
        writeAsset("assets/images/learn/slider-thumb.png", 8, Qt::red);
        if (c.withDensityFiles)
        {
            for (const char* density : {"2.0x/", "3.0x/"})
            {
                const int size = density[0] == '2' ? 16 : 24;
                for (const char* file : {"countdown_one.png", "countdown_two.png", "countdown_three.png",
                                         "countdown_four.png", "slider-thumb.png"})
                {
                    writeAsset(QStringLiteral("assets/images/learn/") + density + file, size, Qt::white);
                }
                writeAsset(QStringLiteral("assets/images/highway/") + density + "tempo-change.png", size,
                           Qt::blue);
            }
        }
        auto model = newModel();
        model->setupImages(shown(c.ratio));
        PlaybackModel transport;
        transport.setupImage(shown(c.ratio));
        ASSERT_TRUE(
            QTest::qWaitFor([&]() { return model->tempoChangeIcon() && transport.thumbImage(); }, 5000))
            << c.ratio;
        EXPECT_EQ(model->tempoChangeIcon()->width(), c.iconWidth) << c.ratio;
        EXPECT_EQ(transport.thumbImage()->width(), c.thumbWidth) << c.ratio;
        if (c.numberWidth == 0)
        {
            EXPECT_TRUE(model->countInImages()->isEmpty()) << c.ratio;
            continue;
        }
        ASSERT_EQ(model->countInImages()->size(), 4) << c.ratio;
        EXPECT_EQ(model->countInImages()->first().width(), c.numberWidth) << c.ratio;
        EXPECT_EQ(model->countInImages()->first().devicePixelRatio(), 1.0) << c.ratio;
    }
}

TEST_F(SessionImagesTest, AMissingOrBrokenAssetFails)
{
    QFile broken(m_root.path() + "/assets/images/learn/broken.png");
    QDir().mkpath(QFileInfo(broken).path());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
    broken.close();
    for (const char* file : {"missing.png", "broken.png"})
    {
        const QString path = QStringLiteral("assets/images/learn/") + QLatin1String(file);
        QFuture<QImage> image = m_images.loadImage({m_root.path(), path, 1.0});
        try
        {
            await(image);
            ADD_FAILURE() << file;
        }
        catch (const ImageLoadError& error)
        {
            EXPECT_EQ(error.key(), path);
        }
    }
}

TEST_F(SessionImagesTest, SessionLoadsTheFourCountInImagesInOrderAndTheTempoIcon)
{
    writeSessionAssets();
    auto model = newModel();
    model->setupImages(shown(1.0));
    model->setupImages(shown(1.0)); // a second set-up adds nothing twice
    ASSERT_TRUE(QTest::qWaitFor([&]() { return model->tempoChangeIcon().has_value(); }, 5000));
    ASSERT_TRUE(poolSettled()); // the second set-up's chain too
    ASSERT_TRUE(model->countInImages().has_value());
    ASSERT_EQ(model->countInImages()->size(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(QColor(model->countInImages()->at(i).pixel(0, 0)).red(), 10 * (i + 1)) << i;
    }
}

TEST_F(SessionImagesTest, AMissingCountInImageEndsTheCountInImages)
{
    writeSessionAssets({"countdown_three.png"});
    auto model = newModel();
    model->setupImages(shown(1.0));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return model->tempoChangeIcon().has_value(); }, 5000));
    ASSERT_TRUE(model->countInImages().has_value());
    EXPECT_EQ(model->countInImages()->size(), 2);
}

TEST_F(SessionImagesTest, TransportLoadsTheScrubberThumbOncePerDensity)
{
    writeAsset("assets/images/learn/slider-thumb.png", 10, Qt::red);
    writeAsset("assets/images/learn/2.0x/slider-thumb.png", 20, Qt::red);
    writeAsset("assets/images/learn/3.0x/slider-thumb.png", 30, Qt::red);
    PlaybackModel transport;
    int notified = 0;
    QObject::connect(&transport, &StateModel::changed, [&notified]() { ++notified; });
    const std::tuple<double, double, int> cases[] = {{1.5, 1.0, 10}, {1.6, 2.0, 20}, {2.6, 3.0, 30}};
    for (const auto& [ratio, scale, width] : cases)
    {
        transport.setupImage(shown(ratio));
        EXPECT_EQ(transport.thumbScale(), scale) << ratio;
        const int expectedWidth = width; // a lambda cannot capture a structured binding in C++17
        ASSERT_TRUE(QTest::qWaitFor(
            [&]() { return transport.thumbImage() && transport.thumbImage()->width() == expectedWidth; },
            5000))
            << ratio;
    }
    EXPECT_EQ(notified, 3);
    transport.setupImage(shown(3.0)); // the same density: not loaded again
    ASSERT_TRUE(poolSettled());
    EXPECT_EQ(notified, 3);

    // A missing thumb leaves the image as it was and is tried again later
    // (an asset folder without it: the thumb read above stays kept).
    PlaybackModel other;
    other.setupImage({1.0, &m_view, m_root.path() + "/elsewhere", &m_images});
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !other.thumbScale().has_value(); }, 5000));
    EXPECT_FALSE(other.thumbImage());
}

TEST_F(SessionImagesTest, AViewThatHasGoneGetsNoImages)
{
    writeSessionAssets();
    auto model = newModel();
    auto view = std::make_unique<QObject>();
    // The pool's threads are held until the view has gone, so that no load
    // can finish (and be handed over) while the view is still there.
    QSemaphore release;
    auto* pool = QThreadPool::globalInstance();
    const int held = pool->maxThreadCount();
    for (int i = 0; i < held; ++i)
    {
        pool->start([&release]() { release.acquire(); });
    }
    model->setupImages({1.0, view.get(), m_root.path(), &m_images});
    view.reset();
    release.release(held);
    ASSERT_TRUE(poolSettled());
    ASSERT_TRUE(model->countInImages().has_value());
    EXPECT_TRUE(model->countInImages()->isEmpty());
    EXPECT_FALSE(model->tempoChangeIcon().has_value());
}

#ifdef KADENZO_ASSETS_DIR
TEST_F(SessionImagesTest, TheDrawnSessionImagesLoadInEveryDensity)
{
    for (const double ratio : {1.0, 2.0, 3.0})
    {
        const ImageContext context{ratio, &m_view, QStringLiteral(KADENZO_ASSETS_DIR), &m_images};
        auto model = newModel();
        model->setupImages(context);
        ASSERT_TRUE(QTest::qWaitFor([&]() { return model->tempoChangeIcon().has_value(); }, 5000)) << ratio;
        ASSERT_EQ(model->countInImages()->size(), 4) << ratio;
        EXPECT_EQ(model->countInImages()->first().width(), int(120 * ratio));
        EXPECT_EQ(model->tempoChangeIcon()->width(), int(64 * ratio));
        PlaybackModel transport;
        transport.setupImage(context);
        ASSERT_TRUE(QTest::qWaitFor([&]() { return transport.thumbImage().has_value(); }, 5000)) << ratio;
    }
}
#endif

} // namespace
} // namespace kadenzo::test
