// The song scrubbers of a session on the fake native library: the thin
// track's seeking, the strip's loop picking, the times and title below
// them, the pause button, and the result's section track. Pictures are
// saved under build/screenshots/.
#include "models/provider/interop_model_binding.h"
#include "play_along_fixture.h"
#include "shared_widgets_test_support.h"
#include "support/file_open_watch.h"
#include "track_image_probe.h"

#include "models/state/duration_model.h"
#include "models/state/guided_practice_model.h"
#include "models/state/playback_model.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/tabular_figures_label.h"
#include "widgets/play_along/pause_button.h"
#include "widgets/play_along/scrubber/big_scrubber_item.h"
#include "widgets/play_along/scrubber/big_scrubber_transition.h"
#include "widgets/play_along/scrubber/big_scrubber_widget.h"
#include "widgets/play_along/scrubber/small_scrubber_widget.h"
#include "widgets/play_along/scrubber/song_scrubber_widget.h"
#include "widgets/play_along/scrubber/summary_small_scrubber_widget.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Drives the scrubber widgets with simulated mouse input and a manual clock, then checks both what
// they show and which calls reach the fake native library. A test first calls load(), which builds
// the play-along, duration and playback models around a posted song, and then showScrubber() or a
// widget of its own on session(). Time updates are fed straight into the duration model, and
// settle() runs animations to their end. The widgets hold plain pointers to the models, so a
// scrubber has to go before the models are replaced.
class ScrubberWidgetsTest : public PlayAlongFixture
{
protected:
    // Verse, chorus, verse, chorus, bridge of 10 s each, a transition
    // between the first two, and a few drum notes.
    inline static const std::vector<SongNote> kStructuredSong = {
        {0, 0.0, 10.0, 4, 1},   {1, 10.0, 10.0, 10, 1}, {2, 20.0, 10.0, 4, 2}, {3, 30.0, 10.0, 10, 2},
        {4, 40.0, 10.0, 16, 1}, {5, 9.0, 2.0, 25, 1},   {6, 1.0, 0.1, 38, 90}, {7, 2.0, 0.1, 36, 90},
    };
    // Drum notes without section markers, for the case where there is nothing to snap to.
    inline static const std::vector<SongNote> kPlainSong = {{0, 1.0, 0.1, 38, 90}, {1, 2.0, 0.1, 36, 90}};

    ScrubberWidgetsTest()
    {
        // The scrubbers report through the context: to this fixture's controller.
        appContext().setAnalytics(&analytics);
    }

    // The scrubber goes first because it was built on pointers to the models. The bridge's song
    // models are reset before playback and duration are destroyed.
    ~ScrubberWidgetsTest() override
    {
        appContext().setAnalytics(nullptr);
        scrubber.reset();
        if (interop)
        {
            resetSongModels(*interop);
        }
        playback.reset();
        duration.reset();
    }

