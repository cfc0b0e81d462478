// The play-along screen on the fake native library: the left pane's
// collapse and expansion, the score overlay, the practice tutorial's first
// step, the tutorial course's popovers, the end of a performance, menu
// commands on the session, Escape and the teardown.
#include "screens/play_along/play_along_screen.h"

#include "models/provider/interop_model_binding.h"
#include "play_along_fixture.h"
#include "shared_widgets_test_support.h"
#include "support/canvas_fade_probe.h"
#include "support/manual_frame_ticker.h"

#include "models/handlers/menu_handler.h"
#include "models/play_along/play_along_driver.h"
#include "models/play_along/play_along_presenter.h"
#include "models/state/appearance_model.h"
#include "models/state/course_model.h"
#include "models/state/duration_model.h"
#include "models/state/guided_practice_model.h"
#include "models/state/notes_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "screens/play_along/play_along_area.h"
#include "screens/play_along/play_along_background_transformer.h"
#include "screens/play_along/play_along_widget.h"
#include "utils/context/app_context.h"
#include "utils/context/model_scope.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/highway/congrats_overlay.h"
#include "widgets/highway/highway_bottom_widget.h"
#include "widgets/highway/highway_left_cover_art.h"
#include "widgets/highway/highway_left_info_column.h"
#include "widgets/highway/highway_left_widget.h"
#include "widgets/highway/highway_sidebar_widget.h"
#include "widgets/highway/play_along_score_overlay.h"
#include "widgets/highway/score_item_widget.h"
#include "widgets/highway/scoring_widget.h"
#include "widgets/navigation/navigator.h"
#include "widgets/play_along/scrubber/song_scrubber_widget.h"
#include "widgets/play_along/scrubber/top_scrubber_widget.h"
#include "widgets/sheet_music/sheet_music_widget.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPromise>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

using Popover = PlayAlongScreen::Popover;

// Builds a session and a screen around it, and records what the screen asks of its surroundings. A
// test sets preferences and the scrubber or scoring factories first, then calls load(), show() and
// advance(), in that order: show() copies the factories and gives the session away, and advance()
// needs the ticker made with the view. A table-driven test repeats load() and show() for each row
// and resets the navigator in between.
class PlayAlongScreenTest : public PlayAlongFixture
{
protected:
    PlayAlongScreenTest()
    {
        // This notes model is made without a tracking handler, unlike the one in the end-to-end
        // test, so a performance here is recorded through the postResult callback instead.
        models.provide<NotesModel>([] { return std::make_unique<NotesModel>(); });
        models.provide<SensorsModel>([] { return std::make_unique<SensorsModel>(); });
        models.provide<CourseModel>([] { return std::make_unique<CourseModel>(); });
        models.provide<UserModel>([] { return std::make_unique<UserModel>(); });
        models.provide<VolumeModel>(
            [this] { return std::make_unique<VolumeModel>(preferences, interop->sender(), clock); });
    }

    ~PlayAlongScreenTest() override
    {
        // The screen is torn down here and not with the members, because its detach callback
        // appends to calls, which is declared after the navigator and would already be destroyed
        // by then. The application context outlives the test, so its key is cleared as well.
        navigator.reset();
        appContext().leftHighwayKey = nullptr;
    }

    // The defaults give a performance at the basic level on a course that is neither free nor a
    // tutorial by any setting made here, which is what load({}) asks for.
    struct Load
    {
        PlayAlongMode mode = PlayAlongMode::performance;
        Course course;
        ChapterLevel level = ChapterLevel::basic;
        bool guided = false;
        // Section markers at 0 s (verse), 10 s (chorus) and 20 s (verse).
        bool sections = false;
    };

    // A session of the tutorial course.
    static Load tutorialCourse()
    {
        // Mode and course are set separately because they are separate conditions: several tests
        // use the tutorial mode with an ordinary course, while the menu and popover tests need the
        // tutorial course itself.
        Load options;
        options.mode = PlayAlongMode::tutorial;
        options.course.id = 1;
        options.course.isTutorial = 1;
        return options;
    }

