// The profile picture's preparation: orientation, the centred square, JPEG.
#include "utils/images/profile_picture_image.h"

#include "process_memory.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

using namespace ProfilePictureImage;

// `image` as JPEG; with an orientation, an EXIF block (APP1) holding just
// that tag goes right after the start marker.
QByteArray jpegOf(const QImage& image, std::optional<quint16> orientation = std::nullopt)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void; a failed save
    // is reported and the helper goes on.
    EXPECT_TRUE(image.save(&buffer, "JPEG", 95));
    if (!orientation)
    {
        return jpeg;
    }
    // The lengths are passed by hand because the literals hold null bytes, at which the plain
    // constructor would stop.
    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray("MM\0*\0\0\0\x08", 8);          // big-endian TIFF, first directory at 8
    exif += QByteArray("\0\x01", 2);                   // one entry
    exif += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8); // 274, SHORT, one value
    // The value is two bytes, high byte first as the MM header says, and fills the left half of a
    // four-byte field; the two zeros after it pad the rest.
    exif += char(*orientation >> 8);
    exif += char(*orientation & 0xFF);
    exif += QByteArray("\0\0", 2);
    exif += QByteArray("\0\0\0\0", 4); // no next directory
    QByteArray segment("\xFF\xE1", 2);
    // The length counts its own two bytes but not the marker: 32 bytes of EXIF data give 34,
    // written as 0x00 0x22.
    const int length = int(exif.size()) + 2;
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += exif;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QImage decoded(const QByteArray& bytes)
{
    QImage image;
    // If decoding fails the image stays null, so the callers' size checks fail as well.
    EXPECT_TRUE(image.loadFromData(bytes, "JPEG"));
    return image;
}

// The nearest of the four quadrant colours, as a letter.
char nearest(QRgb pixel)
{
    // Sums the differences of the three channels, so colours shifted a little by JPEG still find
    // their letter: (250, 240, 10) is 30 from yellow and 255 from red. Mid grey (128, 128, 128)
    // comes out as Y, 382 against 383 for the others.
    const std::pair<char, QColor> colours[] = {
        {'R', Qt::red}, {'G', Qt::green}, {'B', Qt::blue}, {'Y', Qt::yellow}};
    char best = '?';
    int bestDistance = INT_MAX;
    for (const auto& [letter, colour] : colours)
    {
        const int distance = std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green()) +
                             std::abs(qBlue(pixel) - colour.blue());
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = letter;
        }
    }
    return best;
}

TEST(ProfilePictureImageTest, EachOrientationTurnsThePhotoUpright)
{
    // Quadrants red, green / blue, yellow; read back as the upright quadrants.
    QImage photo(64, 32, QImage::Format_RGB32);
    QPainter painter(&photo);
    painter.fillRect(0, 0, 32, 16, Qt::red);
    painter.fillRect(32, 0, 32, 16, Qt::green);
    painter.fillRect(0, 16, 32, 16, Qt::blue);
    painter.fillRect(32, 16, 32, 16, Qt::yellow);
    // Painting has to end before the image is saved and read again.
    painter.end();
    // The letters run top left, top right, bottom left, bottom right. For 6, a clockwise quarter
    // turn, the stored bottom left (B) comes to the top left and the stored top left (R) to the
    // top right, hence BRYG.
    const std::pair<quint16, const char*> cases[] = {
        {1, "RGBY"}, {2, "GRYB"}, {3, "YBGR"}, {4, "BYRG"},
        {5, "RBGY"}, {6, "BRYG"}, {7, "YGBR"}, {8, "GYRB"},
    };
    for (const auto& [orientation, expected] : cases)
    {
        const std::optional<QByteArray> prepared = fixOrientation(jpegOf(photo, orientation));
        ASSERT_TRUE(prepared.has_value()) << orientation;
        const QImage square = decoded(*prepared);
        ASSERT_EQ(square.size(), QSize(kSide, kSide)) << orientation;
        // The samples lie in the middle of each quadrant, away from the edges that scaling and
        // JPEG blur.
        const std::string seen = {nearest(square.pixel(256, 256)), nearest(square.pixel(768, 256)),
                                  nearest(square.pixel(256, 768)), nearest(square.pixel(768, 768))};
        EXPECT_EQ(seen, expected) << "orientation " << orientation;
    }
}

