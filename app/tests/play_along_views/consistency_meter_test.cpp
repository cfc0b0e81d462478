// The live dynamic-consistency meter: one flash per hit of its lane, its
// length and colour, the shrink and fade on the injected clock, the played
// notes while paused, and the hi-hat and pedal lines of the sheet music.
#include "views_test_support.h"

#include "models/provider/model_registry.h"
#include "models/state/duration_model.h"
#include "models/state/notes_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "support/manual_clock.h"
#include "support/manual_frame_ticker.h"
#include "support/stick_set.h"
#include "utils/context/app_context.h"
#include "widgets/canvas/inner_shadow.h"
#include "widgets/highway/dynamic_consistency_meter_widget.h"
#include "widgets/sheet_music/sheet_music_widget.h"

#include <QCoreApplication>

#include <map>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

using Meter = DynamicConsistencyMeterWidget;

class ConsistencyMeterTest : public testing::Test
{
protected:
    ConsistencyMeterTest()
        : model(false, nullptr, Chapter{}, Course{}, Difficulty{}, false, PlayAlongMode::practice, nullptr,
                &clock),
          playback(PlayAlongMode::practice, nullptr, nullptr, &clock), duration(PlayAlongMode::practice)
    {
        // Two bars at 120 bpm: snare, hi-hat, pedal and kick.
        model.startSendingMidi();
        int index = 0;
        for (const auto& [time, note] : std::vector<std::pair<double, int>>{
                 {1.0, 38}, {1.5, 42}, {2.0, 44}, {2.5, 36}, {3.0, 38}, {3.5, 42}, {4.0, 44}, {4.5, 46}})
        {
            model.addMidiData(index++, time, 0.1, note, 100);
        }
        model.startSendingTimeSignatures();
        model.addTimeSignature(0.0, 4, 4);
        model.startSendingTempos();
        model.addTempo(0.0, 120.0);
        model.temposSent();
        model.sentAllMidi(std::nullopt);
    }

    std::unique_ptr<Meter> meter(DrumKitItemType piece, std::optional<bool> pedal = std::nullopt,
                                 bool ignoreOutsidePlay = false)
    {
        Meter::Inputs inputs;
        inputs.session = SessionModels{&model, &duration, &playback};
        inputs.notes = &notes;
        inputs.clock = &clock;
        inputs.hiHatPedal = pedal;
        inputs.ignoreOutsidePlay = ignoreOutsidePlay;
        auto widget = std::make_unique<Meter>(piece, false, inputs);
        widget->show();
        return widget;
    }

    // A played note judged against the song while it plays.
    void hit(int note, double position, std::optional<double> velocity = 100.0)
    {
        model.checkIfNoteHit(Note{QStringLiteral("kit"), note, velocity, position}, nullptr, false, false,
                             position + model.latencyDelay(), position, false);
    }

    ManualClock clock;
    NotesModel notes;
    PlayAlongModel model;
    PlaybackModel playback;
    DurationModel duration;
};

TEST_F(ConsistencyMeterTest, LengthFollowsTheVelocityAndColourTheConsistency)
{
    const struct
    {
        int velocity;
        double consistency;
        double length;
        QRgb colour;
    } cases[] = {
        {127, 0.9, 20.0, 0xFF2F8400},
        {64, 0.51, 64.0 / 127.0 * 20.0, 0xFF2F8400},
        {100, 0.5, 100.0 / 127.0 * 20.0, 0xFFD50000},
        {30, 0.0, 30.0 / 127.0 * 20.0, 0xFFD50000},
    };
    auto widget = meter(DrumKitItemType::snare);
    for (const auto& c : cases)
    {
        widget->triggerAnimation(c.velocity, c.consistency);
        EXPECT_NEAR(widget->shownBarLength(), c.length, 1e-9) << c.velocity;
        EXPECT_EQ(widget->shownOpacity(), 1.0);
        EXPECT_EQ(widget->barColor().rgba(), c.colour) << c.consistency;
    }
    EXPECT_NEAR(64.0 / 127.0 * 20.0, 10.08, 0.005);
}

