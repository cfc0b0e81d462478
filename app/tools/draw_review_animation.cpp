// Draws the review prompt's animation (a snare drum taking two stick hits)
// as an animated GIF at build time: draw_review_animation <output.gif>.
// Qt writes no GIF, so the frames are encoded here (GIF89a, LZW, one
// 16-colour palette, looping).
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace
{
// Each of the twelve pictures passes through a short chain: frame() paints it, indices() reduces
// it to palette numbers, and compress() packs those into variable-width codes through BitWriter.
// main() appends the results to one in-memory buffer behind a shared header and writes it to disk
// only at the end. The palette ties the steps together, because painting, matching and the file's
// colour table all use the same sixteen entries in the same order.
constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kFrames = 12;

// Pixels are stored as positions in this array, so its length must stay in step with the header
// flags and the minimum code size of 4.
const QColor kPalette[16] = {
    QColor(0xFF, 0xF4, 0xE8), QColor(0xFF, 0xFF, 0xFF), QColor(0x46, 0x46, 0x46), QColor(0x69, 0x69, 0x69),
    QColor(0xC9, 0xC9, 0xC9), QColor(0xD5, 0x00, 0x00), QColor(0xFF, 0x7F, 0x00), QColor(0xFF, 0xC8, 0x57),
    QColor(0xE8, 0xC3, 0x8A), QColor(0xB0, 0x7A, 0x3C), QColor(0x00, 0x7F, 0xD5), QColor(0xAC, 0xAC, 0xAC),
    QColor(0xF0, 0xF0, 0xF0), QColor(0x8A, 0x8A, 0x8A), QColor(0xFF, 0x16, 0x44), QColor(0x2F, 0x84, 0x00),
};

// The grip becomes the origin before the rotation, so the stick swings about the hand. At angle 0
// it hangs straight down; a negative angle moves the tip right, a positive one left.
void drawStick(QPainter& painter, QPointF grip, double angle)
{
    painter.save();
    painter.translate(grip);
    painter.rotate(angle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPalette[8]);
    painter.drawRect(QRectF(-4, 0, 8, 92));
    painter.setBrush(kPalette[9]);
    painter.drawEllipse(QRectF(-6, 86, 12, 12));
    painter.restore();
}

QImage frame(int index)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(kPalette[0]);
    QPainter painter(&image);
    // Strike down on frames 2 and 8, lift between.
    const double phase = std::abs(std::sin((index / double(kFrames)) * 2 * M_PI));
    const bool impact = index == 3 || index == 9;
    // At frames 0 and 6 phase is 0 and this is 60, which puts the left stick at 0 degrees. At
    // frames 3 and 9 phase is 1 and this is 20, giving -40. The right stick mirrors it.
    const double left = 20 + 40 * (1 - phase);
    const double right = -20 - 40 * (1 - phase);
    const double shake = impact ? (index == 3 ? 3 : -3) : 0;

    // The drum: shell, hoops, lugs.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPalette[14]);
    painter.drawRect(QRectF(90 + shake, 120, 140, 52));
    painter.setBrush(kPalette[5]);
    painter.drawRect(QRectF(90 + shake, 160, 140, 12));
    painter.setBrush(kPalette[11]);
    for (int lug = 0; lug < 5; ++lug)
    {
        painter.drawRect(QRectF(100 + lug * 28 + shake, 130, 8, 30));
    }
    painter.setBrush(kPalette[12]);
    painter.drawEllipse(QRectF(88 + shake, 104, 144, 32));
    painter.setBrush(kPalette[1]);
    painter.drawEllipse(QRectF(94 + shake, 108, 132, 24));

    if (impact)
    {
        // The burst over the head.
        QPainterPath burst;
        const QPointF centre(160 + shake, 112);
        for (int i = 0; i < 16; ++i)
        {
            // Sixteen points alternate between the two radii, giving eight spikes; the 0.6 below
            // flattens the star vertically.
            const double radius = i % 2 ? 22 : 48;
            const double angle = i * M_PI / 8;
            const QPointF point(centre.x() + radius * std::cos(angle),
                                centre.y() - 12 + radius * 0.6 * std::sin(angle));
            i ? burst.lineTo(point) : burst.moveTo(point);
        }
        burst.closeSubpath();
        painter.setBrush(kPalette[7]);
        painter.drawPath(burst);
        painter.setBrush(kPalette[6]);
        painter.drawEllipse(centre + QPointF(0, -12), 14, 9);
        painter.setPen(QPen(kPalette[2], 3));
        painter.setFont(QFont(QStringLiteral("Sans"), 15, QFont::Black));
        painter.drawText(QRectF(0, 8, kWidth, 30), Qt::AlignCenter,
                         index == 3 ? QStringLiteral("SMASH!") : QStringLiteral("BANG!"));
    }
    // Painted last so that the sticks lie over the drum and the burst.
    drawStick(painter, QPointF(110, 10), -60 + left);
    drawStick(painter, QPointF(210, 10), 60 + right);
    return image;
}

