// The slider, scrubber and sample track and thumb drawings: their track
// rectangles, what they paint where, and the section letters.
#include "track_image_probe.h"

#include "utils/images/sample_track_image.h"
#include "utils/images/scrubber_thumb_image.h"
#include "utils/images/scrubber_track_image.h"
#include "utils/images/thumb_image.h"
#include "utils/images/track_image.h"
#include "utils/styles/theme.h"

#include <gtest/gtest.h>

#include <memory>

namespace kadenzo::test
{
namespace
{

// Verse, chorus, verse, chorus, bridge: 10 s each.
QList<Midi> songSections()
{
    return {marker(1, 0, 10, 4), marker(2, 10, 10, 10), marker(3, 20, 10, 4), marker(4, 30, 10, 10),
            marker(5, 40, 10, 16)};
}

// A 628 x 16 box: the track runs from 14 to 614, 120 per section.
const QSize kBox(628, 16);
// The first value is the track's height, the second the overlay's width. Half the overlay, 14,
// stays free at both ends, which gives kTrackLeft; 628 - 28 = 600 remain for the track, and 600 /
// 5 = 120 for a section.
const SliderTrackTheme kScrubberTheme{16.0, 28.0};
constexpr double kTrackLeft = 14.0;
constexpr double kSegment = 120.0;

struct RectCase
{
    const char* name;
    // A factory instead of a finished shape: the parameters given to testing::Values have to be
    // copyable, which a std::function is and a unique_ptr is not. The test calls it to get a new
    // shape for its row.
    std::function<std::unique_ptr<SliderTrackShape>()> shape;
    SliderTrackTheme theme;
    QRectF rect;
};

class TrackRects : public testing::TestWithParam<RectCase>
{
};

TEST_P(TrackRects, InsetByHalfTheOverlayOrAcrossTheBox)
{
    const RectCase& row = GetParam();
    // The box is 200 x 28 at (5, 7). For the slider, height 8 and overlay 28 give left 5 + 14 =
    // 19, width 200 - 28 = 172 and top 7 + (28 - 8) / 2 = 17. With height 16 the top becomes 7 + 6
    // = 13. Without an inset the rectangle keeps left 5 and width 200.
    EXPECT_EQ(row.shape()->preferredRect(QSizeF(200, 28), row.theme, QPointF(5, 7)), row.rect) << row.name;
}

// Fixes the font and the text colour, so a test names just what it varies. Leaving out the summary
// gives the track of a running session; passing one gives the track of a result, coloured by
// passes.
ScrubberTrackImage scrubberTrack(QList<Midi> sections, PlayAlongMode mode,
                                 std::optional<NoteHighwaySummary> summary = std::nullopt, bool jazz = false)
{
    return ScrubberTrackImage(std::move(sections), Theme::font(Theme::TextStyle::labelLarge), Theme::darkText,
                              mode, std::move(summary), jazz);
}

// The missing theme values decide several of these rows. The slider needs both height and overlay
// and gives an empty rectangle when either is absent; the sample track does without an overlay and
// is empty when it has no height.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TrackRects,
    testing::Values(
        RectCase{
            "slider", [] { return std::make_unique<TrackImage>(Qt::blue); }, {8.0, 28.0}, {19, 17, 172, 8}},
        RectCase{"slider without overlay",
                 [] { return std::make_unique<TrackImage>(Qt::blue); },
                 {8.0, std::nullopt},
                 {}},
        RectCase{
            "slider without height", [] { return std::make_unique<TrackImage>(Qt::blue); }, {{}, 28.0}, {}},
        RectCase{"scrubber",
                 []
                 { return std::make_unique<ScrubberTrackImage>(scrubberTrack({}, PlayAlongMode::practice)); },
                 {16.0, 28.0},
                 {19, 13, 172, 16}},
        RectCase{"scrubber of a result",
                 []
                 {
                     // An empty summary is enough here: the theme has no overlay, yet the
                     // rectangle spans the whole box instead of being empty as the slider's is.
                     return std::make_unique<ScrubberTrackImage>(
                         scrubberTrack({}, PlayAlongMode::performance, NoteHighwaySummary{}));
                 },
                 {16.0, std::nullopt},
                 {5, 13, 200, 16}},
        RectCase{"sample",
                 [] { return std::make_unique<SampleTrackImage>(); },
                 {8.0, std::nullopt},
                 {5, 17, 200, 8}},
        RectCase{"sample without height", [] { return std::make_unique<SampleTrackImage>(); }, {}, {}}));

// The tone at the middle row of the track.
Tone toneAt(const QImage& image, double x)
{
    // The cast drops the fraction, and the row comes from kBox, 16 / 2 = 8, so this suits pictures
    // of that size. x counts from the picture's left edge, not from the track's.
    return toneOf(image.pixel(int(x), kBox.height() / 2));
}

struct SectionTrackCase
{
    const char* name;
    PlayAlongMode mode;
    bool loopSelected; // the session shows no sections then
    double thumb;      // 0 to 1 along the track
    // Probes: x along the track and the tone there.
    std::vector<std::pair<double, Tone>> probes;
};

class ScrubberTrack : public testing::TestWithParam<SectionTrackCase>
{
};

TEST_P(ScrubberTrack, PaintsPlayedAndUnplayedParts)
{
    const SectionTrackCase& row = GetParam();
    const ScrubberTrackImage track =
        scrubberTrack(row.loopSelected ? QList<Midi>() : songSections(), row.mode);
    // A thumb of 0.45 gives 14 + 0.45 * 600 = 284 in the picture, which is 270 along the track.
    const double x = kTrackLeft + row.thumb * 600;
    // Capturing by reference works because picture runs the lambda before it returns. The empty
    // argument is the offset: the box starts at the picture's corner.
    const QImage image = picture(kBox, [&](QPainter& painter)
                                 { track.paint(painter, {}, kBox, kScrubberTheme, QPointF(x, 8)); });
    for (const auto& [probe, tone] : row.probes)
    {
        EXPECT_STREQ(nameOf(toneAt(image, kTrackLeft + probe)), nameOf(tone)) << row.name << " at " << probe;
    }
}

// The probes keep at least 40 pixels away from the section centres at 60, 180, 300, 420 and 540,
// where a letter could be hit instead of the track. Unplayed sections alternate in shade: the
// third is dark at 340, the fourth light at 380, the fifth dark again at 500. In the plain modes
// one light groove follows the thumb, whatever sections were passed in.
INSTANTIATE_TEST_SUITE_P(
    Modes, ScrubberTrack,
    testing::Values(
        // Thumb at 270 of 600: inside the third section (240 to 360), before its centre.
        SectionTrackCase{"practice without a loop: lettered sections, the played ones green",
                         PlayAlongMode::practice,
                         false,
                         0.45,
                         {{20, Tone::green},
                          {140, Tone::green},
                          {250, Tone::green},
                          {340, Tone::darkGrey},
                          {380, Tone::lightGrey},
                          {500, Tone::darkGrey}}},
        SectionTrackCase{
            "practice with a loop: plain, green played part",
            PlayAlongMode::practice,
            true,
            0.45,
            {{20, Tone::green}, {250, Tone::green}, {300, Tone::lightGrey}, {500, Tone::lightGrey}}},
        SectionTrackCase{"performance: plain, blue played part",
                         PlayAlongMode::performance,
                         false,
                         0.45,
                         {{20, Tone::blue}, {260, Tone::blue}, {300, Tone::lightGrey}}},
        SectionTrackCase{"tutorial: plain, blue played part",
                         PlayAlongMode::tutorial,
                         false,
                         0.2,
                         {{100, Tone::blue}, {140, Tone::lightGrey}}}));

// Dark grey (letter) and white pixels around a point of the track.
std::pair<int, int> darkAndWhiteAround(const QImage& image, double cx)
{
    int dark = 0;
    int white = 0;
    // The window is 17 columns by 14 rows around the centre of a section; the first and last rows
    // are left out, so the track's upper and lower edges do not count.
    for (int y = 1; y < kBox.height() - 1; ++y)
    {
        for (int x = int(cx) - 8; x <= int(cx) + 8; ++x)
        {
            const QRgb pixel = image.pixel(x, y);
            const Tone tone = toneOf(pixel);
            // The dark grey tone reaches up to 0xDC and so takes in the darker unplayed sections
            // too. The limit of 0x90 leaves the letter's own dark pixels; testing red is enough,
            // since a grey's neighbouring channels differ by less than 10.
            if (tone == Tone::darkGrey && qRed(pixel) < 0x90)
            {
                ++dark; // the dark letter
            }
            else if (tone == Tone::lightGrey && qRed(pixel) > 0xF0 && qGreen(pixel) > 0xF0 &&
                     qBlue(pixel) > 0xF0)
            {
                ++white;
            }
        }
    }
    return {dark, white};
}

TEST(ScrubberTrackLetters, ALetterTurnsWhiteOnceTheThumbPassesItsSectionsCentre)
{
    const ScrubberTrackImage track = scrubberTrack(songSections(), PlayAlongMode::practice);
    const double centre = kTrackLeft + 2.5 * kSegment; // the third section's
    const auto drawn = [&](double thumb)
    {
        return picture(kBox, [&](QPainter& painter)
                       { track.paint(painter, {}, kBox, kScrubberTheme, QPointF(thumb, 8)); });
    };
    // The centre is at 14 + 300 = 314 and the thumb is drawn at 304 and then at 324. The window
    // counted runs from 306 to 322, so it lies wholly in the unplayed part first and wholly in the
    // played part afterwards.
    const auto [darkBefore, whiteBefore] = darkAndWhiteAround(drawn(centre - 10), centre);
    EXPECT_GT(darkBefore, 0);
    const auto [darkAfter, whiteAfter] = darkAndWhiteAround(drawn(centre + 10), centre);
    EXPECT_EQ(darkAfter, 0);
    // Compared with the earlier count and not with a fixed number, because how many pixels a
    // letter covers depends on the font.
    EXPECT_GT(whiteAfter, whiteBefore);
}

struct LetterCase
{
    bool jazz;
    std::vector<std::int64_t> notes;
    QStringList letters;
};

class SectionLetters : public testing::TestWithParam<LetterCase>
{
};

TEST_P(SectionLetters, FollowTheLetteringRule)
{
    QList<Midi> sections;
    for (std::size_t i = 0; i < GetParam().notes.size(); ++i)
    {
        // The markers differ in index and follow each other without gaps: the third, for example,
        // starts at 20 and lasts 10.
        sections.append(marker(std::int64_t(i), 10.0 * double(i), 10, GetParam().notes[i]));
    }
    EXPECT_EQ(scrubberTrack(sections, PlayAlongMode::practice, std::nullopt, GetParam().jazz).letters(),
              GetParam().letters);
}

// Without jazz, letters are given out in order of first appearance and a returning note keeps its
// letter: 7, 7, 1 become A, A, B. With jazz the note itself decides, not its place: 4 comes first
// and is still C, 10 is A, 16 is B, and 7 shows a dash.
INSTANTIATE_TEST_SUITE_P(Rules, SectionLetters,
                         testing::Values(LetterCase{false, {4, 10, 4, 10, 16}, {"A", "B", "A", "B", "C"}},
                                         LetterCase{true, {4, 10, 4, 10, 16}, {"C", "A", "C", "A", "B"}},
                                         LetterCase{true, {1, 7, 22}, {"I", "-", "O"}},
                                         LetterCase{false, {7, 7, 1}, {"A", "A", "B"}}));

TEST(ScrubberTrackSummary, PassColoursFollowEachSectionsOwnMarker)
{
    // The result also scores a groove and a fill, listed between the
    // sections: counting scores by position would shift the colours.
    const QList<Midi> sections = songSections();
    NoteHighwaySummary summary;
    summary.sections = sections;
    // Read by position, the first five pass flags would be false, true, true, false, true, which
    // swaps the colours of the first two segments. The expected gold, pink, gold, pink, gold comes
    // out when each section finds its own entry.
    summary.sectionScores = {
        {marker(20, 0, 4, 5), false, false}, {sections[0], false, true}, {marker(21, 12, 2, 12), false, true},
        {sections[1], false, false},         {sections[2], false, true}, {sections[3], false, false},
        {sections[4], false, true}};
    const ScrubberTrackImage track = scrubberTrack(sections, PlayAlongMode::performance, summary);
    // Without an overlay the track fills the box, so segment j starts at j * 120 and not 14
    // further right. The thumb is placed at 0 below, so nothing counts as played and the colours
    // come from the passes.
    const SliderTrackTheme theme{16.0, std::nullopt};
    const QSize box(600, 16);
    const QImage image =
        picture(box, [&](QPainter& painter) { track.paint(painter, {}, box, theme, QPointF(0, 8)); });
    const Tone expected[] = {Tone::gold, Tone::pink, Tone::gold, Tone::pink, Tone::gold};
    for (int j = 0; j < 5; ++j)
    {
        EXPECT_STREQ(nameOf(toneOf(image.pixel(j * 120 + 20, 8))), nameOf(expected[j])) << j;
        // White letters on every segment, thumb or not.
        EXPECT_EQ(darkAndWhiteAround(image, j * 120 + 60).first, 0) << j;
    }
    // A white line of 2 after every segment but the last.
    EXPECT_EQ(image.pixel(120, 8), qRgb(255, 255, 255));
    // 598 and 599 are where a line of 2 would fall if the last segment had one too.
    EXPECT_NE(image.pixel(598, 8), qRgb(255, 255, 255));
}

TEST(ScrubberTrackShape, ALoneSectionIsRoundAtBothEnds)
{
    const ScrubberTrackImage track = scrubberTrack({marker(1, 0, 30, 4)}, PlayAlongMode::practice);
    const QImage image = picture(kBox, [&](QPainter& painter)
                                 { track.paint(painter, {}, kBox, kScrubberTheme, QPointF(300, 8)); });
    // The track is as high as the box, so row 0 is its top edge. x 14 is its first column and 613,
    // or 14 + 600 - 1, its last; both corner pixels stay white where the rounding cuts them off.
    EXPECT_EQ(image.pixel(int(kTrackLeft), 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(613, 0), qRgb(255, 255, 255));
    // These positions count from the picture's edge. The thumb is at 300, so 100 is played and 500
    // is not, and both are far from the letter at 314.
    EXPECT_STREQ(nameOf(toneAt(image, 100)), nameOf(Tone::green));
    EXPECT_STREQ(nameOf(toneAt(image, 500)), nameOf(Tone::darkGrey));
}

TEST(SliderTrack, ActiveColourUpToTheThumbOverALightGroove)
{
    const TrackImage track(QColor(0x00, 0x7F, 0xD5));
    // The track runs from 14 to 214, with the thumb at 114 in its middle. The groove takes rows 10
    // to 17 of the 28, so row 4 must still be the white the picture began with.
    const QSize box(228, 28);
    const QImage image = picture(box,
                                 [&](QPainter& painter) {
                                     track.paint(painter, {}, box, {8.0, 28.0}, QPointF(114, 14));
                                 });
    EXPECT_STREQ(nameOf(toneOf(image.pixel(60, 14))), nameOf(Tone::blue));
    EXPECT_STREQ(nameOf(toneOf(image.pixel(170, 14))), nameOf(Tone::lightGrey));
    EXPECT_EQ(image.pixel(170, 4), qRgb(255, 255, 255)); // outside the 8-high groove
}

TEST(SampleTrack, DarkerUpToThePlayingPosition)
{
    const SampleTrackImage track;
    const QSize box(200, 8);
    const QImage image = picture(box,
                                 [&](QPainter& painter) {
                                     track.paint(painter, {}, box, {8.0, {}}, QPointF(50, 4));
                                 });
    EXPECT_STREQ(nameOf(toneOf(image.pixel(30, 5))), nameOf(Tone::darkGrey));
    EXPECT_STREQ(nameOf(toneOf(image.pixel(150, 5))), nameOf(Tone::lightGrey));
    // The tones alone would accept two greys just either side of the limit at 0xDC; this states
    // the order of the two directly.
    EXPECT_LT(qGray(image.pixel(30, 5)), qGray(image.pixel(150, 5)));
}

// A thumb image of `width` pixels: red on the left, blue on the right.
QImage halfAndHalf(int width)
{
    QImage image(width, width, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    QPainter painter(&image);
    // The width should be even: with 57 the blue would cover columns 28 to 55 and leave the last
    // one red.
    painter.fillRect(QRect(width / 2, 0, width / 2, width), Qt::blue);
    return image;
}

// The bounds of the painted (not white) pixels.
QRect paintedBounds(const QImage& image)
{
    // Starts as a null rectangle, and uniting that with a pixel gives the pixel's own square. The
    // result therefore stays null when nothing was painted, which the tests without an image
    // check.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
            {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

TEST(SliderThumb, AskesForTwiceItsImageButDraws28Square)
{
    const ThumbImage thumb(halfAndHalf(56), false);
    // The size asked for follows the image, 56 * 2 = 112, while the drawing does not: it stays 28
    // wide around the given centre, from 50 - 14 = 36 to 63. Halved from 56, its red part ends at
    // 49 and the blue begins at 50.
    EXPECT_EQ(thumb.preferredSize(), QSizeF(112, 112));
    const QImage image =
        picture(QSize(100, 100), [&](QPainter& painter) { thumb.paint(painter, QPointF(50, 50)); });
    EXPECT_EQ(paintedBounds(image), QRect(36, 36, 28, 28));
    EXPECT_EQ(image.pixel(40, 50), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(60, 50), qRgb(0, 0, 255));
}

TEST(SliderThumb, TurnsAQuarterWhenAskedAndDrawsNothingWithoutAnImage)
{
    const ThumbImage turned(halfAndHalf(56), true);
    const QImage image =
        picture(QSize(100, 100), [&](QPainter& painter) { turned.paint(painter, QPointF(50, 50)); });
    // The image's left half is on top once turned clockwise.
    EXPECT_EQ(image.pixel(50, 40), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(50, 60), qRgb(0, 0, 255));

    // With no image there is no size to double, so the thumb asks for nothing, and a paint call
    // leaves the picture white even though the turn is set.
    const ThumbImage none(std::nullopt, true);
    EXPECT_EQ(none.preferredSize(), QSizeF(0, 0));
    EXPECT_TRUE(paintedBounds(picture(QSize(40, 40),
                                      [&](QPainter& painter) {
                                          none.paint(painter, {20, 20});
                                      }))
                    .isNull());
}

TEST(ScrubberThumb, Draws28SquareOnTheCentre)
{
    // An image of 84 pixels is scaled down to a third. Around the centre at 30 the square begins
    // at 30 - 14 = 16, and the picture is wider than it is high, so a centre taken from the
    // picture's size would show up.
    const ScrubberThumbImage thumb(halfAndHalf(84));
    const QImage image =
        picture(QSize(100, 60), [&](QPainter& painter) { thumb.paint(painter, QPointF(30, 30)); });
    EXPECT_EQ(paintedBounds(image), QRect(16, 16, 28, 28));
    const ScrubberThumbImage none(std::nullopt);
    EXPECT_TRUE(paintedBounds(picture(QSize(40, 40),
                                      [&](QPainter& painter) {
                                          none.paint(painter, {20, 20});
                                      }))
                    .isNull());
}

} // namespace
} // namespace kadenzo::test
