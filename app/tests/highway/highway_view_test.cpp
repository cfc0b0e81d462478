/*
 * Drives the play-along view and its side panes through a fixture with a manual clock and frame
 * ticker, then checks pixels, repaint regions, child widgets and native calls. A test first calls
 * load, which builds the song models and reports position 0. Then create or show hands the view
 * bare pointers to those models, so load must not run again while a view or pane is alive. Tests
 * that need time to pass advance the ticker or the clock, and onScreen turns a lane and a song
 * time into the pixel to look at.
 */
#include "screens/play_along/play_along_widget.h"

#include "models/provider/interop_model_binding.h"
#include "play_along_fixture.h"
#include "shared_widgets_test_support.h"
#include "support/manual_frame_ticker.h"
#include "utils/context/app_context.h"

#include "models/play_along/play_along_driver.h"
#include "models/state/course_model.h"
#include "models/state/duration_model.h"
#include "models/state/guided_practice_model.h"
#include "models/state/notes_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "support/stick_set.h"
#include "utils/painters/highway_transform.h"
#include "utils/painters/note_highway_painter.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/highway/congrats_overlay.h"
#include "widgets/highway/dynamic_consistency_meter_widget.h"
#include "widgets/highway/highway_left_cover_art.h"
#include "widgets/highway/highway_left_widget.h"
#include "widgets/highway/highway_sidebar_widget.h"
#include "widgets/highway/highway_tutorial_bubble.h"
#include "widgets/highway/note_highway_drum_icons.h"
#include "widgets/highway/note_highway_widget.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"
#include "widgets/play_along/pause_button.h"
#include "widgets/sheet_music/sheet_music_widget.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// The regions of the paint events a widget receives.
class PaintSpy : public QObject
{
public:
    // The spy sees only events sent from here on. Paints still pending from an earlier show would
    // be counted too, so a test flushes them before making one.
    explicit PaintSpy(QWidget* widget) { widget->installEventFilter(this); }

    // The union over the paint events since the spy was made, in the widget's own coordinates.
    QRegion painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
        {
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        // The base filter returns false, so the widget still gets the event and paints as usual.
        return QObject::eventFilter(watched, event);
    }
};

// A loaded session shown by its view, on a manual clock and frame ticker.
class HighwayViewTest : public PlayAlongFixture
{
protected:
    // The view holds bare pointers to the models and services below, so it is destroyed before
    // them.
    ~HighwayViewTest() override { view.reset(); }