// Returns one palette number per pixel, row by row, choosing the smallest squared RGB distance.
// Blended colours therefore snap to the nearest entry, and on a tie the lower number wins.
std::vector<uint8_t> indices(const QImage& image)
{
    std::vector<uint8_t> result;
    result.reserve(std::size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            const QColor pixel = image.pixelColor(x, y);
            int best = 0;
            int bestDistance = INT32_MAX;
            for (int i = 0; i < 16; ++i)
            {
                const int dr = pixel.red() - kPalette[i].red();
                const int dg = pixel.green() - kPalette[i].green();
                const int db = pixel.blue() - kPalette[i].blue();
                const int distance = dr * dr + dg * dg + db * db;
                if (distance < bestDistance)
                {
                    best = i;
                    bestDistance = distance;
                }
            }
            result.push_back(uint8_t(best));
        }
    }
    return result;
}

// Packs codes starting from the lowest bit, as GIF expects. Writing 16 and then 0 at five bits
// each emits byte 0x10 and keeps two bits waiting. At most seven bits wait between calls, so a
// 12-bit code fits the 32-bit accumulator.
class BitWriter
{
public:
    void write(int code, int size)
    {
        m_accumulator |= uint32_t(code) << m_bits;
        m_bits += size;
        while (m_bits >= 8)
        {
            bytes.push_back(uint8_t(m_accumulator & 0xFF));
            m_accumulator >>= 8;
            m_bits -= 8;
        }
    }
    // Pads the last partial byte with zero bits; without this call the final bits would be lost.
    void flush()
    {
        if (m_bits > 0)
        {
            bytes.push_back(uint8_t(m_accumulator & 0xFF));
        }
        m_accumulator = 0;
        m_bits = 0;
    }
    std::vector<uint8_t> bytes;

private:
    uint32_t m_accumulator = 0;
    int m_bits = 0;
};

// Pixels must not be empty, and each value must be below 1 << minimumCodeSize. With a size of 4,
// clear is 16, end is 17, new strings start at 18 and codes start five bits wide.
std::vector<uint8_t> compress(const std::vector<uint8_t>& pixels, int minimumCodeSize)
{
    const int clear = 1 << minimumCodeSize;
    const int end = clear + 1;
    int codeSize = minimumCodeSize + 1;
    int next = end + 1;
    std::map<std::pair<int, int>, int> table;
    BitWriter writer;
    writer.write(clear, codeSize);
    int prefix = pixels.front();
    for (std::size_t i = 1; i < pixels.size(); ++i)
    {
        const int value = pixels[i];
        const auto found = table.find({prefix, value});
        if (found != table.end())
        {
            // The string is already known, so it grows and nothing is written yet.
            prefix = found->second;
            continue;
        }
        writer.write(prefix, codeSize);
        if (next < 4096)
        {
            table[{prefix, value}] = next;
            // The decoder adds each string one code later than this loop, so the width grows only
            // once the number just assigned no longer fits: storing 32 moves from five bits to
            // six.
            if (next >= (1 << codeSize) && codeSize < 12)
            {
                ++codeSize;
            }
            ++next;
        }
        else
        {
            // All 4096 codes are taken. The clear code must go out at the old width before the
            // table and width are reset, since the decoder is still reading at that width.
            writer.write(clear, codeSize);
            table.clear();
            codeSize = minimumCodeSize + 1;
            next = end + 1;
        }
        prefix = value;
    }
    writer.write(prefix, codeSize);
    writer.write(end, codeSize);
    writer.flush();
    return writer.bytes;
}

// Low byte first: 320 becomes 0x40, 0x01.
void put16(QByteArray& out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}
} // namespace

int main(int argc, char** argv)
{
    // Must precede the application object, which picks its platform plugin when constructed;
    // offscreen lets the build run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2)
    {
        return 2;
    }
    QByteArray gif("GIF89a");
    put16(gif, kWidth);
    put16(gif, kHeight);
    // The low three bits hold 3, meaning 2^(3+1) = 16 entries.
    gif.append(char(0xF3)); // global table of 16 colours
    gif.append(char(0));
    gif.append(char(0));
    for (const QColor& colour : kPalette)
    {
        gif.append(char(colour.red()));
        gif.append(char(colour.green()));
        gif.append(char(colour.blue()));
    }
    // Loop for ever.
    gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int i = 0; i < kFrames; ++i)
    {
        gif.append("\x21\xF9\x04\x04", 4);
        // The two impact frames are held twice as long; a full loop lasts 2 × 16 + 10 × 8 = 112
        // hundredths.
        put16(gif, i == 3 || i == 9 ? 16 : 8); // hundredths of a second
        gif.append(char(0));
        gif.append(char(0));
        gif.append(char(0x2C));
        put16(gif, 0);
        put16(gif, 0);
        put16(gif, kWidth);
        put16(gif, kHeight);
        gif.append(char(0));
        gif.append(char(4)); // minimum code size
        const std::vector<uint8_t> data = compress(indices(frame(i)), 4);
        // GIF data travels in blocks of at most 255 bytes, each led by its length: 600 bytes
        // become 255, 255 and 90. The zero byte after the loop ends the picture.
        for (std::size_t offset = 0; offset < data.size(); offset += 255)
        {
            const std::size_t length = std::min<std::size_t>(255, data.size() - offset);
            gif.append(char(length));
            gif.append(reinterpret_cast<const char*>(data.data() + offset), qsizetype(length));
        }
        gif.append(char(0));
    }
    gif.append(char(0x3B));
    QFile file(QString::fromLocal8Bit(argv[1]));
    return file.open(QIODevice::WriteOnly) && file.write(gif) == gif.size() ? 0 : 1;
}