TEST_F(ConsistencyMeterTest, AFlashShrinksFromTwentyAndFadesFromSevenHundredSeventyMilliseconds)
{
    auto widget = meter(DrumKitItemType::snare);
    widget->triggerAnimation(127, 1.0);
    const struct
    {
        int at; // ms after the hit
        double length;
        double opacity;
    } timeline[] = {
        {19, 20.0, 1.0},  {20, 20.0, 1.0},  {395, 10.0, 1.0}, {770, 0.0, 1.0},
        {1145, 0.0, 0.5}, {1520, 0.0, 0.0}, {2000, 0.0, 0.0},
    };
    int now = 0;
    for (const auto& step : timeline)
    {
        clock.advance(step.at - now);
        now = step.at;
        EXPECT_NEAR(widget->shownBarLength(), step.length, 0.05) << step.at;
        EXPECT_NEAR(widget->shownOpacity(), step.opacity, 0.01) << step.at;
    }

    // A new hit halfway through the fade starts over; the old steps are gone.
    widget->triggerAnimation(127, 1.0);
    clock.advance(100);
    widget->triggerAnimation(64, 1.0);
    clock.advance(700);
    EXPECT_NEAR(widget->shownOpacity(), 1.0, 1e-9);
    EXPECT_EQ(widget->barLength(), 0.0);
}

