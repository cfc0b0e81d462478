#include "utils/painters/note_highway_painter.h"

#include "models/classes/drum_notes.h"
#include "models/play_along/session_hit_index.h"
#include "shared_widgets_test_support.h"
#include "utils/context/app_context.h"
#include "utils/images/asset_image_service.h"
#include "utils/painters/note_highway_field.h"
#include "utils/painters/note_highway_gems.h"
#include "utils/painters/note_highway_notices.h"
#include "utils/styles/theme.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

constexpr double kWidth = 500.0;
constexpr double kHeight = 1200.0;
constexpr double kX0 = kWidth / 2 - 177.5;

double laneX(int lane)
{
    return kX0 + NoteHighwayPainter::kLaneWidth * lane + NoteHighwayPainter::kLaneWidth / 2;
}

Midi note(std::int64_t index, double time, std::int64_t drum, std::int64_t velocity = 100)
{
    Midi m;
    m.index = index;
    m.timestamp = time;
    m.note = drum;
    m.velocity = velocity;
    return m;
}

// A finished hit effect on a song note.
NoteHit judgedHit(const Midi& songNote)
{
    NoteHit hit;
    hit.animation = std::make_shared<QVariantAnimation>();
    hit.animation->setStartValue(0.0);
    hit.animation->setEndValue(1.0);
    hit.animation->setDuration(500);
    hit.animation->setCurrentTime(500);
    hit.timingAccuracy = TimingAccuracy::perfect;
    hit.midi = songNote;
    hit.position = DrumNotes::laneOf(songNote.note);
    hit.color = DrumNotes::colorOf(songNote.note);
    return hit;
}

// A song at 120 bpm throughout: two beats a second.
class NoteHighwayPainterTest : public testing::Test
{
protected:
    NoteHighwayPainterInputs inputs()
    {
        NoteHighwayPainterInputs in;
        in.secondsToBeats = [](double t) { return t * 2.0; };
        in.songBpmAt = [](double) { return 120.0; };
        in.songEvents = &events;
        in.hits = &hits;
        in.barStartTimes = &bars;
        in.countInImages = &countIn;
        in.tempoChangeIcon = &icon;
        in.headlineFont = Theme::font(Theme::TextStyle::headlineMedium);
        in.displayFont = Theme::font(Theme::TextStyle::displaySmall);
        in.streakLabel = QStringLiteral("Streak");
        return in;
    }

