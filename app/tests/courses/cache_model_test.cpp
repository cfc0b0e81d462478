// The media cache: what is measured and cleared below the root and what is
// left alone, the size texts, and the two flags that serialise the work.
#include "models/state/cache_model.h"
#include "support/wait.h"
#include "test_http_server.h"
#include "utils/images/network_image_cache.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Runs CacheModel on real files in a temporary directory, which the model finds through a lookup
// function passed to its constructor. Constructing the model already starts a measurement, so the
// tests wait for isCalculating() to drop before they read cacheSize(). Where work must overlap,
// the model gets a pool whose single worker is parked on a semaphore, and its tasks queue until
// the test releases it. Files are written with exact byte counts, so the expected sizes are plain
// sums.
void writeFile(const QString& path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // ASSERT_TRUE returns from this helper alone: the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

// A pool of one worker that the test can hold, so that a measurement or a
// clearing stays running until the test lets it go.
class HeldPool
{
public:
    HeldPool() { pool.setMaxThreadCount(1); }
    ~HeldPool()
    {
        // The release comes first because a test that stops at a failed ASSERT leaves the worker
        // in acquire(), and waitForDone() would then never return. The wait must happen here,
        // since gate is destroyed before pool.
        release();
        pool.waitForDone();
    }
    void hold()
    {
        // The semaphore starts with no permits, so this task occupies the only worker and whatever
        // is started later waits behind it.
        pool.start([this] { gate.acquire(); });
    }
    void release()
    {
        // The destructor calls this again after a test has done so; the flag keeps that from
        // adding a second permit.
        if (!released)
        {
            released = true;
            gate.release();
        }
    }

    QThreadPool pool;
    QSemaphore gate;
    bool released = false;
};

TEST(CacheModelFormat, WritesTheSizeInTheLargestUnitWithOneDecimal)
{
    // The cast matters: shifting a 32-bit int by 40 would be undefined.
    const qint64 tib = qint64(1) << 40;
    const struct
    {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},          {-5, "0 B"},
        {1000, "1000.0 B"},  {1024, "1.0 KB"},
        {1536, "1.5 KB"},    {1048575, "1024.0 KB"},
        {1048576, "1.0 MB"}, {5 * (qint64(1) << 30), "5.0 GB"},
        {tib, "1.0 TB"},     {tib * 1024, "1024.0 TB"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CacheModel::formatSize(c.bytes), QLatin1String(c.text)) << c.bytes;
    }
}

class CacheModelTest : public testing::Test
{
protected:
    QString root() const { return m_root.path(); }
    std::function<QString()> rootLookup() const
    {
        return [path = m_root.path()] { return path; };
    }

    QTemporaryDir m_root;
};

TEST_F(CacheModelTest, MeasuresAndClearsOnlyTheCacheFoldersAndNeverFollowsLinks)
{
    writeFile(root() + "/courses/7/song.ogg", 1000);
    writeFile(root() + "/courses/7/midi/song.mid", 24);
    writeFile(root() + "/tooltips/kick.wav", 500);
    writeFile(root() + "/libCachedImageData/abc", 100);
    writeFile(root() + "/.hidden-sibling/keep", 4000);
    writeFile(root() + "/preferences.ini", 3000);
    QTemporaryDir outside;
    // The link targets are larger than all the real cache data, so following even the smaller one
    // would lift the sum from 1624 to 10624.
    writeFile(outside.path() + "/big/keep.bin", 70000);
    writeFile(outside.path() + "/single.bin", 9000);
    // A linked folder and a linked file inside a cache folder, and a cache
    // folder that is itself a link: none of them adds to the size.
    ASSERT_TRUE(QFile::link(outside.path() + "/big", root() + "/courses/linked-folder"));
    ASSERT_TRUE(QFile::link(outside.path() + "/single.bin", root() + "/tooltips/linked-file"));
    ASSERT_TRUE(QFile::link(outside.path() + "/big", root() + "/libCachedImageData/inner"));

    CacheModel model(rootLookup());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isCalculating(); }));
    EXPECT_EQ(model.cacheSize(), 1000 + 24 + 500 + 100);
    // 1624 / 1024 is 1.586, shown as 1.6.
    EXPECT_EQ(model.formatCacheSize(), QStringLiteral("1.6 KB"));

    EXPECT_TRUE(await(model.clearCache()));
    // Read without another wait: the future from clearCache() may finish only once the new size is
    // in place.
    EXPECT_EQ(model.cacheSize(), 0);
    EXPECT_EQ(model.formatCacheSize(), QStringLiteral("0 B"));
    for (const QString& name : CacheModel::cacheFolders())
    {
        EXPECT_FALSE(QFileInfo::exists(root() + '/' + name)) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(root() + "/.hidden-sibling/keep"));
    EXPECT_TRUE(QFileInfo::exists(root() + "/preferences.ini"));
    // size() is 0 for a missing file, so this one check catches both a deleted and a truncated
    // target.
    EXPECT_EQ(QFileInfo(outside.path() + "/big/keep.bin").size(), 70000);
    EXPECT_EQ(QFileInfo(outside.path() + "/single.bin").size(), 9000);
}