// The shrink and fade are repainted on the frame ticker, which runs only
// while the bar moves; the clock holds no more than the two steps of a flash.
TEST_F(ConsistencyMeterTest, AFlashMovesOnTheFrameTickerWhichRunsOnlyWhileItMoves)
{
    ManualFrameTicker ticker(clock);
    Meter::Inputs inputs;
    inputs.session = SessionModels{&model, &duration, &playback};
    inputs.clock = &clock;
    inputs.ticker = &ticker;
    Meter widget(DrumKitItemType::snare, false, inputs);
    int frames = 0;
    QObject::connect(&ticker, &FrameTicker::frame, &widget, [&frames]() { ++frames; });

    widget.triggerAnimation(127, 1.0);
    EXPECT_FALSE(ticker.isActive()) << "the full bar stands still";
    ticker.advance(30);
    EXPECT_TRUE(ticker.isActive());
    EXPECT_EQ(clock.pendingCount(), 1) << "only the fade is due; frames come from the ticker";
    ticker.advance(1490);
    EXPECT_EQ(widget.shownOpacity(), 0.0);
    // The next frame draws the faded bar, the last.
    ticker.advance(16);
    EXPECT_FALSE(ticker.isActive()) << "the faded bar stands still";
    const int moving = frames;
    EXPECT_NEAR(moving, 1500 / 16, 2);
    ticker.advance(1000);
    EXPECT_EQ(frames, moving);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(ConsistencyMeterTest, AGoneMeterLeavesItsTimersUnfired)
{
    auto widget = meter(DrumKitItemType::snare);
    widget->triggerAnimation(127, 1.0);
    const int pending = clock.pendingCount();
    EXPECT_GE(pending, 2);
    widget.reset();
    clock.advance(2000);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(ConsistencyMeterTest, WhilePlayingEachJudgedHitOfTheLaneFlashesOnce)
{
    playback.startPlaying();
    auto snare = meter(DrumKitItemType::snare);
    auto kick = meter(DrumKitItemType::kick);

    hit(38, 1.0, 127.0);
    EXPECT_NEAR(snare->barLength(), 20.0, 1e-9);
    EXPECT_EQ(kick->shownOpacity(), 0.0);
    const double consistency = model.sessionHits().constLast().dynamicConsistency.value();
    EXPECT_EQ(snare->consistency(), consistency);

    // The session model notifies again for another reason: no new flash.
    clock.advance(30);
    EXPECT_EQ(snare->barLength(), 0.0);
    model.notifyListeners();
    EXPECT_EQ(snare->barLength(), 0.0);

    // A kick hit leaves the snare meter alone.
    hit(36, 2.5, 64.0);
    EXPECT_EQ(snare->barLength(), 0.0);
    EXPECT_NEAR(kick->barLength(), 64.0 / 127.0 * 20.0, 1e-9);

    // A missed note has no velocity: no flash.
    model.addMissedNote(model.songEvents().at(4), nullptr, 3.2);
    EXPECT_EQ(snare->barLength(), 0.0);
}

TEST_F(ConsistencyMeterTest, TheHiHatPedalSelectorSplitsTheHiHatLane)
{
    const struct
    {
        std::optional<bool> pedal;
        int note;
        bool flashes;
    } cases[] = {
        {std::nullopt, 42, true},  {std::nullopt, 44, true}, {std::nullopt, 46, true},
        {std::nullopt, 146, true}, {true, 44, true},         {true, 42, false},
        {true, 46, false},         {false, 44, false},       {false, 42, true},
        {false, 46, true},         {false, 146, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "pedal " << (c.pedal ? int(*c.pedal) : -1) << ", note " << c.note);
        // Paused: the played note.
        playback.pausePressed();
        auto widget = meter(DrumKitItemType::hiHat, c.pedal);
        notes.handleNoteOn(QStringLiteral("kit"), 0, c.note, 127.0, 0.0);
        EXPECT_EQ(widget->barLength() > 0.0, c.flashes);
        widget.reset();

        // Playing: the judged hit of a song note.
        const std::map<int, double> inSong{{42, 1.5}, {44, 2.0}, {46, 4.5}};
        if (inSong.count(c.note) > 0)
        {
            model.resetScore();
            playback.startPlaying();
            widget = meter(DrumKitItemType::hiHat, c.pedal);
            hit(c.note, inSong.at(c.note), 127.0);
            ASSERT_FALSE(model.sessionHits().isEmpty());
            EXPECT_EQ(widget->barLength() > 0.0, c.flashes);
        }
    }
}

TEST_F(ConsistencyMeterTest, WhilePausedThePlayedNotesFlashUnlessIgnored)
{
    playback.pausePressed();
    auto snare = meter(DrumKitItemType::snare);
    auto ignoring = meter(DrumKitItemType::snare, std::nullopt, true);

    // An on-screen pad has no velocity: the bar stands for 90.
    notes.playNoteManually(0, 38);
    EXPECT_NEAR(snare->barLength(), 90.0 / 127.0 * 20.0, 1e-9);
    EXPECT_EQ(snare->consistency(), 1.0);
    EXPECT_EQ(ignoring->barLength(), 0.0);

    // The same note notified again (the session model changed) is no new flash.
    clock.advance(30);
    model.notifyListeners();
    EXPECT_EQ(snare->barLength(), 0.0);

    notes.handleNoteOn(QStringLiteral("kit"), 0, 38, 127.0, 0.0);
    EXPECT_NEAR(snare->barLength(), 20.0, 1e-9);
    EXPECT_EQ(ignoring->barLength(), 0.0);

    // Counting in counts as not playing.
    playback.playPressed(&model, 0.0);
    clock.advance(30);
    notes.handleNoteOn(QStringLiteral("kit"), 0, 37, 50.0, 0.0);
    EXPECT_NEAR(snare->barLength(), 50.0 / 127.0 * 20.0, 1e-9);
}

TEST_F(ConsistencyMeterTest, WhatWasPlayedBeforeTheMeterCameIsNoFlash)
{
    // A note from free play before the session, and a hit judged before a
    // device connected: the first notification of the new meter shows neither.
    notes.handleNoteOn(QStringLiteral("kit"), 0, 38, 127.0, 0.0);
    hit(38, 1.0, 127.0);
    for (const bool playing : {false, true})
    {
        if (playing)
        {
            playback.startPlaying();
        }
        else
        {
            playback.pausePressed();
        }
        auto widget = meter(DrumKitItemType::snare);
        model.notifyListeners();
        EXPECT_EQ(widget->barLength(), 0.0) << playing;
    }
}

TEST_F(ConsistencyMeterTest, APictureOfAFlash)
{
    Meter::Inputs inputs;
    inputs.clock = &clock;
    QWidget strip;
    strip.resize(200, 100);
    const struct
    {
        bool vertical;
        int velocity;
        double consistency;
        QRect geometry;
    } meters[] = {
        {false, 127, 0.9, {20, 20, 80, 8}},
        {false, 64, 0.3, {20, 50, 80, 8}},
        {true, 100, 0.8, {130, 10, 8, 80}},
        {true, 40, 0.2, {160, 10, 8, 80}},
    };
    for (const auto& m : meters)
    {
        auto* widget = new Meter(DrumKitItemType::snare, m.vertical, inputs, &strip);
        widget->setGeometry(m.geometry);
        widget->triggerAnimation(m.velocity, m.consistency);
    }
    strip.show();
    const QImage image = grabOn(strip, Qt::white);
    saveScreenshot(image, QStringLiteral("consistency_meters"));
    // The full green bar and the half red one, seen from their middles.
    EXPECT_EQ(QColor(image.pixel(2 * 60, 2 * 24)).green() > 100, true);
    EXPECT_GT(QColor(image.pixel(2 * 40, 2 * 54)).red(), 150);
    EXPECT_GT(QColor(image.pixel(2 * 80, 2 * 54)).red(), 200); // the track, light
}

TEST_F(ConsistencyMeterTest, TheInnerShadowsAreMadeOncePerSizeNotPerFrame)
{
    auto shown = meter(DrumKitItemType::snare);
    shown->resize(80, 8);
    shown->triggerAnimation(127, 0.9);
    QImage frame(shown->size(), QImage::Format_ARGB32_Premultiplied);
    const int before = InnerShadow::layerCount();
    // A flash shrinking and fading: a new bar every frame.
    for (int step = 0; step < 60; ++step)
    {
        clock.advance(std::chrono::milliseconds(16));
        shown->render(&frame);
    }
    EXPECT_EQ(InnerShadow::layerCount() - before, 2);
    shown->resize(120, 12);
    shown->triggerAnimation(100, 0.2);
    shown->render(&frame);
    shown->render(&frame);
    EXPECT_EQ(InnerShadow::layerCount() - before, 4);
}

// The sheet music's meters: one per drum line, the pedal's line apart from
// the hi-hat's, and none of them taking notes while the page is dragged.
class SheetMusicMetersTest : public ConsistencyMeterTest
{
protected:
    // The sheet finds the sensors where the app keeps them: in the
    // registry its context names, not in some registry of the process.
    SheetMusicMetersTest() : previousModels(appContext().models)
    {
        appContext().models = &registry;
        registry.provide<SensorsModel>([] { return std::make_unique<SensorsModel>(); });
        registry.setRootUiExists(true);
        connectOneStickSet(*registry.get<SensorsModel>());
        model.createBarTimestamps(6.0);
        model.calculateSheetMusic();
    }
    ~SheetMusicMetersTest() override
    {
        registry.get<SensorsModel>()->cleared(nullptr);
        registry.setRootUiExists(false);
        appContext().models = previousModels;
    }

    ModelRegistry registry;
    ModelRegistry* previousModels;

    Meter* line(SheetMusicWidget& sheet, int note)
    {
        return sheet.findChild<Meter*>(QStringLiteral("meter%1").arg(note));
    }
};

TEST_F(SheetMusicMetersTest, APedalFlashesOnlyThePedalLineAndAClosedHiHatOnlyTheHiHatLine)
{
    ASSERT_TRUE(registry.get<SensorsModel>()->volantixSensors().has_value());
    playback.pausePressed();
    SheetMusicWidget sheet(SessionModels{&model, &duration, &playback}, nullptr, &clock, &notes);
    sheet.resize(1288, 700);
    sheet.show();
    sheet.setFrame(0.0, std::nullopt, false);
    ASSERT_EQ(sheet.meters().size(), 11u);
    ASSERT_NE(line(sheet, 42), nullptr);
    ASSERT_NE(line(sheet, 44), nullptr);
    EXPECT_EQ(line(sheet, 44)->hiHatPedal(), std::optional<bool>(true));
    EXPECT_EQ(line(sheet, 42)->hiHatPedal(), std::optional<bool>(false));

    notes.handleNoteOn(QStringLiteral("kit"), 0, 44, 127.0, 0.0);
    EXPECT_GT(line(sheet, 44)->barLength(), 0.0);
    EXPECT_EQ(line(sheet, 42)->barLength(), 0.0);
    clock.advance(30);

    notes.handleNoteOn(QStringLiteral("kit"), 0, 42, 127.0, 0.0);
    EXPECT_GT(line(sheet, 42)->barLength(), 0.0);
    EXPECT_EQ(line(sheet, 44)->barLength(), 0.0);
    clock.advance(30);

    // While playing, the judged pedal hit too.
    playback.startPlaying();
    sheet.setFrame(2.0, std::nullopt, true);
    hit(44, 2.0, 127.0);
    EXPECT_GT(line(sheet, 44)->barLength(), 0.0);
    EXPECT_EQ(line(sheet, 42)->barLength(), 0.0);
}

TEST_F(SheetMusicMetersTest, NotesPlayedWhileThePageIsDraggedAreIgnored)
{
    model.createBarTimestamps(16.0);
    playback.pausePressed();
    SheetMusicWidget sheet(SessionModels{&model, &duration, &playback}, nullptr, &clock, &notes);
    sheet.resize(700, 700);
    sheet.show();
    sheet.setFrame(0.0, std::nullopt, false);
    ASSERT_FALSE(sheet.meters().empty());

    sheet.dragStart(400.0);
    sheet.dragUpdate(300.0);
    ASSERT_NE(sheet.dragOffsetPixels(), 0);
    notes.handleNoteOn(QStringLiteral("kit"), 0, 38, 127.0, 0.0);
    EXPECT_EQ(line(sheet, 38)->barLength(), 0.0);

    // Back at the song's own row, notes flash again.
    sheet.dragUpdate(400.0);
    sheet.dragEnd();
    ASSERT_EQ(sheet.dragOffsetPixels(), 0);
    notes.handleNoteOn(QStringLiteral("kit"), 0, 38, 127.0, 0.0);
    EXPECT_GT(line(sheet, 38)->barLength(), 0.0);
}

} // namespace
} // namespace kadenzo::test
