// The network image cache against a hostile loopback backend: pictures too
// long, too large in pixels or in bytes, and the folder's budget.
#include "image_receiver.h"
#include "process_memory.h"
#include "support/wait.h"
#include "test_http_server.h"
#include "utils/images/network_image_cache.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <array>

namespace kadenzo::test
{
namespace
{

// Hostile pictures cut off or decoded under the sanitizers take their time.
constexpr int kPictureWaitMs = 60000;

// ---- Pictures made byte by byte, so that a huge one costs the test nothing.

quint32 boundsCrc32(const QByteArray& bytes)
{
    // Built on the first call and kept: entry n is what byte n turns into after eight shift steps,
    // so the loop below needs one lookup per byte.
    static const auto table = []
    {
        std::array<quint32, 256> entries{};
        for (quint32 n = 0; n < 256; ++n)
        {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
            {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            entries[n] = c;
        }
        return entries;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
    {
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

void appendBigEndian(QByteArray& bytes, quint32 value)
{
    bytes.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
}

// The length counts the data alone, while the checksum covers type and data together. An empty
// chunk such as IEND is therefore 12 bytes: a zero length, four letters and the CRC.
QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk;
    appendBigEndian(chunk, quint32(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    chunk += typed;
    appendBigEndian(chunk, boundsCrc32(typed));
    return chunk;
}

// Writes deflate's bits, least significant first.
class DeflateBits
{
public:
    void bits(quint32 value, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            bit((value >> i) & 1);
        }
    }
    // A Huffman code goes out from its most significant bit.
    void code(quint32 value, int length)
    {
        for (int i = length - 1; i >= 0; --i)
        {
            bit((value >> i) & 1);
        }
    }
    // Pads the last partial byte with zero bits and adds nothing when the bits ended on a byte
    // boundary. The state is not reset, so call it once, after the last code.
    QByteArray finish()
    {
        if (m_count > 0)
        {
            m_bytes.append(char(m_current));
        }
        return m_bytes;
    }

private:
    // Expects 0 or 1 and fills each byte from bit 0 upwards: 1 written in one bit, then 1 in two
    // bits, leaves 011 in the low three bits.
    void bit(quint32 value)
    {
        m_current |= value << m_count;
        if (++m_count == 8)
        {
            m_bytes.append(char(m_current));
            m_current = 0;
            m_count = 0;
        }
    }
    QByteArray m_bytes;
    quint32 m_current = 0;
    int m_count = 0;
};

// A zlib stream of `length` zero bytes: one literal zero, then copies of
// 258 bytes at distance 1 in the fixed codes (13 bits each).
QByteArray zlibOfZeros(qint64 length)
{
    DeflateBits out;
    out.bits(1, 1);    // the last block
    out.bits(1, 2);    // fixed codes
    out.code(0x30, 8); // literal 0
    // The literal already stands for one byte. For a length of 600, 599 remain: two copies of 258
    // leave 83, which go out as single literals.
    qint64 left = length - 1;
    for (; left >= 258; left -= 258)
    {
        out.code(0xC5, 8); // length 258
        out.code(0, 5);    // distance 1
    }
    for (; left > 0; --left)
    {
        out.code(0x30, 8);
    }
    out.code(0, 7); // end of block
    QByteArray stream("\x78\x01", 2);
    stream += out.finish();
    // Adler-32 over zeros needs no loop: the low sum stays at 1 and the high sum grows by 1 per
    // byte, modulo 65521.
    const quint32 adler = (quint32(length % 65521) << 16) | 1;
    appendBigEndian(stream, adler);
    return stream;
}

QByteArray pngHeader(quint32 width, quint32 height)
{
    QByteArray header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0)); // 8-bit RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header);
}

// A transparent RGBA picture, every pixel in the file: 130 KB for 5700 x 5700.
QByteArray transparentPng(quint32 width, quint32 height)
{
    // Each row starts with a filter byte, 0 for none, before its four bytes per pixel. 5700 x 5700
    // pixels thus unpack to 5700 x 22801 = 129,965,700 bytes.
    const qint64 raw = qint64(height) * (1 + qint64(width) * 4);
    return pngHeader(width, height) + pngChunk("IDAT", zlibOfZeros(raw)) + pngChunk("IEND", {});
}

// A few dozen bytes that declare the size and hold almost nothing.
QByteArray declaringPng(quint32 width, quint32 height)
{
    // The data chunk holds just the two bytes of the zlib header, so a decoder learns the size but
    // finds no pixels.
    return pngHeader(width, height) + pngChunk("IDAT", QByteArray("\x78\x01", 2)) + pngChunk("IEND", {});
}

QByteArray encodedPng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Random pixels hardly compress, so pictures with the same side get files of nearly the same size,
// about 4 bytes per pixel. The seed makes each picture different yet repeatable.
QByteArray noisePng(int side, quint32 seed)
{
    QImage image(side, side, QImage::Format_ARGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < side; ++y)
    {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
        {
            line[x] = random.generate();
        }
    }
    return encodedPng(image);
}

class NetworkImageBoundsTest : public ::testing::Test
{
protected:
    NetworkImageBoundsTest() { m_pool.setMaxThreadCount(2); }

    // Looks at the files directly in the folder, hidden ones included; a folder that does not
    // exist counts as 0.
    qint64 folderBytes() const
    {
        qint64 total = 0;
        QDirIterator it(m_folder, QDir::Files | QDir::Hidden);
        while (it.hasNext())
        {
            it.next();
            total += it.fileInfo().size();
        }
        return total;
    }

    QTemporaryDir m_root;
    QString m_folder = m_root.path() + QStringLiteral("/libCachedImageData");
    QThreadPool m_pool;
    TestHttpServer m_server;
};

// Each case serves its answer to a new cache and expects a null image, no file left behind, less
// than 48 MiB of added resident memory and less than 64 MiB streamed. Decoding in full would take
// far more: 30000 x 30000 pixels at 4 bytes are 3.6 GB.
TEST_F(NetworkImageBoundsTest, AHostilePictureIsRefusedWithoutTakingTheMemoryItAsksFor)
{
    constexpr qint64 kMiB = 1024 * 1024;
    const QByteArray onePixel = encodedPng(QImage(1, 1, QImage::Format_ARGB32));
    struct Case
    {
        const char* name;
        TestHttpServer::Response response;
    };
    TestHttpServer::Response declared;
    declared.body = declaringPng(30000, 30000);
    TestHttpServer::Response manyPixels;
    // Within Qt's own allocation limit, beyond the cache's pixel bound.
    manyPixels.body = transparentPng(5700, 5700);
    TestHttpServer::Response overCap;
    overCap.body = onePixel;
    overCap.streamedBytes = NetworkImageCache::kMaxDownloadBytes + 1;
    TestHttpServer::Response hugeWithoutLength;
    hugeWithoutLength.body = onePixel;
    hugeWithoutLength.streamedBytes = 300 * kMiB;
    hugeWithoutLength.lengthless = true;
    TestHttpServer::Response hugeDeclared = hugeWithoutLength;
    hugeDeclared.lengthless = false;
    const Case cases[] = {
        {"a few bytes declaring 30000 x 30000", declared},
        {"5700 x 5700 pixels in 130 KB", manyPixels},
        {"one byte over the cap", overCap},
        {"300 MB without a length", hugeWithoutLength},
        {"300 MB declared", hugeDeclared},
    };
    ASSERT_LT(manyPixels.body.size(), 2 * kMiB);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_server.Route("/picture", c.response);
        // The cases share one URL, so a file kept from an earlier one could answer the next.
        QDir(m_folder).removeRecursively();
        NetworkImageCache cache(m_folder, {}, &m_pool);
        const qint64 sentBefore = m_server.StreamedBytesSent();
        // The peak is reset before the baseline is read, and both come before the load, so that
        // peak minus rest is what this picture cost.
        ASSERT_TRUE(kadenzo::test::resetPeakResident());
        const qint64 rest = kadenzo::test::residentKiB();
        ImageReceiver view;
        cache.load(m_server.Url("/picture"), {}, &view, view.collect(), {QSize(100, 100)});
        ASSERT_TRUE(view.waitFor(1, kPictureWaitMs));
        const qint64 peak = kadenzo::test::peakResidentKiB();
        // The caller is told there is nothing to show.
        EXPECT_TRUE(view.images.first().isNull()) << view.images.first().width();
        EXPECT_EQ(folderBytes(), 0);
        EXPECT_LT(peak - rest, 48 * 1024) << "KiB above the resident size before";
        // The long answers were cut off early.
        EXPECT_LT(m_server.StreamedBytesSent() - sentBefore, 64 * kMiB);
        ASSERT_TRUE(flushEvents());
    }
}

// Decoded in full, 4000 x 4000 pixels at 4 bytes take 64,000,000 bytes, about 61 MiB. Staying
// below 32 MiB shows that no full-size copy was ever in memory.
TEST_F(NetworkImageBoundsTest, APictureIsDecodedAndKeptAtTheSizeItIsShown)
{
    TestHttpServer::Response large;
    large.body = transparentPng(4000, 4000);
    m_server.Route("/large", large);
    NetworkImageCache cache(m_folder, {}, &m_pool);
    ASSERT_TRUE(kadenzo::test::resetPeakResident());
    const qint64 rest = kadenzo::test::residentKiB();
    ImageReceiver avatar;
    cache.load(m_server.Url("/large"), {}, &avatar, avatar.collect(), {QSize(100, 100)});
    ASSERT_TRUE(avatar.waitFor(1, kPictureWaitMs));
    EXPECT_EQ(avatar.images.first().size(), QSize(100, 100));
    EXPECT_LT(kadenzo::test::peakResidentKiB() - rest, 32 * 1024) << "KiB above the resident size before";

    // Another size of the same picture comes from its file.
    ImageReceiver page;
    // The first view got 100 x 100 pixels, too few for this box. The square picture fits 640 x 480
    // at 480 x 480.
    cache.load(m_server.Url("/large"), {}, &page, page.collect(), {QSize(640, 480)});
    ASSERT_TRUE(page.waitFor(1, kPictureWaitMs));
    EXPECT_EQ(page.images.first().size(), QSize(480, 480));
    EXPECT_EQ(m_server.RequestsFor("/large").size(), 1);
    // The size equals that of the download: the file keeps the picture as received, not scaled for
    // the first view, so later views can ask for a larger one.
    EXPECT_EQ(folderBytes(), large.body.size());
}

TEST(NetworkImageDecodedSizeTest, ThePictureMeetsTheBoxNeverLargerThanItIs)
{
    struct Case
    {
        QSize picture;
        ShownImageSize shown;
        QSize decoded;
    };
    // Fitting 4000 x 3000 into 100 x 100 divides by 40 and gives 100 x 75; covering the box
    // divides by 30 and gives 133 x 100. A picture smaller than the box keeps its size, and
    // without a box the longer side is held to 2048. A side that would shrink to nothing stays at
    // 1: 100 x 60000 fitted into 200 x 200 would be a third of a pixel wide.
    const Case cases[] = {
        {{4000, 3000}, {{100, 100}, Qt::KeepAspectRatio}, {100, 75}},
        {{4000, 3000}, {{100, 100}, Qt::KeepAspectRatioByExpanding}, {133, 100}},
        {{4000, 3000}, {{100, 100}, Qt::IgnoreAspectRatio}, {100, 100}},
        {{80, 60}, {{100, 100}, Qt::KeepAspectRatio}, {80, 60}},
        {{4000, 3000}, {}, {2048, 1536}},
        // A long strip covering a box is fitted into it instead.
        {{100, 60000}, {{200, 200}, Qt::KeepAspectRatioByExpanding}, {1, 200}},
        {{60000, 1}, {{200, 200}, Qt::KeepAspectRatio}, {200, 1}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(NetworkImageCache::decodedSize(c.picture, c.shown), c.decoded)
            << c.picture.width() << "x" << c.picture.height() << " in " << c.shown.size.width() << "x"
            << c.shown.size.height();
    }
}

TEST_F(NetworkImageBoundsTest, TheFolderStaysWithinItsBudgetTheOldestGoingFirst)
{
    constexpr int kPictures = 8;
    QList<QByteArray> bodies;
    for (int i = 0; i < kPictures; ++i)
    {
        bodies.append(noisePng(64, quint32(i + 1)));
        TestHttpServer::Response picture;
        picture.body = bodies.last();
        m_server.Route("/p" + QByteArray::number(i), picture);
    }
    // Three and a half files: with pictures of nearly equal size three fit, and a fourth pushes
    // one out.
    const qint64 budget = 3 * bodies.first().size() + bodies.first().size() / 2;
    NetworkImageCache cache(m_folder, {}, &m_pool, NetworkImageCache::kDefaultMemoryBudget, budget);
    // Each load is awaited before the next, so the pictures' age follows their number. The budget
    // must hold after every arrival, and the file just fetched must not be the one that goes.
    for (int i = 0; i < kPictures; ++i)
    {
        ImageReceiver view;
        const QUrl url = m_server.Url(QStringLiteral("/p%1").arg(i));
        cache.load(url, {}, &view, view.collect());
        ASSERT_TRUE(view.waitFor(1, kPictureWaitMs));
        EXPECT_FALSE(view.images.first().isNull()) << i;
        EXPECT_LE(folderBytes(), budget) << "after picture " << i;
        EXPECT_TRUE(QFileInfo::exists(cache.fileFor(url))) << i;
    }
    // The three newest are kept.
    for (int i = 0; i < kPictures; ++i)
    {
        EXPECT_EQ(QFileInfo::exists(cache.fileFor(m_server.Url(QStringLiteral("/p%1").arg(i)))),
                  i >= kPictures - 3)
            << i;
    }
}

} // namespace
} // namespace kadenzo::test