    static QImage render(NoteHighwayPainterInputs in)
    {
        // The field runs on to a quarter beyond the canvas height.
        QImage image(int(kWidth), int(kHeight * 1.25) + 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        NoteHighwayPainter(std::move(in)).paint(painter, QSizeF(kWidth, kHeight));
        return image;
    }

    static QColor at(const QImage& image, double x, double y) { return image.pixelColor(int(x), int(y)); }

    QList<Midi> events;
    QList<NoteHit> hits;
    QList<double> bars;
    std::optional<QList<QImage>> countIn;
    std::optional<QImage> icon;
};

TEST_F(NoteHighwayPainterTest, GeometryOfA1200HighCanvas)
{
    EXPECT_DOUBLE_EQ(NoteHighwayPainter::beatHeight(kHeight), 250.5);
    EXPECT_DOUBLE_EQ(NoteHighwayPainter::targetRow(kHeight), 300.0);
    // One beat ahead of the shown time.
    EXPECT_DOUBLE_EQ(NoteHighwayPainter::timestampToY(250.5, 10 * 250.5, 300.0, 11.0), 550.5);
    // The far end lies 4.79 beats ahead.
    EXPECT_NEAR((1500.0 - 300.0) / 250.5, 4.79, 0.005);
}

TEST_F(NoteHighwayPainterTest, NoteOneBeatAheadIsDrawnOnItsLaneAt550)
{
    events = {note(0, 10.5, 38)};
    NoteHighwayPainterInputs in = inputs();
    in.displayTime = 10.0;
    in.songPosition = 10.0;
    const QImage image = render(in);
    const QColor gem = at(image, laneX(2), 550.5);
    EXPECT_GT(gem.blue(), gem.red() + 60) << "snare blue at its lane";
    // Nothing of it a gem's height away, nor on the kick's lane.
    const QColor above = at(image, laneX(2), 580);
    EXPECT_LT(std::abs(above.red() - above.blue()), 20);
    const QColor kick = at(image, laneX(3), 550.5);
    EXPECT_LT(std::abs(kick.red() - kick.blue()), 20);
}

TEST_F(NoteHighwayPainterTest, WindowRunsFromOneSecondBackToSixBeatsAhead)
{
    // The shown time may stand away from the clock (gliding after a seek);
    // the window follows the clock.
    const auto coloured = [](const QImage& image, int lane, double y)
    {
        const QColor c = image.pixelColor(int(laneX(lane)), int(y));
        return std::abs(c.red() - c.blue()) > 40 || std::abs(c.green() - c.blue()) > 40;
    };
    NoteHighwayPainterInputs in = inputs();
    in.songPosition = 10.0;
    in.displayTime = 8.5;
    events = {note(0, 8.8, 38), note(1, 9.2, 38)};
    QImage image = render(in);
    EXPECT_FALSE(coloured(image, 2, 300.0 + 0.3 * 501.0)) << "more than a second behind the clock";
    EXPECT_TRUE(coloured(image, 2, 300.0 + 0.7 * 501.0));

    in.songPosition = 5.0;
    in.displayTime = 6.0;
    events = {note(0, 7.8, 36), note(1, 8.2, 36)};
    image = render(in);
    EXPECT_TRUE(coloured(image, 3, 300.0 + 1.8 * 501.0));
    EXPECT_FALSE(coloured(image, 3, 300.0 + 2.2 * 501.0)) << "more than six beats after the clock";

    // During a count-in the notes between the shown time and the clock wait.
    in.songPosition = 9.0;
    in.displayTime = 8.6;
    in.countInBeat = 1;
    events = {note(0, 8.8, 38), note(1, 9.4, 38)};
    image = render(in);
    EXPECT_FALSE(coloured(image, 2, 300.0 + 0.2 * 501.0));
    EXPECT_TRUE(coloured(image, 2, 300.0 + 0.8 * 501.0));
}

TEST_F(NoteHighwayPainterTest, SectionDrawsItsFirstNoteAgainInTheNextPass)
{
    events = {note(0, 2.0, 36)};
    NoteHighwayPainterInputs in = inputs();
    Midi section;
    section.index = 9;
    section.note = 10;
    section.timestamp = 2.0;
    section.duration = 1.0;
    in.selectedSection = section;
    in.displayTime = 1.9;
    in.songPosition = 1.9;
    const QImage image = render(in);
    for (const double time : {2.0, 3.0})
    {
        SCOPED_TRACE(time);
        const QColor gem = at(image, laneX(3), 300.0 + (time - 1.9) * 501.0);
        EXPECT_GT(gem.green(), gem.red() + 60) << "kick green";
    }
}

TEST_F(NoteHighwayPainterTest, BandsFollowTheBeatUnit)
{
    const double scroll = 123.4;
    EXPECT_EQ(NoteHighwayField::beatBands(scroll, 250.5, 8, kHeight).size(), 13);
    EXPECT_EQ(NoteHighwayField::beatBands(scroll, 250.5, 4, kHeight).size(), 9);
    // Bands keep their colour by absolute index while scrolling.
    const auto first = NoteHighwayField::beatBands(0.5, 250.5, 4, kHeight);
    const auto later = NoteHighwayField::beatBands(0.5 + 250.5, 250.5, 4, kHeight);
    EXPECT_NE(first.constLast().odd, later.constLast().odd);
}

TEST_F(NoteHighwayPainterTest, PedalUnderAClosedHiHatIsHiddenAndJoinsNoChord)
{
    // 42 and 44 share lane 1; the kick makes a chord with the closed hi-hat.
    events = {note(0, 10.5, 44), note(1, 10.5, 42), note(2, 10.5, 36)};
    NoteHighwayPainterInputs in = inputs();
    in.displayTime = 10.0;
    in.songPosition = 10.0;
    const QImage image = render(in);
    const QColor gem = at(image, laneX(1), 550.5);
    EXPECT_GT(gem.blue(), gem.red() + 40) << "the closed hi-hat's purple, not the pedal's pink";
    // The chord line runs between the hi-hat and the kick only.
    const QColor between = at(image, laneX(2), 550.5);
    EXPECT_LT(between.alpha() == 255 ? std::min({between.red(), between.green(), between.blue()}) : 0, 230);

    events = {note(0, 10.5, 44), note(2, 10.5, 36)};
    const QImage pedal = render(in);
    const QColor pink = at(pedal, laneX(1), 550.5);
    EXPECT_GT(pink.red(), pink.blue() + 20);
}

TEST_F(NoteHighwayPainterTest, StreakShowsFromSixUnlessATempoNoticeShows)
{
    NoteHighwayPainterInputs in = inputs();
    const QRect textBand(int(kX0), 560, 355, 240);
    const auto band = [&](NoteHighwayPainterInputs i) { return render(std::move(i)).copy(textBand); };
    in.streak = 0;
    const QImage none = band(in);
    in.streak = 5;
    EXPECT_EQ(band(in), none);
    in.streak = 6;
    EXPECT_NE(band(in), none);

    in.tempoChangeBpm = 97.5;
    in.streak = 0;
    const QImage notice = band(in);
    in.streak = 12;
    EXPECT_EQ(band(in), notice);
    EXPECT_NE(notice, none);
}

TEST_F(NoteHighwayPainterTest, NoticeTexts)
{
    EXPECT_EQ(NoteHighwayNotices::tempoChangeText(97.5), "98 BPM");
    EXPECT_EQ(NoteHighwayNotices::guidedTempoText(0.9, "en"), "90%");
}

TEST_F(NoteHighwayPainterTest, SoftNotesAreHalfAsOpaqueAndHardOnesGreyInside)
{
    EXPECT_EQ(NoteHighwayGems::noteAlpha(1400.0, kHeight, 79),
              NoteHighwayGems::noteAlpha(1400.0, kHeight, 80) / 2);
    EXPECT_EQ(NoteHighwayGems::noteAlpha(600.0, kHeight, 100), 255);
    EXPECT_EQ(NoteHighwayGems::noteAlpha(600.0, kHeight, 79), 127);

    const auto stops = [](const Midi& m)
    {
        const QBrush brush =
            NoteHighwayGems::createNotePaint(m, std::nullopt, 255, QSizeF(22, 19), nullptr, std::nullopt);
        return brush.gradient()->stops();
    };
    const auto hard = stops(note(0, 0, 38, 111));
    EXPECT_EQ(hard.first().second.rgba(), 0xFFAAAAAAu);
    EXPECT_EQ(hard.last().second.rgba(), DrumNotes::hardColorOf(38));
    const auto normal = stops(note(0, 0, 38, 110));
    EXPECT_EQ(normal.first().second.rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(normal.last().second.rgba(), DrumNotes::colorOf(38));

    // A soft gem casts no shadow: just beyond it the field is as without it.
    NoteHighwayPainterInputs in = inputs();
    in.displayTime = 10.0;
    in.songPosition = 10.0;
    events = {};
    const QImage empty = render(in);
    events = {note(0, 10.5, 38, 79)};
    const QImage soft = render(in);
    events = {note(0, 10.5, 38, 100)};
    const QImage loud = render(in);
    const QRect beyond(int(laneX(2)) - 4, 565, 8, 1);
    EXPECT_EQ(soft.copy(beyond), empty.copy(beyond));
    EXPECT_NE(loud.copy(beyond), empty.copy(beyond));
}

TEST_F(NoteHighwayPainterTest, JudgedNotesTurnGreyInPerformanceAndTutorialOnly)
{
    events = {note(0, 10.5, 38)};
    hits = {judgedHit(events.first())};
    NoteHighwayPainterInputs in = inputs();
    in.displayTime = 10.0;
    in.songPosition = 10.0;
    struct Case
    {
        PlayAlongMode mode;
        bool grey;
    };
    for (const Case& c : {Case{PlayAlongMode::performance, true}, Case{PlayAlongMode::tutorial, true},
                          Case{PlayAlongMode::practice, false}})
    {
        SCOPED_TRACE(debugName(c.mode).toStdString());
        in.mode = c.mode;
        const QColor gem = at(render(in), laneX(2), 550.5);
        EXPECT_EQ(std::abs(gem.blue() - gem.red()) < 10, c.grey);
    }
}

TEST_F(NoteHighwayPainterTest, TheSessionsHitIndexVisitsTheHitsNearTheWindowAndDrawsTheSame)
{
    // Notes before, in and after the window of the frame at 10 s.
    events = {note(0, 2.0, 38), note(1, 10.5, 38), note(2, 11.0, 36), note(3, 11.0, 42), note(4, 30.0, 38)};
    const auto effect = [](int at)
    {
        auto animation = std::make_shared<QVariantAnimation>();
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setDuration(500);
        animation->setCurrentTime(at);
        return animation;
    };
    NoteHit running = judgedHit(events.at(1));
    running.animation = effect(0);
    running.animation->start(); // no event loop runs: it stays where it is
    running.animation->setCurrentTime(200);
    NoteHit stopped = judgedHit(events.at(2));
    stopped.animation = effect(100); // replaced by a later hit of its lane
    NoteHit waiting = judgedHit(events.at(3));
    waiting.animation = effect(0); // recorded, not started yet
    NoteHit misplayed;
    misplayed.timingAccuracy = TimingAccuracy::misplayed;
    misplayed.animation = effect(0);
    misplayed.animation->start();
    misplayed.position = 6;
    misplayed.color = 0xFFFF9800;
    NoteHit early = judgedHit(events.at(2));
    early.timingAccuracy = TimingAccuracy::early;
    hits = {judgedHit(events.at(0)),
            judgedHit(events.at(4)),
            judgedHit(events.at(3)),
            early,
            judgedHit(events.at(2)),
            running,
            stopped,
            waiting,
            misplayed,
            judgedHit(events.at(1))};
    SessionHitIndex index;
    for (qsizetype i = 0; i < hits.size(); ++i)
    {
        index.add(hits, i);
    }

    // By note time, list order among equal times; only the window's.
    const auto [first, last] = index.matchedBetween(9.0, 12.0);
    QList<qsizetype> matched;
    for (const SessionHitIndex::Entry* entry = first; entry != last; ++entry)
    {
        matched << entry->position;
    }
    EXPECT_EQ(matched, (QList<qsizetype>{5, 9, 2, 3, 4, 6, 7}));
    // Effects that may still run: the two running ones and the one not yet
    // started; the finished and the replaced ones are left out.
    EXPECT_EQ(index.unsettled(hits), (std::vector<qsizetype>{5, 7, 8}));

    NoteHighwayPainterInputs in = inputs();
    in.displayTime = 10.0;
    in.songPosition = 10.0;
    in.mode = PlayAlongMode::performance;
    const QImage everyHit = render(in);
    in.hitIndex = &index;
    EXPECT_EQ(render(in), everyHit);

    // The waiting effect starts later, and is drawn running.
    hits[7].animation->start();
    hits[7].animation->setCurrentTime(100);
    in.hitIndex = nullptr;
    const QImage started = render(in);
    EXPECT_NE(started, everyHit);
    in.hitIndex = &index;
    EXPECT_EQ(render(in), started);
    hits[5].animation->stop();
    EXPECT_EQ(index.unsettled(hits), (std::vector<qsizetype>{7, 8}));
}

TEST_F(NoteHighwayPainterTest, TargetsGlowInWaitMode)
{
    NoteHighwayPainterInputs in = inputs();
    const QColor plain = at(render(in), laneX(4), 301);
    in.showTargetGlow = true;
    const QImage glowing = render(in);
    const QColor rim = at(glowing, laneX(4), 301 + (NoteHighwayPainter::kGemHeight - 3) / 2 + 1.5);
    EXPECT_GT(rim.green(), rim.red() + 30) << "green glow around the target";
    EXPECT_LT(std::abs(plain.red() - plain.green()), 10);
}

TEST_F(NoteHighwayPainterTest, BandsWrittenOnAClearCanvasMatchBlendedOnes)
{
    // At the view's scale the bands' edges fall between pixels.
    events = {note(0, 10.5, 38), note(1, 11.0, 42)};
    bars = {8.0, 10.0, 12.0};
    NoteHighwayPainterInputs in = inputs();
    in.displayTime = 10.13;
    in.songPosition = 10.13;
    const auto clearRender = [](NoteHighwayPainterInputs frame)
    {
        QImage image(int(kWidth * 1.4615), int(kHeight * 1.25 * 1.4615) + 1,
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(1.4615, 1.4615);
        NoteHighwayPainter(std::move(frame)).paint(painter, QSizeF(kWidth, kHeight));
        painter.end();
        return image;
    };
    const QImage blended = clearRender(in);
    in.canvasClear = true;
    const QImage written = clearRender(in);
    int largest = 0;
    for (int y = 0; y < blended.height(); ++y)
    {
        const auto* a = reinterpret_cast<const QRgb*>(blended.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(written.constScanLine(y));
        for (int x = 0; x < blended.width(); ++x)
        {
            largest =
                std::max({largest, std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                          std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
        }
    }
    EXPECT_LE(largest, 1);
}

TEST_F(NoteHighwayPainterTest, AStaleCanvasPaintsAsAClearOne)
{
    // Frames of a view drawn into one canvas after another, at a scale that
    // puts the field's edges between pixels and at a whole one, over what
    // the last frame left or over opaque colour: pixel for pixel what a
    // clear canvas shows, on every row or on the rows shown (two in every
    // three pairs, as a foreshortened view samples them), the others left
    // as they were.
    events = {note(0, 10.5, 38), note(1, 11.0, 42), note(2, 11.25, 36), note(3, 12.0, 46)};
    bars = {8.0, 10.0, 12.0};
    struct Case
    {
        double scale;
        QRgb under; // 0: the previous frame
        bool someRows;
    };
    for (const Case c :
         {Case{1.4615, 0, false}, Case{1.4615, 0xFF00FF00, false}, Case{1.0, 0xFFFF00FF, false},
          Case{0.7, 0, false}, Case{1.4615, 0xFF00FF00, true}, Case{1.0, 0, true}})
    {
        const QSize size(int(kWidth * c.scale), int(kHeight * 1.25 * c.scale) + 1);
        QList<bool> shown(size.height(), true);
        for (int y = 0; c.someRows && y < size.height(); ++y)
        {
            shown[y] = (y / 2) % 3 != 0;
        }
        int staleKept = 0;
        NoteHighwayScratch clearScratch;
        NoteHighwayScratch staleScratch;
        QImage stale(size, QImage::Format_ARGB32_Premultiplied);
        stale.fill(Qt::transparent);
        for (const double time : {10.13, 10.4, 10.77})
        {
            NoteHighwayPainterInputs in = inputs();
            in.displayTime = time;
            in.songPosition = time;
            QImage clear(size, QImage::Format_ARGB32_Premultiplied);
            clear.fill(Qt::transparent);
            {
                QPainter painter(&clear);
                painter.scale(c.scale, c.scale);
                in.canvasClear = true;
                NoteHighwayPainter(in, &clearScratch).paint(painter, QSizeF(kWidth, kHeight));
            }
            if (c.under != 0)
            {
                stale.fill(c.under);
            }
            {
                QPainter painter(&stale);
                painter.scale(c.scale, c.scale);
                in.canvasClear = false;
                in.canvasStale = true;
                in.shownRows = c.someRows ? &shown : nullptr;
                NoteHighwayPainter(in, &staleScratch).paint(painter, QSizeF(kWidth, kHeight));
            }
            const QString trace = QStringLiteral("scale %1 under %2 rows %3 at %4")
                                      .arg(c.scale)
                                      .arg(c.under, 0, 16)
                                      .arg(c.someRows)
                                      .arg(time);
            SCOPED_TRACE(trace.toStdString());
            for (int y = 0; y < size.height(); ++y)
            {
                const bool same =
                    std::equal(reinterpret_cast<const QRgb*>(stale.constScanLine(y)),
                               reinterpret_cast<const QRgb*>(stale.constScanLine(y)) + size.width(),
                               reinterpret_cast<const QRgb*>(clear.constScanLine(y)));
                if (shown[y])
                {
                    ASSERT_TRUE(same) << "row " << y;
                }
                staleKept += same ? 0 : 1;
            }
        }
        // Rows that are not shown are left as they were.
        EXPECT_EQ(staleKept > 0, c.someRows);
    }
}

TEST_F(NoteHighwayPainterTest, KeptBandRowsDrawWhatTheBandsFillsDraw)
{
    // A view's frames one after another: with its scratch the rows inside a
    // band are copied from rows drawn once, without one every band is
    // filled. At scales that put the bands' edges between pixels and on
    // whole ones (at 1, 10 s puts every other edge on a row). The
    // raster engine's coverage of an anti-aliased edge column drifts by a
    // level along a tall fill, at rows that depend on where the fill
    // starts: a band's strips may differ from the kept rows by one level
    // of 255 on a few of those edge pixels, and nowhere by more.
    events = {note(0, 10.5, 38), note(1, 11.0, 42), note(2, 11.25, 36), note(3, 12.0, 46)};
    bars = {8.0, 10.0, 12.0};
    for (const double scale : {1.0, 1.4615, 0.7, 1.7})
    {
        const QSize size(int(kWidth * scale), int(kHeight * 1.25 * scale) + 1);
        NoteHighwayScratch scratch;
        for (const double time : {10.0, 10.4, 10.77})
        {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " at " << time);
            NoteHighwayPainterInputs in = inputs();
            in.displayTime = time;
            in.songPosition = time;
            in.canvasClear = true;
            const auto draw = [&](NoteHighwayScratch* kept)
            {
                QImage image(size, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.scale(scale, scale);
                NoteHighwayPainter(in, kept).paint(painter, QSizeF(kWidth, kHeight));
                painter.end();
                return image;
            };
            const QImage filled = draw(nullptr);
            const QImage copied = draw(&scratch);
            ASSERT_FALSE(scratch.bandRows[0].isNull());
            int largest = 0;
            int differing = 0;
            for (int y = 0; y < filled.height(); ++y)
            {
                const auto* a = reinterpret_cast<const QRgb*>(filled.constScanLine(y));
                const auto* b = reinterpret_cast<const QRgb*>(copied.constScanLine(y));
                for (int x = 0; x < filled.width(); ++x)
                {
                    const int d = std::max(
                        {std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                         std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
                    largest = std::max(largest, d);
                    differing += d > 0 ? 1 : 0;
                }
            }
            EXPECT_LE(largest, 1);
            EXPECT_LE(differing, filled.width() * filled.height() / 2000);
        }
    }
}

TEST_F(NoteHighwayPainterTest, TheFarEndFadesOutOverTheLastQuarterOfTheTail)
{
    // The tail is 192 high: the fade runs over the last 48 units before the
    // far end at 1500, on a clear canvas, between two lane lines.
    NoteHighwayPainterInputs in = inputs();
    in.displayTime = 10.0;
    in.songPosition = 10.0;
    QImage image(int(kWidth), int(kHeight * 1.25) + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        NoteHighwayPainter(std::move(in)).paint(painter, QSizeF(kWidth, kHeight));
    }
    const double x = kX0 + NoteHighwayPainter::kLaneWidth * 3;
    const int beforeFade = qAlpha(image.pixel(int(x), 1440));
    ASSERT_GT(beforeFade, 100);
    int previous = 256;
    for (const int row : {1452, 1464, 1476, 1488, 1499})
    {
        SCOPED_TRACE(row);
        const int alpha = qAlpha(image.pixel(int(x), row));
        EXPECT_LT(alpha, previous);
        previous = alpha;
    }
    EXPECT_GE(qAlpha(image.pixel(int(x), 1452)), beforeFade * 0.85);
    EXPECT_NEAR(qAlpha(image.pixel(int(x), 1476)), beforeFade * 0.5, beforeFade * 0.12);
    EXPECT_LE(previous, 8);
    EXPECT_EQ(qAlpha(image.pixel(int(x), 1501)), 0);
}

// Once the song's gem images are made as it loads, its frames copy them: a
// few seconds of it played on, four drums at three strengths among them,
// make no other image.
TEST_F(NoteHighwayPainterTest, OnceTheSongsGemsArePreparedItsFramesMakeNoImage)
{
    const std::int64_t drums[] = {42, 38, 36, 46};
    const std::int64_t strengths[] = {60, 100, 120};
    for (int i = 0; i < 96; ++i)
    {
        events.append(note(i, 1.0 + i * 0.125, drums[i % 4], strengths[i % 3]));
    }
    AssetImageService& service = *appContext().images;
    for (const double scale : {1.0, 1.46})
    {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        service.removeStartingWith(QByteArrayLiteral("gem:"));
        QImage image(int(kWidth * scale), int(kHeight * 1.25 * scale) + 1,
                     QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.scale(scale, scale);
        const auto frameAt = [&](double time)
        {
            NoteHighwayPainterInputs in = inputs();
            in.displayTime = time;
            in.songPosition = time;
            image.fill(Qt::white);
            NoteHighwayPainter(std::move(in)).paint(painter, QSizeF(kWidth, kHeight));
        };
        // Frames a little off the display's steps, so that the gems take
        // every place within a pixel.
        const auto play = [&]
        {
            for (int frame = 0; frame < 180; ++frame)
            {
                frameAt(1.0 + frame / 60.0 + (frame * 37 % 16) / 4096.0);
            }
        };
        NoteHighwayPainterInputs in = inputs();
        in.displayTime = 1.0;
        const QTransform device = painter.transform();
        const qsizetype made = NoteHighwayPainter(in).prepareGems(device, QSizeF(kWidth, kHeight));
        EXPECT_GT(made, 0);
        EXPECT_LE(made, NoteHighwayPainter::kPreparedGemBytes);
        // The other pictures the frames keep (the field's lines and shadow)
        // are made on a first play; the second, its gems' images made anew
        // as the song loads, adds none.
        play();
        service.removeStartingWith(QByteArrayLiteral("gem:"));
        EXPECT_EQ(NoteHighwayPainter(in).prepareGems(device, QSizeF(kWidth, kHeight)), made);
        const qsizetype kept = service.bytesUsed();
        play();
        EXPECT_EQ(service.bytesUsed(), kept);
    }
}

} // namespace
} // namespace kadenzo::test