TEST_F(CacheModelTest, ACacheFolderThatIsALinkIsRemovedAsALinkAndItsTargetSurvives)
{
    QTemporaryDir outside;
    writeFile(outside.path() + "/songs/a.ogg", 5000);
    ASSERT_TRUE(QFile::link(outside.path() + "/songs", root() + "/courses"));

    CacheModel model(rootLookup());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isCalculating(); }));
    EXPECT_EQ(model.cacheSize(), 0);
    EXPECT_TRUE(await(model.clearCache()));
    // exists() looks through a link and is also false for a dangling one, so isSymLink() is needed
    // to show that the link itself is gone.
    EXPECT_FALSE(QFileInfo(root() + "/courses").isSymLink());
    EXPECT_FALSE(QFileInfo::exists(root() + "/courses"));
    EXPECT_EQ(QFileInfo(outside.path() + "/songs/a.ogg").size(), 5000);
}

TEST_F(CacheModelTest, ShowsCalculatingWhileTheWalkRunsAndStartsNoSecondOne)
{
    writeFile(root() + "/courses/a", 10);
    HeldPool held;
    // The worker is taken before the model exists; otherwise the constructor's measurement could
    // finish before the checks.
    held.hold();
    CacheModel model(rootLookup(), &held.pool);
    EXPECT_TRUE(model.isCalculating());
    QFuture<void> second = model.calculateCacheSize();
    EXPECT_TRUE(second.isFinished()); // skipped: the first one stands
    held.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isCalculating(); }));
    EXPECT_EQ(model.cacheSize(), 10);
}

TEST_F(CacheModelTest, ASecondClearingWhileOneRunsIsRefusedAndASkippedMeasurementStillCounts)
{
    writeFile(root() + "/courses/a", 10);
    HeldPool held;
    CacheModel model(rootLookup(), &held.pool);
    // The first measurement has to end before the hold, or the later calculateCacheSize() would be
    // skipped and return a finished future.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isCalculating(); }));

    held.hold();
    QSignalSpy changes(&model, &StateModel::changed);
    QFuture<bool> first = model.clearCache();
    EXPECT_TRUE(model.isClearing());
    // The refusal arrives while the worker is still held, so it cannot depend on the pool.
    EXPECT_FALSE(await(model.clearCache()));
    // A measurement that runs while the clearing deletes: the clearing's own
    // re-measurement is skipped and its result stands.
    QFuture<void> measuring = model.calculateCacheSize();
    EXPECT_FALSE(measuring.isFinished());
    held.release();
    EXPECT_TRUE(await(first));
    EXPECT_FALSE(model.isClearing());
    await(measuring);
    EXPECT_EQ(model.cacheSize(), 0);
    EXPECT_GE(changes.count(), 2);
}

TEST_F(CacheModelTest, AMissingRootMeasuresNothingAndClearsNothing)
{
    CacheModel model([] { return QString(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isCalculating(); }));
    EXPECT_EQ(model.cacheSize(), 0);
    // Having nothing to delete counts as success; false is the answer to a refused call.
    EXPECT_TRUE(await(model.clearCache()));
}

TEST_F(CacheModelTest, AfterAClearingTheImageCacheFetchesThePictureAgain)
{
    TestHttpServer server;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    TestHttpServer::Response response;
    response.body = png;
    server.Route("/picture.png", response);
    // The image cache writes into one of the folders that the model clears.
    NetworkImageCache images(root() + "/libCachedImageData");
    CacheModel model(rootLookup());
    auto load = [&]
    {
        QImage got;
        bool done = false;
        images.load(server.Url("/picture.png"), {}, &images,
                    [&](const QImage& image)
                    {
                        got = image;
                        done = true;
                    });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }));
        EXPECT_FALSE(got.isNull());
        EXPECT_TRUE(poolSettled());
    };
    load();
    load();
    EXPECT_EQ(server.RequestsFor("/picture.png").size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.isCalculating(); }));
    EXPECT_TRUE(await(model.clearCache()));
    load();
    // A picture still served from memory after the clearing would leave the count at 1.
    EXPECT_EQ(server.RequestsFor("/picture.png").size(), 2);
}

} // namespace
} // namespace kadenzo::test