    // Starts the fake library on the first call and reuses it on later ones, so one test can load
    // several sessions in turn. It overwrites session and the three raw model pointers, so
    // pointers saved from an earlier load must not be used after that load's screen is gone.
    void load(const Load& options)
    {
        KadenzoInterop& bridge = interop ? *interop : startReady();
        Chapter chapter;
        // This id is the 7 in the expected "fetch 7 0". The 0 there does not come from
        // chapter.level, which is 3, so the two numbers tell a mix-up of chapter level and played
        // difficulty apart.
        chapter.id = 7;
        chapter.level = 3;
        chapter.songTitle = QStringLiteral("Back Beat Boogie");
        chapter.artist = QStringLiteral("The Rim Shots");
        chapter.bpms = QStringLiteral("120");
        chapter.timeSignatures = QStringLiteral("4/4");
        Difficulty difficulty;
        difficulty.difficulty = apiName(options.level);
        session = PlayAlongSession::create(options.mode, bridge.sender(), &preferences, &clock, chapter,
                                           options.course, difficulty);
        playAlong = session->playAlong.get();
        duration = session->duration.get();
        playback = session->playback.get();
        // The play-along model is attached alone while the song is posted. Duration and playback
        // join at the end of load(), once the length has been set by hand, so they start from a
        // known position and length.
        setSongModels(bridge, playAlong, nullptr, nullptr);
        // Four notes at 2.5, 3.0, 3.5 and 4.0 seconds, one beat apart at the 120 beats per minute
        // posted below. Tests that add hits use these times, so changing them means changing those
        // tests too.
        std::vector<SongNote> notes{
            {0, 2.5, 0.1, 38, 100}, {1, 3.0, 0.1, 36, 100}, {2, 3.5, 0.1, 38, 100}, {3, 4.0, 0.1, 36, 100}};
        if (options.sections)
        {
            // Each marker lasts 10 seconds, so the three cover 0 to 30, the whole length given to
            // the duration model. The first and last share note 10, which makes the verse come
            // round twice.
            notes.insert(notes.begin(), {{10, 0.0, 10.0, 10, 100}, {11, 10.0, 10.0, 16, 100}});
            notes.push_back({12, 20.0, 10.0, 10, 100});
        }
        postSong(notes, {{0.0, 4, 4}}, {{0.0, 120.0}});
        if (options.guided)
        {
            ChapterLoop loop;
            loop.note = 10;
            playAlong->setGuidedPracticeModel(
                GuidedPracticeModel::createModel({loop}, false, {}, 1, 0, &clock));
        }
        // Position 0 of a length of 30 seconds. The tests that end the song later report position
        // 30 of 30, which playback takes as finished.
        duration->timeUpdated({0.0, 30.0, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
        setSongModels(bridge, playAlong, duration, playback);
    }

    // The bottom bar's song scrubber and the overlay's live score (none unless a test sets them).
    std::function<QWidget*(const SessionModels&, QWidget*)> scrubber;
    std::function<QWidget*(const SessionModels&, QWidget*)> scoring;

    // The callbacks capture this fixture, so it must outlive the screen. The scrubber and scoring
    // factories are copied at this moment; setting them after show() has no effect on the screen
    // already made.
    PlayAlongScreen::Dependencies dependencies()
    {
        PlayAlongScreen::Dependencies d;
        d.models = &models;
        d.preferences = &preferences;
        d.sender = &interop->sender();
        d.clock = &clock;
        d.detachSession = [this]
        {
            calls << QStringLiteral("detach");
            resetSongModels(*interop);
        };
        // No popover is really opened. Its kind is noted and its close callback kept, so a test
        // decides when it closes by calling the callback; takeFirst() closes the one that has been
        // open longest.
        d.showPopover = [this](QWidget*, Popover popover, std::function<void()> closed)
        {
            popovers.append(popover);
            pendingClosed.append(std::move(closed));
        };
        d.postResult = [this](PlayAlongModel&, const NoteHighwaySummary&)
        {
            calls << QStringLiteral("post");
            return QtFuture::makeReadyFuture();
        };
        // The future is finished either way: one default attempt on success, or an exception when
        // fetchFails is set, so the screen's two paths to the summary can be tested without a
        // network.
        d.fetchProgress = [this](std::int64_t chapterId, int level) -> QFuture<QList<ChapterProgressResponse>>
        {
            calls << QStringLiteral("fetch %1 %2").arg(chapterId).arg(level);
            if (fetchFails)
            {
                return QtFuture::makeExceptionalFuture<QList<ChapterProgressResponse>>(
                    std::make_exception_ptr(std::runtime_error("network-issue")));
            }
            return QtFuture::makeReadyFuture(QList<ChapterProgressResponse>{ChapterProgressResponse{}});
        };
        // Just the presence of progress is recorded, which is what tells a fetched summary from
        // one opened after a failed or omitted fetch.
        d.showSummary =
            [this](QWidget*, NoteHighwaySummary, std::optional<QList<ChapterProgressResponse>> progress)
        { calls << (progress ? QStringLiteral("summary with progress") : QStringLiteral("summary")); };
        d.createView = [this](const SessionModels& s, bool sheetMusic, QWidget* parent)
        {
            PlayAlongWidget::Services services;
            services.preferences = &preferences;
            services.sender = &interop->sender();
            services.clock = &clock;
            // The view takes ownership of the ticker, so its address is noted before the move. It
            // is valid while this view lives: advance() must not be called between a navigator
            // reset and the next show().
            auto manual = std::make_unique<ManualFrameTicker>(clock);
            ticker = manual.get();
            services.ticker = std::move(manual);
            return new PlayAlongWidget(s, sheetMusic, std::move(services), parent);
        };
        d.scrubber = scrubber;
        d.scoring = scoring;
        return d;
    }

    // Pushes a screen for the loaded session without a transition and lets the queued layout work
    // finish. No frame has run yet when it returns, so the count-in has not begun; tests call
    // advance(1) for the first frame.
    PlayAlongScreen* show(QSize size = QSize(1280, 800))
    {
        navigator = std::make_unique<Navigator>(new QLabel(QStringLiteral("Course page")));
        showAt(*navigator, size);
        screen = new PlayAlongScreen(session, dependencies());
        // The screen is left as the owner, so leaving it also releases the models behind
        // playAlong, duration and playback.
        session.reset();
        PushOptions options;
        options.animated = false;
        options.showModal = true;
        navigator->push(screen, options);
        EXPECT_TRUE(flushEvents());
        return screen;
    }

    // Steps the manual clock and frames.
    void advance(int ms) { ticker->advance(ms); }

    bool countingIn() const { return playback->state() == PlaybackType::countdown; }

    // The list repeats the method name once for each matching call, so callers look at its size or
    // emptiness. Calls still queued are not in it; tests run settle() before they count.
    QStringList hostCalls(const QString& method) const
    {
        QStringList found;
        for (const HostEnd::Call& call : host.calls())
        {
            if (call.method == method)
            {
                found << call.method;
            }
        }
        return found;
    }

    ModelRegistry models;
    std::shared_ptr<PlayAlongSession> session;
    PlayAlongModel* playAlong = nullptr;
    DurationModel* duration = nullptr;
    PlaybackModel* playback = nullptr;
    ManualFrameTicker* ticker = nullptr;
    std::unique_ptr<Navigator> navigator;
    // Turns null when the navigator deletes the screen, which the leaving test relies on.
    QPointer<PlayAlongScreen> screen;
    QList<Popover> popovers;
    QList<std::function<void()>> pendingClosed;
    QStringList calls;
    bool fetchFails = false;
};

TEST(PlayAlongBackgroundTransformerTest, StretchesTheUnitCircleFromTheBottomLeftOverTheArea)
{
    // For this area x is multiplied by 900, and y by 600 with 600 added. The point (0, -1)
    // therefore gives -1 * 600 + 600 = 0, the top edge, while the centre at y = 0 lands on the
    // bottom edge at 600.
    const QTransform t = PlayAlongBackgroundTransformer::transform(QRectF(0, 0, 900, 600));
    EXPECT_EQ(t.map(QPointF(0, 0)), QPointF(0, 600));   // the centre
    EXPECT_EQ(t.map(QPointF(1, 0)), QPointF(900, 600)); // radius 1 across: the full width
    EXPECT_EQ(t.map(QPointF(0, -1)), QPointF(0, 0));    // and up: the full height
}

// The area drawn through `transform` into an image filled with `under`.
QImage areaOver(PlayAlongArea& area, const QTransform& transform, QColor under)
{
    QImage image(360, 260, QImage::Format_ARGB32_Premultiplied);
    image.fill(under);
    QPainter painter(&image);
    painter.setTransform(transform);
    // Drawing with DrawChildren alone leaves out the widget's own window background, so pixels the
    // area does not paint keep the colour the image was filled with.
    area.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Each row is drawn over magenta and over cyan. Equal pixels mean nothing of the ground shows
// through, so one comparison covers both the opaque and the translucent case without knowing the
// gradient's colours.
TEST(PlayAlongAreaTest, AnOpaqueGradientHidesWhatLiesUnderItAndATranslucentOneIsBlendedOverIt)
{
    struct Row
    {
        const char* name;
        QList<QColor> stops;
        QTransform transform;
        bool opaque;
    };
    const QList<QColor> opaque{QColor(0x46, 0x46, 0x46), QColor(0x20, 0x30, 0x40), Qt::black};
    const QList<QColor> translucent{QColor(0x46, 0x46, 0x46, 0x80), Qt::black};
    // The scaled row gives fractional edges: 230 / 1.1 is about 209.1, so the bottom falls at
    // about 214.1 after the shift by 5. In the translucent row a single stop with alpha 0x80 is
    // enough to make the area count as translucent.
    const Row rows[] = {
        {"opaque", opaque, QTransform::fromTranslate(7, 9), true},
        {"opaque, scaled", opaque, QTransform::fromScale(1 / 1.1, 1 / 1.1) * QTransform::fromTranslate(3, 5),
         true},
        {"translucent", translucent, QTransform::fromTranslate(7, 9), false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        PlayAlongArea area([&row] { return row.stops; }, nullptr);
        area.resize(330, 230);
        area.stopsChanged();
        // One pixel is taken off each side because a partly covered edge pixel mixes in the ground
        // even under an opaque gradient, which would make the two images differ for the wrong
        // reason.
        const QRect inside = row.transform.mapRect(QRectF(area.rect())).toRect().adjusted(1, 1, -1, -1);
        const QImage overMagenta = areaOver(area, row.transform, Qt::magenta);
        const QImage overCyan = areaOver(area, row.transform, Qt::cyan);
        // Drawn again from the kept image, the same.
        EXPECT_EQ(areaOver(area, row.transform, Qt::magenta), overMagenta);
        EXPECT_EQ(overMagenta.copy(inside) == overCyan.copy(inside), row.opaque);
        // Beyond the area what lay under it shows.
        EXPECT_EQ(overMagenta.pixel(1, 1), QColor(Qt::magenta).rgba());
    }
}

// Follows the pane's width through one collapse and one expansion. The stored setting alone moves
// nothing: the pane opens at 375 and slides to 126 once the count-in changes the playback state.
TEST_F(PlayAlongScreenTest, AStoredHiddenSidebarCollapsesThePaneAtTheFirstTransportChange)
{
    preferences.setBool(QStringLiteral("sidebar-hidden"), true);
    load({});
    show();
    EXPECT_DOUBLE_EQ(screen->slideValue(), 375.0);
    EXPECT_EQ(appContext().playAlongKey, screen.data());
    advance(1); // the first frame starts the count-in
    ASSERT_TRUE(countingIn());
    EXPECT_NE(qobject_cast<HighwaySidebarWidget*>(screen->leftPane()->currentPage()), nullptr);
    // The sidebar is locked for the length of the slide, which is why the toggle half-way is
    // ignored, and it is released when the slide reaches its end.
    EXPECT_TRUE(playback->isSidebarLocked());
    // 200 ms lies inside the slide, so the value must be strictly between its ends; the further
    // 250 ms bring the total to 450 and finish it. A change to the slide's length needs both steps
    // looked at.
    advance(200);
    EXPECT_GT(screen->slideValue(), 126.0);
    EXPECT_LT(screen->slideValue(), 375.0);
    // A toggle while sliding does nothing.
    playback->toggleSidebar();
    EXPECT_TRUE(playback->isSidebarHidden());
    advance(250);
    EXPECT_DOUBLE_EQ(screen->slideValue(), 126.0);
    EXPECT_FALSE(playback->isSidebarLocked());
    EXPECT_EQ(screen->area()->x(), 126);
    saveScreenshot(*navigator, QStringLiteral("play_along_screen_collapsed"));

    playback->toggleSidebar(); // shown again
    EXPECT_NE(qobject_cast<HighwayLeftWidget*>(screen->leftPane()->currentPage()), nullptr);
    advance(450);
    EXPECT_DOUBLE_EQ(screen->slideValue(), 375.0);
    EXPECT_EQ(screen->area()->x(), 375);
    EXPECT_FALSE(playback->isSidebarLocked());
}

// The mean brightness of the play-along area as drawn.
double meanGray(QWidget* area)
{
    // Samples every fourth pixel in both directions to keep the walk short. The area must not be
    // empty, or the final division has a zero count.
    QImage image(area->size(), QImage::Format_RGB32);
    area->render(&image);
    double sum = 0.0;
    for (int y = 0; y < image.height(); y += 4)
    {
        for (int x = 0; x < image.width(); x += 4)
        {
            sum += qGray(image.pixel(x, y));
        }
    }
    // Adding 3 before dividing by 4 rounds up to the number of samples taken. A height of 10 is
    // sampled at 0, 4 and 8, and (10 + 3) / 4 gives the same 3.
    return sum / ((image.height() + 3) / 4 * ((image.width() + 3) / 4));
}

// The grade bar's empty track halfway to its first marker, as drawn.
int gradeTrackGray(TopScrubberWidget* bar)
{
    // The white ground makes anything the bar leaves unpainted read as bright, so a missing track
    // cannot pass for a dark one.
    QImage image(bar->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    bar->render(&image);
    // The bar starts kOverhang pixels inside its widget, hence the offset. An eighth of the width
    // is half of the quarter at which the first marker stands, so no marker covers the sample.
    return qGray(image.pixel(TopScrubberWidget::kOverhang + bar->barWidth() / 8, 9));
}

TEST_F(PlayAlongScreenTest, TheStoredAppearanceTintsTheAreaAndAChangeTakesEffectAtOnce)
{
    preferences.setBool(QStringLiteral("appearance-dark-mode"), true);
    preferences.setInt(QStringLiteral("appearance-item"), 5);
    // The appearance model is provided just in the tests that need it; the others show the screen
    // without one.
    models.provide<AppearanceModel>([this] { return std::make_unique<AppearanceModel>(preferences); });
    models.setRootUiExists(true);
    // The sheet music is switched on before the screen is made, so the view has a sheet music
    // widget whose look can be checked along with the area and the grade bar.
    models.get<CourseModel>()->setSheetMusicEnabledInMemory(true);
    // The live score as the app makes it, on the test's clock.
    scoring = [this](const SessionModels& session, QWidget* parent) -> QWidget*
    { return new ScoringWidget(session, parent, &clock); };
    load({});
    show();
    AppearanceModel* appearance = models.get<AppearanceModel>();
    ASSERT_TRUE(appearance->isDark());
    ASSERT_NE(screen->view()->sheetMusic(), nullptr);
    EXPECT_TRUE(screen->view()->sheetMusic()->darkAppearance());
    const double dark = meanGray(screen->area());
    TopScrubberWidget* gradeBar = screen->scoreOverlay()->gradeBar();
    ASSERT_NE(gradeBar, nullptr);
    EXPECT_TRUE(gradeBar->darkAppearance());
    // The dark track runs from 0x464646 to 0x696969, the light one stays
    // near 0xE0.
    EXPECT_LT(gradeTrackGray(gradeBar), 0x70);
    auto* scoring = qobject_cast<ScoringWidget*>(screen->scoreOverlay()->scoring());
    ASSERT_NE(scoring, nullptr);
    // The screen opens in its look, without a blend.
    EXPECT_EQ(scoring->items().at(0)->textColor(), QColor(Qt::white));
    saveScreenshot(*navigator, QStringLiteral("play_along_screen_dark_colour_5"));

    // The area, the sheet music and the grade bar are checked right after the queued events, with
    // no frame advanced, so they must switch at once. The score text blends instead and needs the
    // 310 ms that follow.
    appearance->updateType(AppearanceType::light);
    EXPECT_TRUE(flushEvents());
    EXPECT_FALSE(screen->view()->sheetMusic()->darkAppearance());
    const double light = meanGray(screen->area());
    EXPECT_GT(light, dark + 40.0);
    EXPECT_FALSE(gradeBar->darkAppearance());
    // The limits sit outside the two tracks' own ranges: dark ends at 0x69, below 0x70, and light
    // is near 0xE0, above 0xD0, so small drawing differences do not matter but the wrong look
    // does.
    EXPECT_GT(gradeTrackGray(gradeBar), 0xD0);
    advance(310);
    EXPECT_EQ(scoring->items().at(0)->textColor(), QColor::fromRgba(0xFF696969));
    saveScreenshot(*navigator, QStringLiteral("play_along_screen_light_colour_5"));

    appearance->updateType(AppearanceType::dark);
    EXPECT_TRUE(flushEvents());
    EXPECT_TRUE(gradeBar->darkAppearance());
    EXPECT_LT(gradeTrackGray(gradeBar), 0x70);
    // At 150 ms the text is still on its way to white, and at 310 ms in total it has arrived,
    // which shows a blend and not a jump.
    advance(150);
    EXPECT_NE(scoring->items().at(0)->textColor(), QColor(Qt::white));
    advance(160);
    EXPECT_EQ(scoring->items().at(0)->textColor(), QColor(Qt::white));
    saveScreenshot(*navigator, QStringLiteral("play_along_screen_dark_colour_5_again"));
}

TEST_F(PlayAlongScreenTest, EveryModeOpensInTheDarkLookWithoutHighwayColour)
{
    preferences.setBool(QStringLiteral("appearance-dark-mode"), true);
    models.provide<AppearanceModel>([this] { return std::make_unique<AppearanceModel>(preferences); });
    models.setRootUiExists(true);
    scoring = [this](const SessionModels& session, QWidget* parent) -> QWidget*
    { return new ScoringWidget(session, parent, &clock); };
    struct Row
    {
        PlayAlongMode mode;
        bool gradeBar;
        const char* picture;
    };
    const Row rows[] = {
        {PlayAlongMode::practice, false, "play_along_screen_dark_practice"},
        {PlayAlongMode::performance, true, "play_along_screen_dark_performance"},
        {PlayAlongMode::tutorial, true, "play_along_screen_dark_tutorial"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(debugName(row.mode).toStdString());
        Load options;
        options.mode = row.mode;
        load(options);
        show();
        advance(1);
        PlayAlongScoreOverlay* overlay = screen->scoreOverlay();
        // A fatal check, so the grade bar is dereferenced just in the rows that have one; practice
        // has none.
        ASSERT_EQ(overlay->gradeBar() != nullptr, row.gradeBar);
        if (row.gradeBar)
        {
            EXPECT_TRUE(overlay->gradeBar()->darkAppearance());
            EXPECT_LT(gradeTrackGray(overlay->gradeBar()), 0x70);
        }
        auto* scoring = qobject_cast<ScoringWidget*>(overlay->scoring());
        ASSERT_NE(scoring, nullptr);
        for (ScoreItemWidget* item : scoring->items())
        {
            EXPECT_EQ(item->textColor(), QColor(Qt::white));
        }
        // Without a highway colour the dark tint runs from the dark grey at
        // the bottom left to black at the far corner.
        QImage area(screen->area()->size(), QImage::Format_RGB32);
        screen->area()->render(&area);
        // The gradient's centre is the bottom left corner, so the top right is the farthest point
        // and the darkest. Both samples keep a few pixels off the edges.
        EXPECT_LT(qGray(area.pixel(area.width() - 4, 4)), 0x10);
        // The tolerance allows 70 plus or minus 12, that is grey levels 58 to 82.
        EXPECT_NEAR(qGray(area.pixel(2, area.height() - 2)), 0x46, 0x0C);
        saveScreenshot(*navigator, QString::fromLatin1(row.picture));
        // The old screen goes before the next load() replaces the model pointers, so no screen is
        // left on a session that the test has moved on from.
        navigator.reset();
    }
}

TEST_F(PlayAlongScreenTest, TheLeftPaneKeepsItsChapterBlockOnAJudgedHitAndMakesItAnewForTheOtherArrangement)
{
    load({});
    show();
    auto* left = qobject_cast<HighwayLeftWidget*>(screen->leftPane()->currentPage());
    ASSERT_NE(left, nullptr);
    auto* body = left->findChild<QWidget*>(QStringLiteral("highwayLeftBody"));
    ASSERT_NE(body, nullptr);
    // A body this high gives a chapter block of `size`.
    const auto heightFor = [this](double size)
    { return int(size - HighwayLeftWidget::chapterBlockSize(0.0, playback->isSectionPanelOpen())); };
    // The block grows by one pixel for each pixel of the body's height, so taking its value at
    // height 0 away from the wanted size gives the height to set. The panel's state is passed
    // because it changes that constant part.
    body->resize(body->width(), heightFor(195.0));
    ASSERT_FALSE(left->isRow());
    // The QPointers turn null if the widgets are deleted. Comparing addresses alone could miss a
    // rebuild, as a new widget may be given the old one's memory.
    const QPointer<HighwayLeftCoverArt> cover = left->coverArt();
    const QPointer<HighwayLeftInfoColumn> info = left->infoColumn();

    // One judged hit and one miss change the play-along model, and the chapter block must stand
    // through both without being rebuilt.
    playAlong->addPerfectHit(playAlong->songEvents().constFirst(), nullptr);
    playAlong->addMissedNote(playAlong->songEvents().at(1), nullptr, 3.2);
    EXPECT_EQ(playAlong->sessionHits().size(), 2);
    EXPECT_FALSE(cover.isNull());
    EXPECT_FALSE(info.isNull());
    EXPECT_EQ(left->coverArt(), cover.data());
    EXPECT_EQ(left->infoColumn(), info.data());

    // Within the arrangement the cover takes the new size.
    body->resize(body->width(), heightFor(210.0));
    EXPECT_EQ(left->coverArt(), cover.data());
    EXPECT_DOUBLE_EQ(left->coverArt()->side(), 210.0);

    // In a row, then centred again: made anew each time.
    body->resize(body->width(), heightFor(100.0));
    EXPECT_TRUE(left->isRow());
    // No deferred deletions are delivered here, so the old cover and column must be deleted during
    // the resize itself and not at some later turn of the event loop.
    EXPECT_TRUE(cover.isNull());
    EXPECT_TRUE(info.isNull());
    const QPointer<HighwayLeftCoverArt> rowCover = left->coverArt();
    // In the row the cover has a side of 120 although the block size asked for was 100, so there
    // the side no longer equals the block size as it does in the centred arrangement.
    EXPECT_DOUBLE_EQ(rowCover->side(), 120.0);
    body->resize(body->width(), heightFor(195.0));
    EXPECT_FALSE(left->isRow());
    EXPECT_TRUE(rowCover.isNull());
    EXPECT_DOUBLE_EQ(left->coverArt()->side(), 195.0);
}

TEST_F(PlayAlongScreenTest, TheScoreOverlayIsNarrowerInPracticeAndFadesOnceFinished)
{
    struct Row
    {
        PlayAlongMode mode;
        int width;
        bool gradeBar;
        const char* picture;
    };
    const Row rows[] = {
        {PlayAlongMode::practice, 521, false, "play_along_screen_practice"},
        {PlayAlongMode::performance, 616, true, "play_along_screen_performance"},
        {PlayAlongMode::tutorial, 616, true, "play_along_screen_tutorial"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(debugName(row.mode).toStdString());
        Load options;
        options.mode = row.mode;
        load(options);
        show();
        advance(1);
        PlayAlongScoreOverlay* overlay = screen->scoreOverlay();
        EXPECT_EQ(overlay->width(), row.width);
        // The overlay is centred in the area beside the pane, not in the window, with whole-pixel
        // division.
        EXPECT_EQ(overlay->x(), (screen->area()->width() - row.width) / 2);
        EXPECT_EQ(overlay->gradeBar() != nullptr, row.gradeBar);
        EXPECT_DOUBLE_EQ(overlay->opacity(), 1.0);
        if (row.gradeBar)
        {
            EXPECT_EQ(overlay->gradeBar()->barWidth(), row.width - 2 * TopScrubberWidget::kOverhang);
            EXPECT_EQ(overlay->height(), 18);
        }
        saveScreenshot(*navigator, QString::fromLatin1(row.picture));
        if (row.mode == PlayAlongMode::performance)
        {
            // Reporting the position equal to the length marks playback as finished, which starts
            // the fade. It is part-way at 150 ms and complete by 350 ms.
            playback->timeUpdated({30.0, 30.0, 0.0, 0.0}); // the end of the song
            ASSERT_TRUE(playback->isFinished());
            advance(150);
            EXPECT_GT(overlay->opacity(), 0.0);
            EXPECT_LT(overlay->opacity(), 1.0);
            advance(200);
            EXPECT_DOUBLE_EQ(overlay->opacity(), 0.0);
        }
        navigator.reset();
    }
}

TEST_F(PlayAlongScreenTest, ANarrowWindowKeepsTheScoreOverlayInsideTheArea)
{
    // The window's start width leaves the highway area less than the
    // overlay's 616 pixels beside the open pane.
    Load options;
    options.mode = PlayAlongMode::performance;
    load(options);
    show(QSize(840, 800));
    advance(1);
    PlayAlongScoreOverlay* overlay = screen->scoreOverlay();
    // With the pane at 375 an 840-pixel window leaves 465 for the area. Plain centring would put
    // the overlay at about (465 - 616) / 2 = -75, so this check makes sure that the case under
    // test really arises.
    ASSERT_LT(screen->area()->width(), 616);
    EXPECT_GE(overlay->x(), 0);
    // QRect::right() is the last pixel inside the rectangle, so the limit is the area's width less
    // one.
    EXPECT_LE(overlay->geometry().right(), screen->area()->width() - 1);
    saveScreenshot(*navigator, QStringLiteral("play_along_screen_narrow"));
}

TEST_F(PlayAlongScreenTest, TheFinishedScoreOverlayFadesInPlaceInTheScaledCanvas)
{
    // The live score as the app makes it, so the column shows more than the
    // faint grade bar.
    scoring = [](const SessionModels& session, QWidget* parent) -> QWidget*
    { return new ScoringWidget(session, parent); };
    for (const CanvasScaleCase& scale : kCanvasScaleCases)
    {
        SCOPED_TRACE(testing::Message() << "scale " << scale.name);
        Load options;
        options.mode = PlayAlongMode::performance;
        load(options);
        ScaledCanvas canvas;
        // The navigator has to be the canvas's root to be drawn scaled, so this test does the work
        // of show() itself. The canvas owns it and takes the screen down at the end of each pass.
        auto* root = new Navigator(new QLabel(QStringLiteral("Course page")));
        canvas.setRoot(root);
        canvas.resize(scale.window);
        canvas.show();
        screen = new PlayAlongScreen(session, dependencies());
        session.reset();
        PushOptions push;
        push.animated = false;
        push.showModal = true;
        root->push(screen, push);
        ASSERT_TRUE(flushEvents());
        advance(1);
        PlayAlongScoreOverlay* overlay = screen->scoreOverlay();
        playback->timeUpdated({30.0, 30.0, 0.0, 0.0}); // the end of the song
        ASSERT_TRUE(playback->isFinished());
        // The probe needs the overlay caught in mid-fade, as it is then drawn with a partial
        // opacity; before or after the fade there would be no blend to place.
        advance(150);
        const FadeProbe probe =
            probeFade(canvas, overlay, scale.pixelRatio,
                      QStringLiteral("play_along_score_overlay_fading_at_%1").arg(QLatin1String(scale.name)));
        EXPECT_TRUE(drawnInPlace(probe));
    }
}

TEST_F(PlayAlongScreenTest, PracticeWithTheTutorialFlagWaitsForThePausePopover)
{
    preferences.setBool(QStringLiteral("show_practice_tutorial"), true);
    Load options;
    options.mode = PlayAlongMode::practice;
    load(options);
    show();
    // Half a second of frames passes with the popover open and the count-in still does not start,
    // so the wait is for the popover's closing and not for a delay.
    advance(500);
    EXPECT_EQ(popovers, QList<Popover>({Popover::pause}));
    EXPECT_FALSE(countingIn());
    EXPECT_TRUE(hostCalls(QStringLiteral("startPracticeMode")).isEmpty());
    // Closing the popover sends startPracticeMode and starts a 50 ms delay before the count-in: 49
    // ms are not enough, and one more completes it.
    pendingClosed.takeFirst()();
    settle();
    EXPECT_EQ(hostCalls(QStringLiteral("startPracticeMode")).size(), 1);
    advance(49);
    EXPECT_FALSE(countingIn());
    advance(1);
    EXPECT_TRUE(countingIn());
}

TEST_F(PlayAlongScreenTest, AGuidedFirstRunClearsBothFlagsAndStarts)
{
    preferences.setBool(QStringLiteral("show_practice_tutorial"), true);
    preferences.setBool(QStringLiteral("showed_practice_tutorial"), true);
    Load options;
    options.mode = PlayAlongMode::practice;
    options.guided = true;
    load(options);
    show();
    advance(1);
    // Comparing with an optional holding false demands that the value was stored as false; a key
    // merely missing would give an empty optional and fail.
    EXPECT_EQ(preferences.getBool(QStringLiteral("show_practice_tutorial")), std::optional<bool>(false));
    EXPECT_EQ(preferences.getBool(QStringLiteral("showed_practice_tutorial")), std::optional<bool>(false));
    EXPECT_TRUE(popovers.isEmpty());
    EXPECT_TRUE(countingIn());
    settle();
    EXPECT_EQ(hostCalls(QStringLiteral("startPracticeMode")).size(), 1);
}

// The flag belongs to practice, so a performance neither opens the popover nor waits for it, and
// no practice mode is started.
TEST_F(PlayAlongScreenTest, AStaleTutorialFlagDoesNotHoldUpAPerformance)
{
    preferences.setBool(QStringLiteral("show_practice_tutorial"), true);
    load({});
    show();
    advance(1);
    EXPECT_TRUE(popovers.isEmpty());
    EXPECT_TRUE(countingIn());
    settle();
    EXPECT_TRUE(hostCalls(QStringLiteral("startPracticeMode")).isEmpty());
}

TEST_F(PlayAlongScreenTest, ARestartCancelsTheTutorialsPendingPopoversAndStartsThemAgain)
{
    load(tutorialCourse());
    show();
    advance(1);
    ASSERT_EQ(popovers, QList<Popover>({Popover::realtimeFeedback}));
    playAlong->restart(); // flagged, and the listener starts the sequence again
    ASSERT_EQ(popovers, QList<Popover>({Popover::realtimeFeedback, Popover::realtimeFeedback}));
    // The callback taken first belongs to the run before the restart. The 2000 ms after it are
    // twice what the new run needs to reach its next popover, so a sequence still alive would have
    // shown one.
    pendingClosed.takeFirst()(); // the old run's popover closes
    advance(2000);
    EXPECT_EQ(popovers.size(), 2); // nothing more for the old run
    pendingClosed.takeFirst()();
    advance(1000);
    EXPECT_EQ(popovers.last(), Popover::progress);
}

TEST_F(PlayAlongScreenTest, ATutorialGradeCrossingEveryMarkShowsOnePopoverPerChange)
{
    load(tutorialCourse());
    show();
    advance(1);
    popovers.clear();
    // Signals are held back so the grade passes every mark before a listener hears of it. The four
    // hits fall at 2.5, 3.0, 3.5 and 4.0 seconds, the times of the loaded notes.
    playAlong->blockSignals(true);
    for (int i = 0; i < 4; ++i)
    {
        Midi note;
        note.note = 38;
        note.timestamp = 2.5 + i * 0.5;
        playAlong->addPerfectHit(note, nullptr);
    }
    playAlong->blockSignals(false);
    ASSERT_GE(playAlong->getTutorialGrade(), 1.0);
    // One notification opens one popover even though all the marks are already passed. The three
    // that follow open the remaining two and then nothing, so no popover is repeated.
    playAlong->notifyListeners();
    EXPECT_EQ(popovers, QList<Popover>({Popover::tensionRod}));
    playAlong->notifyListeners();
    playAlong->notifyListeners();
    playAlong->notifyListeners();
    EXPECT_EQ(popovers, QList<Popover>({Popover::tensionRod, Popover::songPassed, Popover::allTensionRods}));
}

TEST_F(PlayAlongScreenTest, TheEndOfAPerformanceActsOnceAndOpensTheSummary)
{
    struct Row
    {
        const char* name;
        std::int64_t isFree;
        bool fetchFails;
        QStringList expected;
    };
    // A free course skips both the post and the fetch for a guest. A failed fetch still leads to
    // the summary, just without progress, so the player is not left on the finished song.
    const Row rows[] = {
        {"guest on a paid course",
         0,
         false,
         {QStringLiteral("post"), QStringLiteral("fetch 7 0"), QStringLiteral("summary with progress")}},
        {"guest on a free course", 1, false, {QStringLiteral("summary")}},
        {"failed fetch",
         0,
         true,
         {QStringLiteral("post"), QStringLiteral("fetch 7 0"), QStringLiteral("summary")}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        calls.clear();
        fetchFails = row.fetchFails;
        Load options;
        options.course.id = 3;
        options.course.isFree = row.isFree;
        load(options);
        show();
        advance(1);
        playAlong->calculateSummary();
        // The second notification arrives when the summary already exists. The exact comparison of
        // calls then catches a repeated post, fetch or summary as well as a wrong order.
        playAlong->notifyListeners();
        playAlong->notifyListeners(); // later changes while the summary exists
        settle();
        EXPECT_EQ(calls, row.expected);
        navigator.reset();
    }
}

TEST_F(PlayAlongScreenTest, MenuCommandsActOnTheSessionExceptInTheTutorialCourse)
{
    struct Row
    {
        const char* name;
        Load options;
        bool acts;
    };
    Load practice;
    practice.mode = PlayAlongMode::practice;
    practice.sections = true;
    const Row rows[] = {{"free practice", practice, true}, {"tutorial course", tutorialCourse(), false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        load(row.options);
        show();
        advance(1);
        // Playing at 12 s with a hit in.
        playback->startPlaying();
        duration->updateProgress(12.0);
        Midi note;
        note.note = 38;
        note.timestamp = 2.5;
        playAlong->addPerfectHit(note, nullptr);
        MenuHandler handler;
        handler.handleClick(QStringLiteral("restart"), playAlong, playback, models.get<VolumeModel>(),
                            duration);
        EXPECT_EQ(countingIn(), row.acts);
        EXPECT_EQ(duration->position() == 0.0, row.acts);
        EXPECT_EQ(playAlong->sessionHits().isEmpty(), row.acts);
        navigator.reset();
    }
}

TEST_F(PlayAlongScreenTest, EscapeNeverClosesTheScreen)
{
    load({});
    show();
    advance(1);
    // handleBack() reports the request as handled although the page stays, so back navigation
    // stops at this screen; the route count of two confirms it.
    EXPECT_TRUE(navigator->handleBack());
    QTest::keyClick(screen, Qt::Key_Escape);
    EXPECT_EQ(navigator->routeCount(), 2);
    EXPECT_EQ(navigator->currentPage(), screen.data());
}

TEST_F(PlayAlongScreenTest, EscapePausesARunningSessionAndLeavesAPausedOneAlone)
{
    struct Row
    {
        const char* name;
        bool guided;
        bool playing;
        bool pauses;
    };
    for (const Row& row :
         {Row{"free practice playing", false, true, true}, Row{"free practice paused", false, false, false},
          Row{"guided practice waiting for a hit", true, false, true}})
    {
        SCOPED_TRACE(row.name);
        Load options;
        options.mode = PlayAlongMode::practice;
        options.guided = row.guided;
        load(options);
        show();
        advance(1);
        if (row.playing)
        {
            playback->startPlaying();
        }
        else
        {
            playback->pausePressed();
        }
        int pauses = 0;
        // Counts notifications that find the state paused, not transitions, so pausing an already
        // paused session would be noticed if it notified again. The screen is the connection's
        // context object and is deleted by the reset below, before the local counter goes out of
        // scope.
        QObject::connect(playback, &StateModel::changed, screen,
                         [this, &pauses]
                         {
                             if (playback->state() == PlaybackType::paused)
                             {
                                 ++pauses;
                             }
                         });
        QTest::keyClick(screen, Qt::Key_Escape);
        EXPECT_EQ(pauses, row.pauses ? 1 : 0);
        EXPECT_EQ(playback->state(), PlaybackType::paused);
        EXPECT_EQ(navigator->currentPage(), screen.data());
        navigator.reset();
    }
}

TEST_F(PlayAlongScreenTest, LeavingDetachesTheSessionThenStopsTheSongExceptInTheTutorial)
{
    struct Row
    {
        PlayAlongMode mode;
        bool stops;
    };
    for (const Row& row : {Row{PlayAlongMode::performance, true}, Row{PlayAlongMode::tutorial, false}})
    {
        SCOPED_TRACE(debugName(row.mode).toStdString());
        calls.clear();
        // The flag is set for both modes although neither is practice, because leaving the screen
        // must clear it in either case.
        preferences.setBool(QStringLiteral("show_practice_tutorial"), true);
        Load options;
        options.mode = row.mode;
        load(options);
        show();
        advance(1);
        // The recorded native calls add up over the rows, so each row compares with the count
        // taken just before leaving.
        const std::size_t stopsBefore = nativeCalls("stopSong").size();
        navigator->pop();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(screen.isNull());
        EXPECT_EQ(calls, QStringList({QStringLiteral("detach")}));
        EXPECT_EQ(preferences.getBool(QStringLiteral("show_practice_tutorial")), std::optional<bool>(false));
        EXPECT_EQ(appContext().playAlongKey, nullptr);
        // A row that expects a stop waits for the call to arrive; the tutorial row passes at once.
        // The settle() after it gives an unwanted or second stop time to be recorded before the
        // exact count.
        ASSERT_TRUE(waitFor([&] { return nativeCalls("stopSong").size() > stopsBefore || !row.stops; }));
        settle();
        EXPECT_EQ(nativeCalls("stopSong").size() - stopsBefore, row.stops ? 1u : 0u);
        navigator.reset();
    }
}

TEST_F(PlayAlongScreenTest, TheScrubberRowKeepsThePanesPaddingWithTheSectionStripClosedAndOpen)
{
    scrubber = [](const SessionModels& session, QWidget* parent) -> QWidget*
    { return new SongScrubberWidget(session, parent); };
    Load options;
    options.mode = PlayAlongMode::practice;
    options.sections = true;
    load(options);
    show();
    advance(1);
    QWidget* pane = screen->leftPane();
    auto* scrubber = pane->findChild<SongScrubberWidget*>();
    ASSERT_NE(scrubber, nullptr);
    // The closed state comes first because the loop button is what opens the strip, and the panel
    // then stays open for the second pass.
    for (const bool open : {false, true})
    {
        SCOPED_TRACE(open ? "section strip" : "track");
        if (open)
        {
            playback->loopPressed();
            // 400 ms of frames carry the strip's opening to its end, so the positions measured are
            // the resting ones.
            advance(400);
            EXPECT_TRUE(flushEvents());
        }
        ASSERT_EQ(playback->isSectionPanelOpen(), open);
        // The times, the track or strip and the pause button, 16 in from
        // both sides of the pane as its other content.
        QList<QWidget*> parts = {scrubber};
        parts += scrubber->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* part : parts)
        {
            // Hidden parts are passed over, as a widget that is not shown need not have been laid
            // out.
            if (!part->isVisible())
            {
                continue;
            }
            const QRect inPane(part->mapTo(pane, QPoint(0, 0)), part->size());
            EXPECT_GE(inPane.left(), 16) << part->objectName().toStdString();
            // The last usable pixel is width - 1 - 16: in a pane 375 wide that is 358, which
            // leaves pixels 359 to 374, 16 in number, free on the right.
            EXPECT_LE(inPane.right(), pane->width() - 1 - 16) << part->objectName().toStdString();
        }
        saveScreenshot(*navigator, open ? QStringLiteral("play_along_screen_section_strip")
                                        : QStringLiteral("play_along_screen_track"));
    }
}

} // namespace
} // namespace kadenzo::test