    // The parameter hides the NotesModel member of the same name: inside load, notes means the
    // song's notes. Each call replaces the models, which leaves pointers taken from an earlier
    // session() dangling.
    void load(PlayAlongMode mode, const std::vector<SongNote>& notes, Difficulty difficulty = {})
    {
        KadenzoInterop& bridge = startReady();
        Chapter chapter;
        chapter.id = 7;
        chapter.level = 3;
        chapter.songTitle = QStringLiteral("Back Beat Boogie");
        chapter.artist = QStringLiteral("The Rim Shots");
        chapter.bpms = QStringLiteral("120");
        chapter.timeSignatures = QStringLiteral("4/4");
        model = std::make_unique<PlayAlongModel>(false, nullptr, chapter, Course{}, difficulty, false, mode,
                                                 &bridge.sender(), &clock);
        setSongModels(bridge, model.get(), nullptr, nullptr);
        // One 4/4 signature and one tempo of 120 from time 0 make each beat 0.5 s, which the times
        // in the tests below rely on.
        postSong(notes, {{0.0, 4, 4}}, {{0.0, 120.0}});
        duration = std::make_unique<DurationModel>(mode, &bridge.sender(), &clock);
        playback = std::make_unique<PlaybackModel>(mode, &preferences, &bridge.sender(), &clock);
        volume = std::make_unique<VolumeModel>(preferences, bridge.sender(), clock);
        duration->timeUpdated({0.0, 30.0, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    // Bare pointers into the fixture, valid until the next load; before the first load they are
    // null.
    SessionModels session() { return {model.get(), duration.get(), playback.get()}; }

    void show(QSize size = QSize(1100, 760))
    {
        create();
        showAt(*view, size);
    }

    // The view, not yet shown.
    void create()
    {
        PlayAlongWidget::Services services;
        services.notes = &notes;
        services.sensors = &sensors;
        services.volume = volume.get();
        services.course = &course;
        services.user = &user;
        services.preferences = &preferences;
        services.sender = &interop->sender();
        services.clock = &clock;
        auto manual = std::make_unique<ManualFrameTicker>(clock);
        // Ownership moves on with the services, so this pointer is only borrowed. It dangles once
        // the view is reset, until create sets it again.
        ticker = manual.get();
        services.ticker = std::move(manual);
        view = std::make_unique<PlayAlongWidget>(session(), false, std::move(services));
    }

    // The view position of a song time on a lane at the shown time.
    QPointF onScreen(int lane, double songTime) const
    {
        // Stage and aspect are worked out from the view's current size, so the result holds only
        // until the view is resized.
        const HighwayStage stage = HighwayStage::forSize(QSizeF(view->size()));
        const double aspect = double(view->width()) / view->height();
        const double wc = stage.logicalWidth;
        // The lanes start 177.5 units left of the canvas centre, and the half lane added aims at
        // the middle of the lane.
        const double x = wc / 2 - 177.5 + NoteHighwayPainter::kLaneWidth * (lane + 0.5);
        // The target row is at y 300 and a second is 501 units long, so a note due one second
        // after the shown time lies at y 801.
        const double y = 300.0 + (songTime - view->driver().shownTime()) * 2.0 * 250.5;
        const QPointF box = HighwayTransform::make(wc, aspect).map(QPointF(x, y));
        // The transform puts the target row on the box's bottom edge, y 1200. The shift moves it
        // to the stage's own target row before the stage scales to view pixels.
        return stage.map(box + QPointF(0.0, HighwayStage::targetRowY() - 1200.0));
    }

    std::unique_ptr<DurationModel> duration;
    std::unique_ptr<PlaybackModel> playback;
    std::unique_ptr<VolumeModel> volume;
    NotesModel notes;
    SensorsModel sensors;
    CourseModel course;
    UserModel user;
    ManualFrameTicker* ticker = nullptr;
    std::unique_ptr<PlayAlongWidget> view;
};

TEST_F(HighwayViewTest, HighwayShowsTheTargetRowAndGemsOfTheirDrumColour)
{
    load(PlayAlongMode::performance, {{0, 2.5, 0.1, 42, 100},
                                      {1, 3.0, 0.1, 38, 100},
                                      {2, 3.0, 0.1, 36, 100},
                                      {3, 3.25, 0.1, 42, 70},
                                      {4, 3.5, 0.1, 45, 100},
                                      {5, 3.75, 0.1, 49, 120},
                                      {6, 4.0, 0.1, 51, 100},
                                      {7, 4.0, 0.1, 36, 100}});
    show();
    // Four count-in beats at 120 last 2000 ms, so 2100 ms lands just after the song has started.
    ticker->advance(2100);
    ASSERT_EQ(playback->state(), PlaybackType::playing);
    // The library's position reports, every 200 ms while the song plays.
    for (int i = 0; i < 9; ++i)
    {
        ticker->advance(200);
        // Each report feeds the view's own time back as the song position, raised to 0 so that no
        // negative position is ever reported.
        duration->timeUpdated({std::max(0.0, view->driver().shownTimeNow()), 30.0, 0.0, 0.0}, nullptr,
                              nullptr, nullptr, nullptr, nullptr);
    }
    ticker->advance(100);
    const QImage image = grab(*view);
    saveScreenshot(*view, QStringLiteral("play_along_highway"));

    // By now 2100 + 1800 + 100 = 4000 ms have passed, 2000 of them count-in, so the song is at
    // about 2 s. The notes at 3.0 are a second ahead and still on the field.
    const QPointF snare = onScreen(2, 3.0);
    const QColor gem = image.pixelColor(snare.toPoint());
    // Comparing channels by a margin, not an exact colour, leaves room for shading and blending on
    // the gem.
    EXPECT_GT(gem.blue(), gem.red() + 60) << "snare blue at " << snare.x() << "," << snare.y();
    const QPointF kick = onScreen(3, 3.0);
    const QColor green = image.pixelColor(kick.toPoint());
    EXPECT_GT(green.green(), green.red() + 60);
    // The targets: light ovals on the target row, nearly the field's width.
    const QPointF target = onScreen(5, view->driver().shownTime());
    // Every note is still ahead of the shown time, so no gem covers this target. Red and blue
    // within 12 of each other means a near-neutral light tone.
    const QColor oval = image.pixelColor(target.toPoint() + QPoint(0, -1));
    EXPECT_GT(oval.red(), 225);
    EXPECT_LT(std::abs(oval.red() - oval.blue()), 12);
}

TEST_F(HighwayViewTest, HighwayCanvasFollowsThePaintersScaleNotThePixelRatio)
{
    // Drawn through a shrinking shell canvas, the frame is the same
    // whatever pixel ratio the widget reports: its canvas is painted at
    // the scale it is shown at.
    load(PlayAlongMode::performance, {{0, 0.5, 0.1, 38, 100}, {1, 1.0, 0.1, 36, 100}});
    show();
    auto* highway = view->findChild<NoteHighwayWidget*>();
    ASSERT_NE(highway, nullptr);
    const auto frameAt = [&](double pixelRatio)
    {
        // The image has 0.8 pixels per widget unit, matching the painter's scale below, so the
        // whole frame fits in it.
        QImage image((QSizeF(highway->size()) * 0.8).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(0.8, 0.8);
        highway->renderFrame(painter, QSizeF(highway->size()), pixelRatio);
        return image;
    };
    // At 0.8 the reported ratio equals the painter's real scale, which makes this the reference.
    // The other two must match it pixel for pixel.
    const QImage shown = frameAt(0.8);
    EXPECT_EQ(frameAt(2.0), shown);
    EXPECT_EQ(frameAt(1.0), shown);
}

TEST_F(HighwayViewTest, ANewFrameRepaintsOnlyWhereTheFieldCanLie)
{
    // The rest of the view (the score panel above the far end, the space
    // beside the field and beside its narrowing far end) is not painted
    // again for the highway's frames; all the highway draws lies inside
    // what it asks to repaint.
    load(PlayAlongMode::performance, {{0, 0.5, 0.1, 38, 100}, {1, 1.0, 0.1, 36, 100}});
    show();
    auto* highway = view->findChild<NoteHighwayWidget*>();
    ASSERT_NE(highway, nullptr);
    // Delivers the paints left over from show. Otherwise the spy could catch a repaint of the full
    // widget and the bounds below would fail.
    QCoreApplication::processEvents();
    PaintSpy spy(highway);
    highway->setFrame(0.25, false);
    // The repaint arrives later through the event loop, so the test waits until the spy has seen
    // one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spy.painted.isEmpty(); }));
    const QRect asked = spy.painted.boundingRect();
    EXPECT_GT(asked.top(), 0);
    EXPECT_LT(asked.height(), highway->height());

    QImage drawn(highway->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        highway->renderFrame(painter, QSizeF(highway->size()), 1.0);
    }
    bool anyDrawn = false;
    // Keeps the first drawn pixel that lies outside the repainted region, for the failure message;
    // (-1, -1) means none was found.
    QPoint stray(-1, -1);
    for (int y = 0; y < drawn.height(); ++y)
    {
        for (int x = 0; x < drawn.width(); ++x)
        {
            if (qAlpha(drawn.pixel(x, y)) != 0)
            {
                anyDrawn = true;
                if (stray.x() < 0 && !spy.painted.contains(QPoint(x, y)))
                {
                    stray = QPoint(x, y);
                }
            }
        }
    }
    // Without this, a frame that drew nothing would pass the stray check.
    ASSERT_TRUE(anyDrawn);
    EXPECT_EQ(stray, QPoint(-1, -1)) << "drawn outside at " << stray.x() << "," << stray.y();
    // Beside the far end the view is not asked for.
    qint64 area = 0;
    // The rectangles of a QRegion do not overlap, so their areas add up to the area of the region.
    for (const QRect& part : spy.painted)
    {
        area += qint64(part.width()) * part.height();
    }
    // The region must leave out over a tenth of its bounding box: for a box of 1000 x 600 it has
    // to stay below 540000 pixels. A plain rectangle would fail.
    EXPECT_LT(area, qint64(asked.width()) * asked.height() * 9 / 10);
}

TEST_F(HighwayViewTest, CountInShowsTheBeatNumberOverTheField)
{
    load(PlayAlongMode::performance, {{0, 2.5, 0.1, 38, 100}});
    show();
    model->setupImages(
        ImageContext{1.0, view.get(), QStringLiteral(KADENZO_TEST_ASSET_DIR), appContext().images});
    // The images are made asynchronously, one for each of the four beats, and the null check
    // covers the time before the list exists.
    ASSERT_TRUE(
        QTest::qWaitFor([this]() { return model->countInImages() && model->countInImages()->size() == 4; }));
    // With beats of 500 ms, 700 ms falls inside the second beat, which is index 1 as beats count
    // from 0.
    ticker->advance(700);
    saveScreenshot(*view, QStringLiteral("play_along_highway_count_in"));
    EXPECT_EQ(duration->countInBeat(), 1);
}

// The first frame may take long (its caches are made); drawn between the
// first click and the second it would delay the second.
TEST_F(HighwayViewTest, CountInStartsOnlyOnceTheViewHasDrawnItsFirstFrame)
{
    load(PlayAlongMode::performance, {{0, 2.5, 0.1, 38, 100}});
    create();
    // The view exists but has not been shown, so time passing must neither start the count-in nor
    // sound a click.
    ticker->advance(100);
    EXPECT_FALSE(duration->countInBeat().has_value());
    EXPECT_TRUE(nativeCalls("playNote").empty());

    showAt(*view, QSize(1100, 760));
    ASSERT_TRUE(QTest::qWaitFor([this]() { return playback->state() == PlaybackType::countdown; }));
    // 20 ms is far short of the 500 ms to the next beat, so exactly one click is expected.
    ticker->advance(20);
    const std::vector<FakeCall> clicks = nativeCalls("playNote");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks.front().values.front().integer, 76);
}

TEST_F(HighwayViewTest, ViewFollowsTheModeAndTheSheetMusicSwitch)
{
    struct Case
    {
        PlayAlongMode mode;
        bool sheetSwitch;
        bool sheet;
        bool bubble;
    };
    // The switch brings up sheet music only in performance mode; the last case shows that a
    // tutorial keeps its highway and bubble with the switch on.
    for (const Case& c : {Case{PlayAlongMode::performance, false, false, false},
                          Case{PlayAlongMode::tutorial, false, false, true},
                          Case{PlayAlongMode::performance, true, true, false},
                          Case{PlayAlongMode::tutorial, true, false, true}})
    {
        SCOPED_TRACE(debugName(c.mode).toStdString() + (c.sheetSwitch ? " sheet" : ""));
        // load replaces the models this view points to, so the view has to go first.
        view.reset();
        load(c.mode, {{0, 2.5, 0.1, 38, 100}});
        // The course model lives on from case to case, so it is toggled only when it differs. A
        // blind toggle in the fourth case would undo the third.
        if (course.sheetMusicEnabled() != c.sheetSwitch)
        {
            course.toggleSheetMusic();
        }
        show();
        EXPECT_EQ(view->sheetMusic() != nullptr, c.sheet);
        EXPECT_EQ(view->highway() != nullptr, !c.sheet);
        // With sheet music there is no highway, and the null check makes that count as no bubble.
        EXPECT_EQ(view->highway() && view->highway()->tutorialBubble(), c.bubble);
    }
}

TEST_F(HighwayViewTest, NoMetersWithoutAnInputDevice)
{
    load(PlayAlongMode::performance, {{0, 2.5, 0.1, 38, 100}});
    show();
    ASSERT_NE(view->drumIcons(), nullptr);
    EXPECT_TRUE(view->drumIcons()->meters().isEmpty());
    EXPECT_EQ(NoteHighwayDrumIcons::iconAsset(1), "assets/images/highway/gradient-hi-hat-closed.png");
    EXPECT_EQ(NoteHighwayDrumIcons::iconAsset(6), "assets/images/highway/gradient-floor-tom.png");
}

TEST_F(HighwayViewTest, WithADeviceEachIconHasAnUprightMeterThatFollowsItsLane)
{
    load(PlayAlongMode::performance, {{0, 2.5, 0.1, 38, 100}});
    connectOneStickSet(sensors);
    ASSERT_TRUE(sensors.volantixSensors().has_value());
    show();
    const QList<DynamicConsistencyMeterWidget*> meters = view->drumIcons()->meters();
    // Fatal on purpose: the lanes indexed below need all eight meters to exist.
    ASSERT_EQ(meters.size(), 8);
    for (int lane = 0; lane < meters.size(); ++lane)
    {
        // The drum pieces are numbered in lane order, so a piece's value doubles as its lane
        // index.
        EXPECT_EQ(int(meters.at(lane)->piece()), lane);
        EXPECT_TRUE(meters.at(lane)->isVertical());
        EXPECT_GT(meters.at(lane)->height(), meters.at(lane)->width());
    }

    // Paused, a pedal note flashes the hi-hat lane's meter and no other.
    playback->pausePressed();
    // Note 44 is the pedal, which shares lane 1 with the hi-hat; the snare's lane 2 serves as the
    // check that other meters stay still.
    notes.handleNoteOn(QStringLiteral("kit"), 0, 44, 127.0, 0.0);
    EXPECT_EQ(meters.at(1)->barLength(), 20.0);
    EXPECT_EQ(meters.at(2)->barLength(), 0.0);
    // The flash is timed by the fixture's clock, so advancing it 30 ms ends the flash without real
    // waiting.
    clock.advance(30);
    EXPECT_EQ(meters.at(1)->barLength(), 0.0);
}

TEST_F(HighwayViewTest, LeftPaneCentresALargeCoverAndRowsASmallOne)
{
    load(PlayAlongMode::performance, {{0, 2.5, 0.1, 38, 100}});
    // Between these heights the block loses exactly what the pane loses: 240 less height takes 315
    // down to 75. Passing true takes off another 32.
    EXPECT_DOUBLE_EQ(HighwayLeftWidget::chapterBlockSize(1000.0, false), 315.0);
    EXPECT_DOUBLE_EQ(HighwayLeftWidget::chapterBlockSize(760.0, false), 75.0);
    EXPECT_DOUBLE_EQ(HighwayLeftWidget::chapterBlockSize(1000.0, true), 283.0);

    struct Case
    {
        int bodyHeight;
        double side;
        bool row;
        const char* picture;
    };
    for (const Case& c : {Case{1000, 216.0, false, "highway_left_pane_tall"},
                          Case{760, 120.0, true, "highway_left_pane_short"}})
    {
        SCOPED_TRACE(c.bodyHeight);
        HighwayLeftWidget pane(session(), nullptr, {});
        // The scaffold's top bar takes its share of the height, so it is added to leave bodyHeight
        // for the body.
        showAt(pane, QSize(375, c.bodyHeight + PageScaffold::kTopBarHeight));
        ASSERT_NE(pane.coverArt(), nullptr);
        EXPECT_EQ(pane.isRow(), c.row);
        EXPECT_DOUBLE_EQ(pane.coverArt()->side(), c.side);
        if (!c.row)
        {
            const QRect cover = pane.coverArt()->geometry();
            // A 216 wide cover in a 375 wide pane would start at 79.5, so whole-pixel geometry may
            // be off by up to one.
            EXPECT_NEAR(cover.center().x(), pane.width() / 2, 1);
        }
        // The number is the chapter's level, 3, and not its id, 7.
        EXPECT_EQ(pane.scaffold()->titleLabel()->text(), "Chapter 3 - ");
        EXPECT_EQ(pane.modeLabel()->text(), "PERFORMANCE MODE");
        saveScreenshot(pane, QString::fromLatin1(c.picture));
    }
}

TEST_F(HighwayViewTest, LeftPaneNamesTheTutorialAndGuidedPractice)
{
    load(PlayAlongMode::tutorial, {{0, 2.5, 0.1, 38, 100}});
    {
        // The inner scope destroys this pane before the second load replaces the models it points
        // to.
        HighwayLeftWidget pane(session(), nullptr, {});
        showAt(pane, QSize(375, 900));
        EXPECT_EQ(pane.scaffold()->titleLabel()->text(), "Getting Started");
        EXPECT_EQ(pane.modeLabel()->text(), "TUTORIAL");
    }
    view.reset();
    load(PlayAlongMode::practice, {{0, 2.5, 0.1, 38, 100}});
    ChapterLoop loop;
    loop.note = 10;
    // The guided practice model is set before the pane is built, so the pane finds it when it
    // picks its label.
    model->setGuidedPracticeModel(GuidedPracticeModel::createModel({loop}, false, {}, 1, 0, &clock));
    HighwayLeftWidget pane(session(), nullptr, {});
    showAt(pane, QSize(375, 900));
    EXPECT_EQ(pane.modeLabel()->text(), "GUIDED PRACTICE");
}

TEST_F(HighwayViewTest, CollapsedPaneKeepsEscapeAndSwapsPlayAndPause)
{
    load(PlayAlongMode::performance, {{0, 2.5, 0.1, 38, 100}});
    Navigator navigator(new QWidget());
    showAt(navigator, QSize(375, 760));
    auto* sidebar = new HighwaySidebarWidget(session(), model->chapter());
    PushOptions options;
    // Without animation the route is in place as soon as push returns, so the checks need no
    // waiting.
    options.animated = false;
    options.refusesBack = true;
    navigator.push(sidebar, options);
    // handleBack reports the press as handled although refusesBack keeps the route, so the count
    // stays at two: the root widget and the sidebar.
    EXPECT_TRUE(navigator.handleBack());
    EXPECT_EQ(navigator.routeCount(), 2) << "Escape leaves the collapsed pane in place";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(sidebar, &escape);
    // An accepted key event is not passed on to the parent widget, so Escape stops at the sidebar.
    EXPECT_TRUE(escape.isAccepted());

    playback->pausePressed();
    // isVisible is true only if every ancestor is shown as well, which is why the navigator was
    // shown first.
    EXPECT_TRUE(sidebar->playButton()->isVisible());
    EXPECT_FALSE(sidebar->pauseButton()->isVisible());
    saveScreenshot(navigator, QStringLiteral("highway_sidebar_paused"));
    sidebar->openButton()->setFocus();
    playback->playPressed(model.get(), 0.0);
    EXPECT_FALSE(sidebar->playButton()->isVisible());
    EXPECT_TRUE(sidebar->pauseButton()->isVisible());
}

} // namespace
} // namespace kadenzo::test