// The first and last row (or column) of the red band through the middle.
std::pair<int, int> redBand(const QImage& image, bool rows)
{
    // Without any red pixel both ends stay at -1, which the callers' range checks reject.
    int first = -1;
    int last = -1;
    for (int i = 0; i < kSide; ++i)
    {
        const QRgb pixel = rows ? image.pixel(kSide / 2, i) : image.pixel(i, kSide / 2);
        // Grey at 128 fails the first limit. A blurred edge pixel counts once it is roughly two
        // fifths red.
        if (qRed(pixel) > 180 && qGreen(pixel) < 90)
        {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    return {first, last};
}

TEST(ProfilePictureImageTest, ALargePhotoIsTurnedScaledAndCutToTheCentredSquare)
{
    // A red band over stored columns 1000 to 1999 of a grey 4000 × 3000 photo:
    // scaled by 1024/3000 it spans 341 to 682, so 171 to 512 of the square
    // cut at 170 (across the rows once turned by orientation 6).
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(QColor(0x80, 0x80, 0x80));
    // The unnamed painter ends with this statement, so the photo is complete before it is saved.
    // The band lies off centre on purpose: turned the wrong way it would span 511 to 852.
    QPainter(&photo).fillRect(1000, 0, 1000, 3000, Qt::red);
    struct Case
    {
        std::optional<quint16> orientation;
        bool bandAcrossRows;
    };
    // Orientation 6 moves stored column x to row x, so both cases expect the same two numbers and
    // differ just in the direction scanned.
    for (const Case& c : {Case{6, true}, Case{std::nullopt, false}})
    {
        const std::optional<QByteArray> prepared = fixOrientation(jpegOf(photo, c.orientation));
        ASSERT_TRUE(prepared.has_value());
        const QImage square = decoded(*prepared);
        ASSERT_EQ(square.size(), QSize(kSide, kSide));
        const auto [first, last] = redBand(square, c.bandAcrossRows);
        // Two pixels of tolerance cover the rounding of the scale and the cut, and the blurred
        // edge.
        EXPECT_NEAR(first, 171, 2) << c.bandAcrossRows;
        EXPECT_NEAR(last, 512, 2) << c.bandAcrossRows;
    }
}

TEST(ProfilePictureImageTest, SmallAndHugePhotosGiveTheSquareAndOtherBytesNothing)
{
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::blue);
    std::optional<QByteArray> prepared = fixOrientation(jpegOf(small));
    ASSERT_TRUE(prepared.has_value());
    EXPECT_EQ(decoded(*prepared).size(), QSize(kSide, kSide));
    // A point near the corner shows that the small photo is enlarged to fill the square and not
    // set in a border.
    EXPECT_EQ(nearest(decoded(*prepared).pixel(10, 10)), 'B');

    // 8000 × 6000 whole would need 183 MiB.
    QImage huge(8000, 6000, QImage::Format_RGB32);
    huge.fill(Qt::yellow);
    prepared = fixOrientation(jpegOf(huge));
    ASSERT_TRUE(prepared.has_value());
    EXPECT_EQ(decoded(*prepared).size(), QSize(kSide, kSide));

    EXPECT_EQ(fixOrientation(QByteArray("just some text, no picture")), std::nullopt);
    // The first 200 bytes still begin like a JPEG, so this has to fail while decoding, unlike the
    // text above.
    EXPECT_EQ(fixOrientation(jpegOf(small).left(200)), std::nullopt);
}

TEST(ProfilePictureImageTest, ALongStripIsCutBeforeItIsScaledAndQtsLimitStaysAsItWas)
{
    // 100 × 20000, grey with the centred square red: scaled first, it
    // would take 1024 × 204800 pixels (800 MiB).
    QImage strip(100, 20000, QImage::Format_RGB32);
    strip.fill(QColor(0x80, 0x80, 0x80));
    QPainter(&strip).fillRect(0, 9950, 100, 100, Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(strip.save(&buffer, "PNG"));
    // Lets go of the strip's 8 million bytes before the resident size is read.
    strip = QImage();
    const int limitBefore = QImageReader::allocationLimit();

    // Must come before the call: the peak otherwise still holds what earlier work in this process
    // used, such as the 8000 × 6000 photo.
    ASSERT_TRUE(kadenzo::test::resetPeakResident());
    const qint64 rest = kadenzo::test::residentKiB();
    const std::optional<QByteArray> prepared = fixOrientation(png);
    EXPECT_LT(kadenzo::test::peakResidentKiB() - rest, 64 * 1024) << "KiB above the resident size before";
    ASSERT_TRUE(prepared.has_value());
    const QImage square = decoded(*prepared);
    ASSERT_EQ(square.size(), QSize(kSide, kSide));
    // One stored pixel becomes about ten wide, so the outer points lie in the first and last
    // stored row of the cut. A cut one row off would bring grey there, which reads as Y.
    for (const QPoint at : {QPoint(4, 4), QPoint(512, 512), QPoint(1019, 1019)})
    {
        EXPECT_EQ(nearest(square.pixel(at)), 'R') << at.x() << "," << at.y();
    }
    // Choosing a photo changes nothing for the rest of the process.
    EXPECT_EQ(QImageReader::allocationLimit(), limitBefore);
}

TEST(ProfilePictureImageTest, TheAsyncFormReadsTheFileOnAWorker)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.jpg"));
    QFuture<std::optional<QByteArray>> future = fixOrientationAsync(missing);
    // This blocks the test's thread, so the work has to finish without that thread's event loop.
    future.waitForFinished();
    EXPECT_EQ(future.result(), std::nullopt);

    QImage photo(300, 200, QImage::Format_RGB32);
    photo.fill(Qt::green);
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(photo.save(path));
    future = fixOrientationAsync(path);
    future.waitForFinished();
    ASSERT_TRUE(future.result().has_value());
    EXPECT_EQ(decoded(*future.result()).size(), QSize(kSide, kSide));
}

} // namespace
} // namespace kadenzo::test