    // Replaces the whole session, so a test may call it again for another mode or song. Any
    // scrubber shown before is destroyed and has to be shown anew.
    void load(PlayAlongMode mode, const std::vector<SongNote>& notes = kStructuredSong, bool jazz = false)
    {
        scrubber.reset();
        playback.reset();
        duration.reset();
        if (interop)
        {
            resetSongModels(*interop);
        }
        KadenzoInterop& bridge = startReady();
        Chapter chapter;
        chapter.id = 7;
        chapter.bpm = 120.0;
        chapter.songTitle = songTitle;
        model = std::make_unique<PlayAlongModel>(false, nullptr, chapter, Course{}, Difficulty{}, jazz, mode,
                                                 &bridge.sender(), &clock, &analytics);
        setSongModels(bridge, model.get(), nullptr, nullptr);
        postSong(notes, {{0.0, 4, 4}}, {{0.0, 120.0}});
        duration = std::make_unique<DurationModel>(mode, &bridge.sender(), &clock);
        playback = std::make_unique<PlaybackModel>(mode, &preferences, &bridge.sender(), &clock);
        // The four values are position, song length, loop start and loop length in seconds. This
        // starts at 0 of 50 s with no loop.
        duration->timeUpdated({0.0, 50.0, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
        // Taken last, so that the calls made while loading are left out of callsSinceLoad().
        firstCall = fake.calls().size();
    }

    SessionModels session() { return {model.get(), duration.get(), playback.get()}; }

    void showScrubber(QSize size = QSize(700, 70))
    {
        scrubber = std::make_unique<SongScrubberWidget>(session(), nullptr, &clock);
        showAt(*scrubber, size);
    }

    // The calls of that name since the session was loaded.
    std::vector<FakeCall> callsSinceLoad(const std::string& name) const
    {
        std::vector<FakeCall> found;
        const auto calls = fake.calls();
        for (std::size_t i = firstCall; i < calls.size(); ++i)
        {
            if (calls[i].name == name)
            {
                found.push_back(calls[i]);
            }
        }
        return found;
    }

    // Advances the manual clock, not real time. The default of 400 ms is enough for the title's
    // slide, which is still under way after 150 ms.
    void settle(int milliseconds = 400)
    {
        clock.advance(milliseconds);
        EXPECT_TRUE(flushEvents()); // what the clock's steps posted
    }

    std::unique_ptr<DurationModel> duration;
    std::unique_ptr<PlaybackModel> playback;
    std::unique_ptr<SongScrubberWidget> scrubber;
    // Index into the fake's calls where callsSinceLoad() begins. Tests move it forward to leave
    // out calls from their own preparations.
    std::size_t firstCall = 0;
    // Copied into the chapter by load(), so a test that wants another title sets it before that.
    QString songTitle = QStringLiteral("Back Beat Boogie");
};

TEST_F(ScrubberWidgetsTest, TappingASectionLoopsItAndTappingItAgainClearsTheLoop)
{
    load(PlayAlongMode::practice);
    showScrubber();
    // Opens the strip in place of the thin track, which is why smallScrubber() is null below.
    playback->loopPressed();
    settle();
    BigScrubberWidget* strip = scrubber->bigScrubber();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(scrubber->smallScrubber(), nullptr);
    EXPECT_EQ(scrubber->scrubberBoxTarget(), 48);
    // The second section, from 10 s to 20 s. It is the second kind of section to appear in the
    // song, hence the letter B.
    const Midi chorus = model->getMidiSections()[1];
    QWidget* item = strip->viewOf(chorus);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(strip->letterOf(chorus), QStringLiteral("B"));

    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(150, 24));
    EXPECT_EQ(model->selectedSection(), chorus);
    EXPECT_EQ(strip->fillOf(chorus), QColor(0x2F, 0x84, 0x00));
    EXPECT_EQ(scrubber->bigScrubber(), strip); // changed in place
    QTest::mouseClick(strip->viewOf(chorus), Qt::LeftButton, {}, QPoint(150, 24));
    EXPECT_FALSE(model->selectedSection().has_value());
    EXPECT_EQ(strip->fillOf(chorus), QColor(0xF8, 0xF8, 0xF8));

    const auto sent = callsSinceLoad("setSongSection");
    ASSERT_EQ(sent.size(), 2u);
    // The values are start and length: the chorus starts at 10 s and lasts 10 s. Clearing the loop
    // is sent as the same call with 0 and 0.
    EXPECT_EQ(sent[0].values, (std::vector<FakeValue>{realValue(10.0), realValue(10.0)}));
    EXPECT_EQ(sent[1].values, (std::vector<FakeValue>{realValue(0.0), realValue(0.0)}));
    // Picking and clearing are both reported, so two clicks make two events.
    EXPECT_EQ(usageEvents.count(QStringLiteral("section_loop_changed(0)")), 2);

    // A transition is picked like a section.
    const Midi transition = model->getTransitions().first();
    QTest::mouseClick(strip->viewOf(transition), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(model->selectedSection(), transition);
    EXPECT_EQ(strip->fillOf(transition), QColor(0x2F, 0x84, 0x00));
}

// One starting situation for a drag on the thin track, with the position in seconds that the last
// seek should carry.
struct DragCase
{
    const char* name;
    PlayAlongMode mode;
    bool withSections; // else a song without section markers
    bool loopSelected;
    bool running;
    // None: nothing is sent.
    std::optional<double> seek;
};

class ScrubberDrag : public ScrubberWidgetsTest, public testing::WithParamInterface<DragCase>
{
};

TEST_P(ScrubberDrag, SnapsToSectionStartsInPracticeOnly)
{
    const DragCase& row = GetParam();
    load(row.mode, row.withSections ? kStructuredSong : kPlainSong);
    if (row.loopSelected)
    {
        // Loops the fourth section, 30 s to 40 s, before the scrubber is built.
        model->changeMidiSection(model->getMidiSections()[3]);
    }
    if (!row.running)
    {
        // After load() a pause would still be sent to the library, so running rows need no step
        // here. The reset takes playback out of that state, and the drag then sends no pauseSong.
        playback->reset();
    }
    // Measured after the loop and the reset above, so their calls are not mistaken for results of
    // the drag.
    const std::size_t before = fake.calls().size();
    firstCall = before;
    showScrubber();
    SmallScrubberWidget* track = scrubber->smallScrubber();
    ASSERT_NE(track, nullptr);
    const QRectF bar = track->trackRect();
    // Press at 30 %, drag to 50 %: 50 % of the sections' end (50 s) lies in
    // the third section, which starts at 20 s.
    const QPoint from(int(bar.left() + 0.3 * bar.width()), 8);
    const QPoint to(int(bar.left() + 0.5 * bar.width()), 8);
    QTest::mousePress(track, Qt::LeftButton, {}, from);
    // Built by hand so that it reports no newly changed button but the left one as held, which is
    // what makes the move a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), track->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(track, &move);
    QTest::mouseRelease(track, Qt::LeftButton, {}, to);

    const auto pauses = callsSinceLoad("pauseSong");
    const auto seeks = callsSinceLoad("setSongPosition");
    // Rows without a seek must leave the song entirely alone: a drag that paused but did not seek
    // would fail too.
    if (!row.seek)
    {
        EXPECT_TRUE(pauses.empty()) << row.name;
        EXPECT_TRUE(seeks.empty()) << row.name;
        return;
    }
    EXPECT_EQ(pauses.size(), row.running ? 1u : 0u) << row.name;
    EXPECT_EQ(playback->state(), PlaybackType::paused) << row.name;
    ASSERT_FALSE(seeks.empty()) << row.name;
    // Looks at the last seek alone. The press at 30 % means 15 s, inside the second section, so
    // earlier seeks may carry another position.
    EXPECT_EQ(seeks.back().values, std::vector<FakeValue>{realValue(*row.seek)}) << row.name;
    if (row.running)
    {
        // Paused before the first seek.
        const auto calls = fake.calls();
        // Zero stands for "not found yet", so each index keeps the first matching call and later
        // seeks of the same drag don't overwrite it.
        std::size_t pauseAt = 0;
        std::size_t seekAt = 0;
        for (std::size_t i = before; i < calls.size(); ++i)
        {
            if (calls[i].name == "pauseSong" && pauseAt == 0)
            {
                pauseAt = i;
            }
            if (calls[i].name == "setSongPosition" && seekAt == 0)
            {
                seekAt = i;
            }
        }
        EXPECT_LT(pauseAt, seekAt) << row.name;
    }
}

// The same drag to the middle gives 20.0 with sections and 0.0 without them, whether the song was
// running or paused. A selected loop, a performance and a tutorial each turn seeking off.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrubberDrag,
    testing::Values(DragCase{"practice, running", PlayAlongMode::practice, true, false, true, 20.0},
                    DragCase{"practice, paused", PlayAlongMode::practice, true, false, false, 20.0},
                    DragCase{"practice without sections", PlayAlongMode::practice, false, false, true, 0.0},
                    DragCase{"practice with a loop", PlayAlongMode::practice, true, true, true, std::nullopt},
                    DragCase{"performance", PlayAlongMode::performance, true, false, true, std::nullopt},
                    DragCase{"tutorial", PlayAlongMode::tutorial, true, false, true, std::nullopt}));

TEST_F(ScrubberWidgetsTest, WithALoopTheTrackShowsThePositionWithinIt)
{
    load(PlayAlongMode::practice);
    showScrubber();
    SmallScrubberWidget* track = scrubber->smallScrubber();
    duration->timeUpdated({25.0, 50.0, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Without a loop the value is position over song length: 25 / 50 = 0.5.
    EXPECT_DOUBLE_EQ(track->value(), 0.5);
    duration->timeUpdated({15.0, 50.0, 10.0, 10.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The loop runs from 10 s to 20 s, so the value is (15 - 10) / 10 = 0.5. The times count
    // within the loop too: 5 s gone and 5 s left, not 15 and 35.
    EXPECT_DOUBLE_EQ(track->value(), 0.5);
    EXPECT_EQ(scrubber->elapsed()->text(), QStringLiteral("00:05"));
    EXPECT_EQ(scrubber->remaining()->text(), QStringLiteral("-00:05"));
    // A loop of almost no length still counts as a loop: at its start the value is 0, whereas
    // measuring against the whole song would give 10 / 50 = 0.2.
    duration->timeUpdated({10.0, 50.0, 10.0, 0.000001}, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(track->value(), 0.0);
}

TEST_F(ScrubberWidgetsTest, ASongOfOneSectionMakesOneItemRoundAtBothEnds)
{
    load(PlayAlongMode::practice, {{0, 0.0, 30.0, 4, 1}, {1, 1.0, 0.1, 38, 90}});
    const QList<Midi> sections = model->getMidiSections();
    ASSERT_EQ(sections.size(), 1);
    // Built directly rather than through the session's scrubber, with a callback that ignores
    // picks, since just the look of the item matters.
    BigScrubberWidget strip([](const Midi&) {}, false, sections, std::nullopt, {}, 0, std::nullopt, nullptr,
                            &clock);
    showAt(strip, QSize(400, 48));
    QWidget* item = strip.viewOf(sections.first());
    ASSERT_NE(item, nullptr);
    // The item is narrower than the 400 pixel strip: a lone section is not stretched to fill it.
    EXPECT_EQ(item->width(), 220);
    const QImage image = grab(*item);
    // Transparent pixels just inside the corners show the rounding: two on the left, one on the
    // right. The opaque centre proves that the item was drawn at all.
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(218, 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(1, 46)), 0);
    EXPECT_EQ(qAlpha(image.pixel(110, 24)), 255);
}

TEST_F(ScrubberWidgetsTest, TheStripLettersSectionsByTheSessionsRule)
{
    const std::vector<SongNote> song = {{0, 0.0, 10.0, 4, 1},   {1, 10.0, 10.0, 10, 1},
                                        {2, 20.0, 10.0, 4, 2},  {3, 30.0, 10.0, 10, 2},
                                        {4, 40.0, 10.0, 16, 1}, {5, 50.0, 10.0, 7, 1}};
    for (const bool jazz : {false, true})
    {
        load(PlayAlongMode::practice, song, jazz);
        const QList<Midi> sections = model->getMidiSections();
        BigScrubberWidget strip([](const Midi&) {}, jazz, sections, std::nullopt, {}, 0, std::nullopt,
                                nullptr, &clock);
        QStringList letters;
        for (const Midi& section : sections)
        {
            letters.append(strip.letterOf(section));
        }
        // Normally letters go by first appearance: notes 4, 10, 16 and 7 become A, B, C and D, and
        // repeats reuse theirs. In jazz the letter depends on the note instead: 10 is A although
        // it comes second, 16 is B, 4 is C, and 7 has no letter and shows "-".
        EXPECT_EQ(letters, jazz ? QStringList({"C", "A", "C", "A", "B", "-"})
                                : QStringList({"A", "B", "A", "B", "C", "D"}));
        resetSongModels(*interop);
    }
}

// A mode and playback state, with whether the pause button should be visible in it.
struct PauseCase
{
    const char* name;
    PlayAlongMode mode;
    bool paused;
    bool shown;
};

class PauseButtonShown : public ScrubberWidgetsTest, public testing::WithParamInterface<PauseCase>
{
};

TEST_P(PauseButtonShown, HiddenOnlyInAPausedPerformanceOrFreePractice)
{
    const PauseCase& row = GetParam();
    load(row.mode);
    showScrubber();
    if (row.paused)
    {
        playback->pausePressed();
    }
    else
    {
        playback->startPlaying();
    }
    // The button's width and the title's slide are read after the clock has moved on, so these are
    // resting values and not a stage of the animation.
    settle();
    EXPECT_EQ(scrubber->pauseButton()->isShown(), row.shown) << row.name;
    // A hidden button shrinks to zero width, so it leaves no gap beside the track.
    EXPECT_EQ(scrubber->pauseButton()->width(), row.shown ? PauseButton::kWidth : 0) << row.name;
    // The title slides away exactly when the button goes.
    EXPECT_DOUBLE_EQ(scrubber->titleSlide(), row.shown ? 1.0 : 0.0) << row.name;
}

// Being paused hides the button in performance and practice but not in a tutorial, so the rule
// needs both the mode and the state.
INSTANTIATE_TEST_SUITE_P(
    Modes, PauseButtonShown,
    testing::Values(PauseCase{"performance, paused", PlayAlongMode::performance, true, false},
                    PauseCase{"performance, playing", PlayAlongMode::performance, false, true},
                    PauseCase{"practice, paused", PlayAlongMode::practice, true, false},
                    PauseCase{"tutorial, paused", PlayAlongMode::tutorial, true, true}));

TEST_F(ScrubberWidgetsTest, TheTitleStaysOutOfSightUntilTheSongRunsAndSlidesBackOnPause)
{
    load(PlayAlongMode::performance);
    showScrubber();
    EXPECT_EQ(scrubber->height(), SongScrubberWidget::kPerformanceHeight);
    EXPECT_EQ(scrubber->title(), QStringLiteral("Back Beat Boogie"));
    // Nothing has started yet, so the title is fully out of sight even though its text is already
    // set.
    EXPECT_DOUBLE_EQ(scrubber->titleSlide(), 0.0);
    playback->startPlaying();
    // Partway through the animation: a value strictly between 0 and 1 shows that the title slides
    // and does not jump.
    clock.advance(150);
    const double halfway = scrubber->titleSlide();
    EXPECT_GT(halfway, 0.0);
    EXPECT_LT(halfway, 1.0);
    settle();
    EXPECT_DOUBLE_EQ(scrubber->titleSlide(), 1.0);
    playback->pausePressed();
    settle();
    EXPECT_DOUBLE_EQ(scrubber->titleSlide(), 0.0);
}

// A song title from the backend is shown as it is: markup in it is neither
// drawn nor followed to a file.
TEST_F(ScrubberWidgetsTest, TheSongTitleIsPlainText)
{
    QTemporaryDir folder;
    QFile image(folder.filePath(QStringLiteral("image.png")));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    // The file really exists, so rich text that followed the img tag would open it and be noticed.
    image.write("not read");
    image.close();
    songTitle = QStringLiteral("<img src=\"%1\"><b>Boogie</b>").arg(image.fileName());
    // Starts after the file has been written and closed, so the test's own access is not counted.
    FileOpenWatch watch(image.fileName());
    ASSERT_TRUE(watch.isWatching());
    load(PlayAlongMode::performance);
    showScrubber();
    playback->startPlaying();
    settle();
    // Forces a paint, the point by which rich text would have had to load its image. Without it an
    // unopened file would prove little.
    scrubber->grab();
    auto* label = scrubber->findChild<QLabel*>(QStringLiteral("songScrubberTitle"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), songTitle);
    EXPECT_FALSE(watch.opened());
}

TEST_F(ScrubberWidgetsTest, ASelectedLoopNamesTheTitleAndThePanelHidesIt)
{
    load(PlayAlongMode::practice);
    showScrubber();
    model->changeMidiSection(model->getMidiSections()[1]);
    // With a loop selected the title is the section's label instead of the song title.
    EXPECT_EQ(scrubber->title(), model->getSectionLabel(appContext().texts()));
    EXPECT_NE(scrubber->title(), QStringLiteral("Back Beat Boogie"));
    // Opening the strip hides the title, although the loop stays selected.
    playback->loopPressed();
    EXPECT_FALSE(scrubber->isTitleShown());
}

TEST_F(ScrubberWidgetsTest, PauseButtonImagesFollowSizeModeAndGuidedPractice)
{
    const struct
    {
        PlayAlongMode mode;
        bool big;
        const char* image;
    } rows[] = {
        {PlayAlongMode::practice, false, "assets/images/learn/pause-button.png"},
        {PlayAlongMode::practice, true, "assets/images/learn/pause-button-big.png"},
        {PlayAlongMode::performance, false, "assets/images/learn/pause-button-blue.png"},
        {PlayAlongMode::tutorial, true, "assets/images/learn/pause-button-big-blue.png"},
    };
    for (const auto& row : rows)
    {
        load(row.mode);
        // Lives for one row, so it is gone before the next load() replaces the models it points
        // to.
        PauseButton button(session(), true, row.big, nullptr, &clock);
        EXPECT_EQ(button.imagePath(), QString::fromLatin1(row.image));
        EXPECT_EQ(button.targetWidth(), row.big ? 94 : 70);
        // Also loads the picture, so a path that matches the table but has no asset behind it
        // fails.
        EXPECT_FALSE(assetPixmap(button.imagePath(), 1.0).isNull()) << row.image;
        resetSongModels(*interop);
    }
}

TEST_F(ScrubberWidgetsTest, PausingATutorialMarksTheLearnersPauseAndGoesBackToTheLoopStart)
{
    load(PlayAlongMode::tutorial);
    // Position 27 s in a loop that starts at 20 s and lasts 10 s. The click has to go back to
    // 20.0, not stay at 27 or return to the song's start.
    duration->timeUpdated({27.0, 50.0, 20.0, 10.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
    PauseButton button(session(), true, false, nullptr, &clock);
    showAt(button, QSize(70, 70));
    // Drops earlier calls, so that the first seek found below comes from the click.
    firstCall = fake.calls().size();
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(35, 35));
    // The learner's own pause is recorded on the model, together with the fact that the song was
    // running when it came.
    EXPECT_TRUE(model->userPause());
    EXPECT_TRUE(model->wasRunning());
    EXPECT_EQ(playback->state(), PlaybackType::paused);
    const auto seeks = callsSinceLoad("setSongPosition");
    ASSERT_FALSE(seeks.empty());
    EXPECT_EQ(seeks.front().values, std::vector<FakeValue>{realValue(20.0)});
    EXPECT_EQ(callsSinceLoad("pauseSong").size(), 1u);
}

TEST_F(ScrubberWidgetsTest, PausingAPerformanceOnlyPauses)
{
    load(PlayAlongMode::performance);
    duration->timeUpdated({12.0, 50.0, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
    PauseButton button(session(), true, false, nullptr, &clock);
    showAt(button, QSize(70, 70));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(35, 35));
    // Unlike in the tutorial, a performance does not mark the pause as the learner's own. Playback
    // pauses and the library gets a single pauseSong.
    EXPECT_FALSE(model->userPause());
    EXPECT_EQ(playback->state(), PlaybackType::paused);
    EXPECT_EQ(callsSinceLoad("pauseSong").size(), 1u);
}

TEST_F(ScrubberWidgetsTest, SavesPicturesOfTheSessionScrubbers)
{
    load(PlayAlongMode::practice);
    duration->timeUpdated({23.0, 50.0, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
    showScrubber(QSize(760, 70));
    // Takes a pointer to the scrubber, so it has to follow showScrubber(). The thumb image arrives
    // later, and the wait runs on real time, not on the manual clock, so that the pictures include
    // it.
    playback->setupImage({2.0, scrubber.get(), QStringLiteral(KADENZO_TEST_ASSET_DIR), appContext().images});
    ASSERT_TRUE(QTest::qWaitFor([&] { return playback->thumbImage().has_value(); }, 5000));
    playback->startPlaying();
    settle();
    saveScreenshot(*scrubber, QStringLiteral("song_scrubber_small_practice"));

    playback->loopPressed();
    // The third section, 20 s to 30 s, holds the current position of 23 s, so the picture shows a
    // loop with the song inside it.
    model->changeMidiSection(model->getMidiSections()[2]);
    settle();
    saveScreenshot(*scrubber, QStringLiteral("song_scrubber_big_sections"));

    scrubber.reset();
    load(PlayAlongMode::performance);
    duration->timeUpdated({31.0, 50.0, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
    showScrubber(QSize(760, 54));
    playback->startPlaying();
    settle();
    saveScreenshot(*scrubber, QStringLiteral("song_scrubber_small_performance"));
}

} // namespace
} // namespace kadenzo::test
