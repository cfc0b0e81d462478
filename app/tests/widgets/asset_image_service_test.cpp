// The asset image service: which file it reads for a density, what it
// remembers, its byte budget, tinted variants and decoding off the caller's
// thread.
#include "utils/images/asset_image_service.h"

#include "utils/context/app_context.h"
#include "utils/styles/widget_resources.h"

#include "support/wait.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

using Asset = AssetImageService::Asset;
using Density = AssetImageService::Density;

// An asset folder in a temporary directory, and the service reading it
// through an opener that counts the opens per file and notes the threads
// they ran on.
class AssetImageServiceTest : public testing::Test
{
protected:
    // A `side` square in `color`, saved under `path` below the root.
    void writeSquare(const QString& path, int side, QColor color)
    {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(color);
        const QString file = m_root.path() + QLatin1Char('/') + path;
        QDir().mkpath(QFileInfo(file).path());
        ASSERT_TRUE(image.save(file, "PNG")) << file.toStdString();
    }

    void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(m_root.path() + QLatin1Char('/') + path);
        QDir().mkpath(QFileInfo(file).path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    Asset asset(const QString& path, double ratio = 1.0, Density density = Density::folderOrBase) const
    {
        return {m_root.path(), path, ratio, density};
    }

    int opens(const QString& path)
    {
        QMutexLocker lock(&m_mutex);
        return m_opens.value(m_root.path() + QLatin1Char('/') + path);
    }

    int totalOpens()
    {
        QMutexLocker lock(&m_mutex);
        int total = 0;
        for (const int count : std::as_const(m_opens))
        {
            total += count;
        }
        return total;
    }

    std::unique_ptr<AssetImageService> newService(qsizetype budget = AssetImageService::kDefaultBudget)
    {
        return std::make_unique<AssetImageService>(
            budget,
            [this](const QString& file) -> std::unique_ptr<QIODevice>
            {
                {
                    QMutexLocker lock(&m_mutex);
                    ++m_opens[file];
                    m_openThreads.insert(QThread::currentThread());
                }
                auto device = std::make_unique<QFile>(file);
                if (!device->open(QIODevice::ReadOnly))
                {
                    return nullptr;
                }
                return device;
            },
            &m_pool);
    }

    QTemporaryDir m_root;
    QThreadPool m_pool;
    QMutex m_mutex;
    QHash<QString, int> m_opens;
    QSet<QThread*> m_openThreads;
};

// The one density rule an app asset is asked for by: the density folder's
// file for the display's ratio, else the 1x file; nothing when neither is
// there.
TEST_F(AssetImageServiceTest, AnAppAssetIsTheDensityFoldersFileElseTheBaseOne)
{
    writeSquare("assets/images/learn/both.png", 10, Qt::red);
    writeSquare("assets/images/learn/2.0x/both.png", 20, Qt::red);
    writeSquare("assets/images/learn/3.0x/both.png", 30, Qt::red);
    writeSquare("assets/images/learn/base.png", 10, Qt::red);
    const QString previousRoot = appContext().assetsPath;
    appContext().assetsPath = m_root.path();
    struct Case
    {
        const char* file;
        double ratio;
        int width; // 0: null
        double imageRatio;
    };
    const Case cases[] = {
        {"both.png", 1.0, 10, 1.0},   {"both.png", 1.5, 10, 1.0},   {"both.png", 2.0, 20, 2.0},
        {"both.png", 3.0, 30, 3.0},   {"base.png", 1.0, 10, 1.0},   {"base.png", 1.5, 10, 1.0},
        {"base.png", 2.0, 10, 1.0},   {"base.png", 3.0, 10, 1.0},   {"missing.png", 1.0, 0, 0.0},
        {"missing.png", 2.0, 0, 0.0}, {"missing.png", 3.0, 0, 0.0},
    };
    const auto service = newService();
    for (const Case& c : cases)
    {
        const Asset asset = appAsset(QStringLiteral("assets/images/learn/") + QLatin1String(c.file), c.ratio);
        const QImage image = service->image(asset);
        const QPixmap pixmap = service->pixmap(asset);
        EXPECT_EQ(image.width(), c.width) << c.file << " " << c.ratio;
        EXPECT_EQ(pixmap.width(), c.width) << c.file << " " << c.ratio;
        if (c.width > 0)
        {
            EXPECT_EQ(image.devicePixelRatio(), c.imageRatio) << c.file << " " << c.ratio;
            EXPECT_EQ(pixmap.devicePixelRatio(), c.imageRatio) << c.file << " " << c.ratio;
        }
    }
    appContext().assetsPath = previousRoot;
    // Each file was read once, each missing one looked for once.
    EXPECT_EQ(opens("assets/images/learn/both.png"), 1);
    EXPECT_EQ(opens("assets/images/learn/2.0x/both.png"), 1);
    EXPECT_EQ(opens("assets/images/learn/2.0x/base.png"), 1);
    EXPECT_EQ(opens("assets/images/learn/3.0x/missing.png"), 1);
    EXPECT_EQ(opens("assets/images/learn/missing.png"), 1);
}

// Exact reads the named file at ratio 1 whatever the display.
TEST_F(AssetImageServiceTest, AnExactAssetIsTheNamedFileAtRatioOne)
{
    writeSquare("assets/images/highway/3.0x/icon.png", 30, Qt::red);
    const auto service = newService();
    for (const double ratio : {1.0, 2.0, 3.0})
    {
        const QImage image =
            service->image(asset("assets/images/highway/3.0x/icon.png", ratio, Density::exact));
        EXPECT_EQ(image.width(), 30) << ratio;
        EXPECT_EQ(image.devicePixelRatio(), 1.0) << ratio;
    }
}

// A picture laid out by its pixels reads its density folder's own file
// only, at ratio 1; a density without one has nothing.
TEST_F(AssetImageServiceTest, AFolderOnlyAssetIsTheDensitysOwnFileAtRatioOne)
{
    writeSquare("assets/images/learn/number.png", 10, Qt::red);
    writeSquare("assets/images/learn/2.0x/number.png", 20, Qt::red);
    const auto service = newService();
    const std::pair<double, int> cases[] = {{1.0, 10}, {1.5, 10}, {2.0, 20}, {3.0, 0}};
    for (const auto& [ratio, width] : cases)
    {
        const QImage image =
            service->image(asset("assets/images/learn/number.png", ratio, Density::folderOnly));
        EXPECT_EQ(image.width(), width) << ratio;
        if (width > 0)
        {
            EXPECT_EQ(image.devicePixelRatio(), 1.0) << ratio;
        }
    }
}

// What is kept is handed out; nothing else is opened or decoded to answer.
TEST_F(AssetImageServiceTest, AKeptImageIsOnlyWhatWasRead)
{
    writeSquare("assets/images/learn/thumb.png", 10, Qt::red);
    writeSquare("assets/images/learn/2.0x/thumb.png", 20, Qt::red);
    const auto service = newService();
    const Asset base = asset("assets/images/learn/thumb.png", 1.0);
    const Asset dense = asset("assets/images/learn/thumb.png", 2.0);
    EXPECT_TRUE(service->keptImage(base).isNull());
    EXPECT_EQ(totalOpens(), 0);
    EXPECT_EQ(service->image(base).width(), 10);
    EXPECT_EQ(service->keptImage(base).width(), 10);
    EXPECT_TRUE(service->keptImage(dense).isNull()); // the 2x file was never read
    EXPECT_EQ(totalOpens(), 1);
}

TEST_F(AssetImageServiceTest, AMissingOrBrokenFileIsOpenedOnceThenRemembered)
{
    writeBytes("assets/images/general/broken.png", "not an image");
    writeBytes("assets/images/general/2.0x/truncated.png",
               []
               {
                   QImage image(8, 8, QImage::Format_ARGB32);
                   image.fill(Qt::green);
                   QByteArray png;
                   QBuffer buffer(&png);
                   buffer.open(QIODevice::WriteOnly);
                   image.save(&buffer, "PNG");
                   return png.left(png.size() / 2);
               }());
    struct Case
    {
        const char* path;
        double ratio;
        int files; // the files looked at: the density folder's and the base
    };
    const Case cases[] = {
        {"assets/images/general/missing.png", 1.0, 1},
        {"assets/images/general/missing.png", 2.0, 2},
        {"assets/images/general/broken.png", 1.0, 1},
        {"assets/images/general/truncated.png", 2.0, 2},
    };
    for (const Case& c : cases)
    {
        m_opens.clear();
        const auto service = newService();
        const Asset missing = asset(QString::fromLatin1(c.path), c.ratio);
        for (int paint = 0; paint < 3; ++paint)
        {
            EXPECT_TRUE(service->image(missing).isNull()) << c.path;
            EXPECT_TRUE(service->pixmap(missing).isNull()) << c.path;
            EXPECT_TRUE(service->tintedPixmap(missing, Qt::red).isNull()) << c.path;
            QFuture<QImage> decoded = service->decode(missing);
            ASSERT_TRUE(QTest::qWaitFor([&] { return decoded.isFinished(); })) << c.path;
            EXPECT_TRUE(decoded.result().isNull()) << c.path;
        }
        EXPECT_EQ(totalOpens(), c.files) << c.path << " " << c.ratio;
    }
}

TEST_F(AssetImageServiceTest, TheLeastRecentlyUsedGoesWhenTheBudgetIsFull)
{
    // Room for three 16 x 16 sprites (1 kB each and their keys), not four.
    const auto service = newService(3 * 1024 + 3 * 200);
    const auto sprite = [](QRgb color)
    {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(color);
        return AssetImageService::Picture{image, {}, QPointF(2, 3)};
    };
    ASSERT_TRUE(service->insert("a", sprite(0xff000001)));
    ASSERT_TRUE(service->insert("b", sprite(0xff000002)));
    ASSERT_TRUE(service->insert("c", sprite(0xff000003)));
    ASSERT_TRUE(service->find("a")); // "a" used again: "b" is now the oldest
    ASSERT_TRUE(service->insert("d", sprite(0xff000004)));
    const std::pair<const char*, QRgb> kept[] = {{"a", 0xff000001}, {"c", 0xff000003}, {"d", 0xff000004}};
    for (const auto& [key, color] : kept)
    {
        const std::optional<AssetImageService::Picture> found = service->find(key);
        ASSERT_TRUE(found) << key;
        EXPECT_EQ(found->image.pixel(0, 0), color) << key;
        EXPECT_EQ(found->origin, QPointF(2, 3)) << key;
    }
    EXPECT_FALSE(service->find("b"));
    EXPECT_LE(service->bytesUsed(), service->budget());

    // A picture larger than the whole budget is not kept, and drops nothing.
    QImage huge(64, 64, QImage::Format_ARGB32_Premultiplied);
    EXPECT_FALSE(service->insert("huge", {huge, {}, {}}));
    EXPECT_FALSE(service->find("huge"));
    EXPECT_TRUE(service->find("d"));

    // Decoded assets share the budget: reading one pushes out the oldest.
    writeSquare("assets/images/general/tile.png", 16, Qt::blue);
    EXPECT_FALSE(service->image(asset("assets/images/general/tile.png")).isNull());
    EXPECT_LE(service->bytesUsed(), service->budget());
    EXPECT_FALSE(service->find("a"));
    EXPECT_TRUE(service->find("c"));
}

TEST_F(AssetImageServiceTest, TintedVariantsAreKeptPerColour)
{
    QImage icon(4, 4, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    icon.setPixel(1, 1, qRgba(10, 20, 30, 255));
    icon.setPixel(2, 2, qRgba(10, 20, 30, 128));
    const QString file = m_root.path() + QStringLiteral("/assets/images/general/2.0x/icon.png");
    QDir().mkpath(QFileInfo(file).path());
    ASSERT_TRUE(icon.save(file, "PNG"));
    const auto service = newService();
    const Asset iconAsset = asset("assets/images/general/icon.png", 2.0);

    const QPixmap red = service->tintedPixmap(iconAsset, Qt::red);
    const QPixmap blue = service->tintedPixmap(iconAsset, Qt::blue);
    EXPECT_EQ(service->tintedPixmap(iconAsset, Qt::red).cacheKey(), red.cacheKey());
    EXPECT_EQ(service->tintedPixmap(iconAsset, Qt::blue).cacheKey(), blue.cacheKey());
    EXPECT_NE(red.cacheKey(), blue.cacheKey());
    EXPECT_EQ(red.devicePixelRatio(), 2.0);
    // Every pixel in the colour, the alpha kept; the plain asset untouched.
    const QImage tinted = red.toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(tinted.pixel(1, 1), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(tinted.pixel(2, 2)), 128);
    EXPECT_EQ(qRed(tinted.pixel(2, 2)), 255);
    EXPECT_EQ(qAlpha(tinted.pixel(0, 0)), 0);
    EXPECT_EQ(service->pixmap(iconAsset).toImage().convertToFormat(QImage::Format_ARGB32).pixel(1, 1),
              qRgba(10, 20, 30, 255));
    EXPECT_EQ(totalOpens(), 1);
}

TEST_F(AssetImageServiceTest, DecodesOnThePoolAndHandsOverOnTheCallersThread)
{
    writeSquare("assets/images/learn/count.png", 12, Qt::green);
    const auto service = newService();
    const Asset countAsset = asset("assets/images/learn/count.png");
    QObject receiver;
    QImage delivered;
    QThread* deliveredOn = nullptr;
    service->load(countAsset, &receiver,
                  [&](const QImage& image)
                  {
                      delivered = image;
                      deliveredOn = QThread::currentThread();
                  });
    ASSERT_TRUE(QTest::qWaitFor([&] { return deliveredOn != nullptr; }));
    EXPECT_EQ(deliveredOn, QThread::currentThread());
    EXPECT_EQ(delivered.width(), 12);
    {
        QMutexLocker lock(&m_mutex);
        ASSERT_EQ(m_openThreads.size(), 1);
        EXPECT_NE(*m_openThreads.begin(), QThread::currentThread());
    }
    // Kept: the sync path has it without reading again.
    EXPECT_EQ(service->image(countAsset).cacheKey(), delivered.cacheKey());
    EXPECT_EQ(opens("assets/images/learn/count.png"), 1);

    // A receiver that has gone gets nothing: whether it goes while the file
    // is decoded, or after, with the hand-over already on its way.
    for (const bool decodedFirst : {false, true})
    {
        SCOPED_TRACE(decodedFirst ? "gone after the decoding" : "gone during the decoding");
        const QString path = decodedFirst ? "assets/images/learn/after.png" : "assets/images/learn/other.png";
        writeSquare(path, 6, Qt::green);
        bool called = false;
        auto gone = std::make_unique<QObject>();
        service->load(asset(path), gone.get(), [&](const QImage&) { called = true; });
        if (decodedFirst)
        {
            ASSERT_TRUE(m_pool.waitForDone(20000));
        }
        gone.reset();
        ASSERT_TRUE(m_pool.waitForDone(20000));
        EXPECT_EQ(opens(path), 1);
        ASSERT_TRUE(flushEvents());
        EXPECT_FALSE(called);
    }
}

} // namespace
} // namespace kadenzo::test
