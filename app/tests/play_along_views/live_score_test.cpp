// The live score panel and the guided-practice congratulations: counts of
// the valid hits by judgement, the consistency item, the perfect count's
// bounce, "Reset Score" by session kind, and the overlay's kind, texts,
// counter and entrance on the injected clock.
#include "views_test_support.h"

#include "models/classes/guided_practice_options.h"
#include "models/state/duration_model.h"
#include "models/state/guided_practice_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "support/canvas_fade_probe.h"
#include "support/manual_clock.h"
#include "support/stick_set.h"
#include "support/wait.h"
#include "utils/context/app_context.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/dialogs/reset_progress_dialog.h"
#include "widgets/highway/congrats_overlay.h"
#include "widgets/highway/score_item_widget.h"
#include "widgets/highway/scoring_widget.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/tabular_figures_label.h"

#include "app_localizations.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// The transport and song clock, recording the pauses the panel asks for.
class RecordingPlayback : public PlaybackModel
{
public:
    using PlaybackModel::PlaybackModel;
    // Counts the call first and then forwards to the base class, so the transport really pauses
    // and code that watches its state reacts as it would in the app.
    void pausePressed() override
    {
        ++pauses;
        PlaybackModel::pausePressed();
    }
    // Includes the pauses a test makes itself. A test that pauses before pressing the button has
    // to compare against the count taken beforehand.
    int pauses = 0;
};

class RecordingDuration : public DurationModel
{
public:
    using DurationModel::DurationModel;
    // Keeps the model that was handed over, so a test can check that the panel passes its own
    // session's model, and then lets the base class do the real pause.
    void pausePressed(PlayAlongModel* playAlong) override
    {
        pausedWith = playAlong;
        DurationModel::pausePressed(playAlong);
    }
    // Not owned. Null means that no pause has reached the song clock since the session was built.
    PlayAlongModel* pausedWith = nullptr;
};

// Fixture with a small known song and real models on a manual clock. A test calls session() first,
// because guided(), hit() and panel() all dereference the models it builds. Time moves for the
// animations when a test advances the clock, so the values in mid-animation are exact.
class LiveScoreTest : public testing::Test
{
protected:
    // Replaces all three models with fresh ones. A panel from an earlier session holds raw
    // pointers to the old ones, so it has to be gone before the next call; the looping tests
    // manage this by creating the panel inside the loop body.
    void session(PlayAlongMode mode)
    {
        model = std::make_unique<PlayAlongModel>(false, nullptr, Chapter{}, Course{}, Difficulty{}, false,
                                                 mode, nullptr, &clock);
        playback = std::make_unique<RecordingPlayback>(mode, nullptr, nullptr, &clock);
        duration = std::make_unique<RecordingDuration>(mode);
        // Snare quarters at 120 bpm from 1 s, a section marker (note 10) over
        // the first bar and a fill marker (note 12) over the second.
        model->startSendingMidi();
        // Running event index. The two markers take 0 and 1, so snare k is event k + 2 and falls
        // at 1.0 + 0.5 * k seconds. Event 12, for example, is k = 10 at 6.0 s. The tests that add
        // missed notes rely on this numbering.
        int index = 0;
        // At 120 bpm in 4/4 a bar lasts 2 s, so this marker covers 1.0 to 3.0 s and the next one
        // 3.0 to 5.0 s. Their velocity of 1 is the one loop() gives its loops.
        model->addMidiData(index++, 1.0, 2.0, 10, 1);
        model->addMidiData(index++, 3.0, 2.0, 12, 1);
        // Sixteen snares, the last at 1.0 + 0.5 * 15 = 8.5 s. The spacing of 0.5 s leaves a
        // quarter of a second on either side of a point midway between two notes, which is where
        // the tests place their misplayed hits.
        for (int k = 0; k < 16; ++k)
        {
            model->addMidiData(index++, 1.0 + 0.5 * k, 0.1, 38, 100);
        }
        model->startSendingTimeSignatures();
        model->addTimeSignature(0.0, 4, 4);
        model->startSendingTempos();
        model->addTempo(0.0, 120.0);
        model->temposSent();
        model->sentAllMidi(std::nullopt);
    }

    // Puts guided practice on the current session, so it has to follow session(). The position
    // counts from zero: position 2 of 5 is shown as "3/5".
    void guided(QList<ChapterLoop> loops, bool picked, int count, int position)
    {
        model->setGuidedPracticeModel(GuidedPracticeModel::createModel(
            std::move(loops), picked, GuidedPracticeOptions{}, count, position, &clock));
    }

    // A loop carrying just the marker's note and velocity; everything else keeps its default. Note
    // 10 and note 12 match the markers in the song, and another number such as 27 matches none.
    static ChapterLoop loop(int note)
    {
        ChapterLoop l;
        l.note = note;
        l.velocity = 1;
        return l;
    }

    // A played snare at `t` seconds (the latency already taken off).
    TimingAccuracy hit(double t, double velocity = 100.0)
    {
        // The model gets both times: the raw one with the latency added back and the corrected
        // one. Building the raw time from the model's own latencyDelay() keeps the judgement at
        // exactly t, whatever the delay is.
        model->checkIfNoteHit(Note{QStringLiteral("kit"), 38, velocity, t}, nullptr, false, false,
                              t + model->latencyDelay(), t, false);
        // Reads the newest session hit, so this holds as long as the call above has appended one.
        // Otherwise it would return the judgement of an earlier hit, or read from an empty list.
        return model->sessionHits().constLast().timingAccuracy;
    }

    // The panel has no parent, so the returned pointer owns it. Without the sensors argument it
    // gets a null sensors model, which suits the tests that look at the five counts alone.
    std::unique_ptr<ScoringWidget> panel(SensorsModel* sensors = nullptr)
    {
        auto widget = std::make_unique<ScoringWidget>(
            SessionModels{model.get(), duration.get(), playback.get()}, nullptr, &clock, sensors);
        // At least 640 wide, at the height the panel asks for, so that the layout is the same from
        // test to test.
        widget->resize(widget->sizeHint().expandedTo(QSize(640, 0)));
        widget->show();
        return widget;
    }

    // The shown counts in the panel's order: missed, early, perfect, late, misplayed. The
    // consistency item is not among them, so the list has five entries with or without a device.
    // Index 2 is the perfect count throughout the tests.
    static QStringList values(const ScoringWidget& widget)
    {
        QStringList shown;
        for (const ScoreItemWidget* item : widget.items())
        {
            shown << item->value();
        }
        return shown;
    }

    // Declared first so that it is destroyed last: the play-along and playback models are given
    // its address, and members are torn down in reverse order.
    ManualClock clock;
    std::unique_ptr<PlayAlongModel> model;
    std::unique_ptr<RecordingPlayback> playback;
    std::unique_ptr<RecordingDuration> duration;
};

// A sensors model with one motion sensor connected.
class ConnectedSensors
{
public:
    // The member is declared below but is already constructed when this body runs. Tests create
    // this object before the panel, so that it outlives the panel that points to its model.
    ConnectedSensors() { connectOneStickSet(sensors); }
    SensorsModel sensors;
};

TEST_F(LiveScoreTest, BeforeAnyHitEveryCountIsZeroAndTheConsistencyFull)
{
    session(PlayAlongMode::practice);
    ConnectedSensors connected;
    // Checks the setup itself. If the helper left no device connected, the missing consistency
    // item further down would look like a fault of the panel.
    ASSERT_TRUE(connected.sensors.volantixSensors().has_value());
    auto widget = panel(&connected.sensors);
    EXPECT_EQ(values(*widget), (QStringList{"0", "0", "0", "0", "0"}));
    QStringList labels;
    for (const ScoreItemWidget* item : widget->items())
    {
        labels << item->label();
        EXPECT_FALSE(item->isBouncing());
    }
    EXPECT_EQ(labels, (QStringList{"MISSED", "EARLY", "PERFECT", "LATE", "MISPLAYED"}));
    ASSERT_NE(widget->consistencyItem(), nullptr);
    EXPECT_EQ(widget->consistencyItem()->label(), QStringLiteral("CONSISTENCY"));
    // With no hits there is nothing to average, and the panel then shows full consistency instead
    // of zero.
    EXPECT_EQ(widget->consistencyItem()->value(), QStringLiteral("100%"));

    // Without a device (finger drumming, the keyboard): five items.
    SensorsModel none;
    auto bare = panel(&none);
    EXPECT_EQ(bare->consistencyItem(), nullptr);
    EXPECT_EQ(bare->items().size(), 5);
}

TEST_F(LiveScoreTest, CountsOnlyValidHitsByJudgement)
{
    // A performance: the stretch played again after a pause is marked there.
    session(PlayAlongMode::performance);
    auto widget = panel();
    // The snares lie on the half seconds, so 1.92 is 80 ms before the one at 2.0 and early, while
    // 2.58 is 80 ms after the one at 2.5 and late. 4.25 is 250 ms from both neighbours and belongs
    // to no note.
    const struct
    {
        double t;
        TimingAccuracy expected;
    } plays[] = {
        {1.0, TimingAccuracy::perfect}, {1.5, TimingAccuracy::perfect},    {1.92, TimingAccuracy::early},
        {2.58, TimingAccuracy::late},   {3.08, TimingAccuracy::late},      {3.42, TimingAccuracy::early},
        {4.0, TimingAccuracy::perfect}, {4.25, TimingAccuracy::misplayed},
    };
    for (const auto& p : plays)
    {
        ASSERT_EQ(hit(p.t), p.expected) << p.t;
    }
    // Event 12 is the snare at 6.0 s, which none of the plays above touched. With it the counts
    // are 1 missed, 2 early, 3 perfect, 2 late and 1 misplayed.
    model->addMissedNote(model->songEvents().at(12), nullptr, 6.0);
    EXPECT_EQ(values(*widget), (QStringList{"1", "2", "3", "2", "1"}));

    // The stretch played again after a pause counts for nothing.
    model->setReplayRange(5.0, 6.0);
    ASSERT_EQ(hit(5.5), TimingAccuracy::perfect);
    // Makes sure the hit was recorded and marked. Otherwise the unchanged counts below could
    // simply mean that it never reached the model.
    ASSERT_TRUE(model->sessionHits().constLast().isReplayed);
    // Event 10 is the snare at 5.0 s, inside the replayed stretch, so this miss must leave the
    // count of missed notes at 1.
    model->addMissedNote(model->songEvents().at(10), nullptr, 6.0);
    EXPECT_EQ(values(*widget), (QStringList{"1", "2", "3", "2", "1"}));
}

TEST_F(LiveScoreTest, TheModelsCountsAreThoseOfTheValidHitsAsJudgementsAreTakenBackAndReset)
{
    session(PlayAlongMode::tutorial);
    auto widget = panel();
    // What a copy of the valid hits counts, by judgement.
    const auto tally = [this]()
    {
        QStringList counts;
        for (const TimingAccuracy accuracy :
             {TimingAccuracy::missed, TimingAccuracy::early, TimingAccuracy::perfect, TimingAccuracy::late,
              TimingAccuracy::misplayed})
        {
            int count = 0;
            for (const NoteHit& valid : model->validNoteHits())
            {
                count += valid.timingAccuracy == accuracy ? 1 : 0;
            }
            EXPECT_EQ(model->validHitCount(accuracy), count) << debugName(accuracy).toStdString();
            counts << QString::number(count);
        }
        return counts;
    };
    // One hit of each played kind: on the note at 1.0, 80 ms early for 1.5, 80 ms late for 2.0,
    // and midway between 2.0 and 2.5.
    for (const double t : {1.0, 1.42, 2.08, 2.25})
    {
        hit(t);
    }
    model->setReplayRange(2.9, 3.1);
    // Judged perfect but inside the replay range, so the perfect count stays at 1 from the hit at
    // 1.0.
    ASSERT_EQ(hit(3.0), TimingAccuracy::perfect);
    model->addMissedNote(model->songEvents().at(6), nullptr, 4.0);
    EXPECT_EQ(tally(), (QStringList{"1", "1", "1", "1", "1"}));
    EXPECT_EQ(values(*widget), tally());

    // The tracking of the tutorial marks the answered notes perfect in a copy.
    QList<NoteHit> copy = model->validNoteHits();
    // Five valid hits are in the copy. The early, late and missed ones turn perfect and join the
    // one that already was, which gives 4, while the misplayed one keeps its judgement.
    for (NoteHit& valid : copy)
    {
        if (valid.timingAccuracy != TimingAccuracy::misplayed)
        {
            valid.timingAccuracy = TimingAccuracy::perfect;
        }
    }
    // The judgements change without any new hit arriving, so the model has to bring its counts up
    // to date here and the panel has to follow.
    model->takeValidHitJudgements(copy);
    EXPECT_EQ(tally(), (QStringList{"0", "0", "4", "0", "1"}));
    EXPECT_EQ(values(*widget), tally());

    model->resetScore();
    EXPECT_EQ(tally(), (QStringList{"0", "0", "0", "0", "0"}));
    EXPECT_EQ(values(*widget), tally());
}

TEST_F(LiveScoreTest, ANarrowPanelKeepsEveryItemInside)
{
    session(PlayAlongMode::performance);
    ConnectedSensors connected;
    for (const int width : {640, 400, 300})
    {
        SCOPED_TRACE(width);
        const auto widget = panel(&connected.sensors);
        widget->resize(width, widget->sizeHint().height());
        const QList<ScoreItemWidget*> items = widget->findChildren<ScoreItemWidget*>();
        // The five counts and the consistency item. Without the connected sensors there would be
        // one item fewer and the narrow widths would be easier to meet.
        ASSERT_EQ(items.size(), 6);
        for (const ScoreItemWidget* item : items)
        {
            // The items must stay 16 pixels away from either edge. At a width of 300 that leaves
            // columns 16 to 284 for all six.
            EXPECT_GE(item->geometry().left(), 16) << item->objectName().toStdString();
            EXPECT_LE(item->geometry().right(), width - 16) << item->objectName().toStdString();
        }
    }
}

TEST_F(LiveScoreTest, APerfectHitBouncesOnlyThePerfectNumber)
{
    session(PlayAlongMode::practice);
    auto widget = panel();
    ScoreItemWidget* perfect = widget->items().at(2);
    ScoreItemWidget* early = widget->items().at(1);
    // The resting offset is not zero: the number sits at 0.64, the value the bounce curve ends on,
    // so the end of the animation causes no jump.
    EXPECT_NEAR(perfect->valueOffset(), 0.64, 0.005);

    ASSERT_EQ(hit(1.0), TimingAccuracy::perfect);
    EXPECT_TRUE(perfect->isBouncing());
    // The bounce lasts 300 ms, so 75 ms is a quarter of the way, at the peak of 7.5. The next step
    // reaches 225 ms, three quarters, where the offset is 0, and the last one passes the end at
    // 325 ms.
    clock.advance(75);
    EXPECT_NEAR(perfect->valueOffset(), 7.5, 0.01);
    clock.advance(150);
    EXPECT_NEAR(perfect->valueOffset(), 0.0, 0.01);
    clock.advance(100);
    EXPECT_FALSE(perfect->isBouncing());
    EXPECT_NEAR(perfect->valueOffset(), 0.64, 0.005);

    // Another count restarts its own animation without moving its number.
    ASSERT_EQ(hit(1.42), TimingAccuracy::early);
    // The early count does run its animation, but the offset stays at rest. The checks at 75 and
    // 225 ms are the moments when the perfect number would be at its peak and at its lowest.
    EXPECT_TRUE(early->isBouncing());
    EXPECT_FALSE(perfect->isBouncing());
    clock.advance(75);
    EXPECT_NEAR(early->valueOffset(), 0.64, 0.005);
    const int top = early->valueLabel()->y();
    clock.advance(150);
    EXPECT_EQ(early->valueLabel()->y(), top);
}

TEST_F(LiveScoreTest, TheBounceCurve)
{
    // Time as a fraction of the animation. Halfway gives 0.256 * 2.5 = 0.64, the same offset as at
    // the end, with the peak before it and the zero after it.
    const struct
    {
        double t;
        double offset;
    } cases[] = {{0.25, 7.5}, {0.5, 0.256 * 2.5}, {0.75, 0.0}, {1.0, 0.64}};
    for (const auto& c : cases)
    {
        EXPECT_NEAR(ScoreItemWidget::bounceOffset(c.t), c.offset, 0.01) << c.t;
    }
}

TEST_F(LiveScoreTest, TheConsistencyIsTheMeanOfTheNewestTwentyHitsThatHaveOne)
{
    // Builds a hit list, oldest first, with nothing set but the consistency. An empty optional
    // stands for a hit that has none.
    const auto hits = [](std::initializer_list<std::optional<double>> values)
    {
        QList<NoteHit> list;
        for (const std::optional<double>& v : values)
        {
            NoteHit h;
            h.dynamicConsistency = v;
            list.append(h);
        }
        return list;
    };
    EXPECT_EQ(ScoringWidget::recentConsistency({}), 1.0);
    EXPECT_EQ(ScoringWidget::recentConsistency(hits({std::nullopt, std::nullopt})), 1.0);
    // The hit without a value is left out of both the sum and the divisor: (0.8 + 0.9) / 2 = 0.85.
    // Counting it as zero would give about 0.57.
    EXPECT_NEAR(ScoringWidget::recentConsistency(hits({0.8, std::nullopt, 0.9})), 0.85, 1e-12);
    // 25 with one: five old zeros fall out of the window of twenty.
    QList<NoteHit> many = hits({0.0, 0.0, 0.0, 0.0, 0.0});
    many += hits({std::nullopt});
    for (int i = 0; i < 20; ++i)
    {
        many += hits({0.5});
    }
    // The newest twenty values are all 0.5. Had the five zeros been averaged in, the result would
    // be 10 / 25 = 0.4.
    EXPECT_NEAR(ScoringWidget::recentConsistency(many), 0.5, 1e-12);

    session(PlayAlongMode::practice);
    ConnectedSensors connected;
    auto widget = panel(&connected.sensors);
    hit(1.0, 100.0);
    hit(1.5, 100.0);
    // A much softer stroke after two equal ones, so that the consistency drops below full.
    hit(2.0, 40.0);
    EXPECT_EQ(
        widget->consistencyItem()->value(),
        QStringLiteral("%1%").arg(qRound(ScoringWidget::recentConsistency(model->workingHits()) * 100)));
    // Without this the comparison above could pass on the starting value of 100%, with no hit
    // having had an effect.
    EXPECT_NE(widget->consistencyItem()->value(), QStringLiteral("100%"));
}

TEST_F(LiveScoreTest, ResetScoreOnlyWhilePracticeIsPaused)
{
    const struct
    {
        PlayAlongMode mode;
        bool guided;
        bool paused;
        bool present;
        bool enabled;
    } cases[] = {
        {PlayAlongMode::practice, false, true, true, true},
        {PlayAlongMode::practice, false, false, true, false},
        {PlayAlongMode::performance, false, true, true, false},
        {PlayAlongMode::tutorial, false, true, true, false},
        {PlayAlongMode::practice, true, true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << (c.guided ? " guided" : "")
                                        << (c.paused ? " paused" : " playing"));
        session(c.mode);
        if (c.guided)
        {
            guided({loop(10), loop(12)}, false, 2, 0);
        }
        if (c.paused)
        {
            // The pause comes before the panel is built, so the button starts at its final opacity
            // and the checks below need no clock advance.
            playback->pausePressed();
        }
        ASSERT_EQ(hit(1.0), TimingAccuracy::perfect);
        int opened = 0;
        auto widget = panel();
        // Stands in for the real dialog and never runs the callback it is given, which is why the
        // session still holds its one hit at the end of the case.
        widget->setResetDialogOpener([&opened](QWidget*, std::function<void()>) { ++opened; });
        ASSERT_EQ(widget->resetButton() != nullptr, c.present);
        if (!c.present)
        {
            // In guided practice there is no button at all, so the checks below would dereference
            // a null pointer.
            continue;
        }
        EXPECT_EQ(widget->isResetEnabled(), c.enabled);
        EXPECT_EQ(widget->resetOpacity(), c.enabled ? 1.0 : 0.0);
        EXPECT_EQ(widget->resetButton()->isVisibleTo(widget.get()), c.enabled);
        const QPoint centre = widget->resetButton()->boxRect().center();
        QTest::mouseClick(widget->resetButton(), Qt::LeftButton, {}, centre);
        // Calls the handler directly as well, since it must refuse by itself when resetting is
        // disabled and not depend on the button being hidden. In the enabled case both routes may
        // open the dialog, hence the check for more than zero.
        widget->resetScorePressed();
        EXPECT_EQ(opened > 0, c.enabled);
        EXPECT_EQ(model->sessionHits().size(), 1);
    }
}

TEST_F(LiveScoreTest, ResetScorePausesAndOpensTheDialogWithoutWaiting)
{
    session(PlayAlongMode::practice);
    playback->pausePressed();
    const int pausesBefore = playback->pauses;
    ASSERT_EQ(hit(1.0), TimingAccuracy::perfect);
    auto widget = panel();
    QWidget* context = nullptr;
    std::function<void()> confirm;
    // Keeps the confirmation instead of running it, so the test can look at the state between the
    // opening of the dialog and the user's answer.
    widget->setResetDialogOpener(
        [&](QWidget* where, std::function<void()> onReset)
        {
            context = where;
            confirm = std::move(onReset);
        });
    widget->resetScorePressed();
    // The panel asks for a pause even though the transport is already paused.
    EXPECT_EQ(playback->pauses, pausesBefore + 1);
    EXPECT_EQ(duration->pausedWith, model.get());
    EXPECT_EQ(context, widget.get());
    ASSERT_TRUE(confirm);
    // Opening the dialog changes nothing yet. The score goes when the stored confirmation runs
    // below.
    EXPECT_EQ(model->sessionHits().size(), 1);
    confirm();
    EXPECT_TRUE(model->sessionHits().isEmpty());
    EXPECT_TRUE(model->workingHits().isEmpty());
    EXPECT_EQ(values(*widget), (QStringList{"0", "0", "0", "0", "0"}));
}

TEST_F(LiveScoreTest, TheResetDialogOpensOverTheSessionAndItsResetEmptiesTheScore)
{
    session(PlayAlongMode::practice);
    playback->pausePressed();
    ASSERT_EQ(hit(1.0), TimingAccuracy::perfect);
    // Created without an owner here and handed to the navigator as its first page. The dialog is
    // then looked up inside the navigator, because that is where it opens over the session.
    auto* page =
        new ScoringWidget(SessionModels{model.get(), duration.get(), playback.get()}, nullptr, &clock);
    Navigator navigator(page);
    navigator.resize(800, 600);
    navigator.show();
    QTest::mouseClick(page->resetButton(), Qt::LeftButton, {}, page->resetButton()->boxRect().center());
    auto* dialog = navigator.findChild<ResetProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The dialog is open, but the score is still there until its own reset button is clicked.
    EXPECT_EQ(model->sessionHits().size(), 1);
    QTest::mouseClick(dialog->resetButton(), Qt::LeftButton, {}, dialog->resetButton()->boxRect().center());
    EXPECT_TRUE(model->sessionHits().isEmpty());
    EXPECT_EQ(page->items().at(2)->value(), QStringLiteral("0"));
    EXPECT_EQ(playback->state(), PlaybackType::paused);
}

TEST_F(LiveScoreTest, TheButtonFadesAsTheTransportChanges)
{
    session(PlayAlongMode::practice);
    auto widget = panel();
    EXPECT_EQ(widget->resetOpacity(), 0.0);
    playback->pausePressed();
    // The button is enabled as soon as the transport pauses, while the opacity follows over 300
    // ms: 0.5 at 150 ms and 1.0 at 300 ms. Playing again likewise disables it at once and fades it
    // out afterwards.
    EXPECT_TRUE(widget->isResetEnabled());
    clock.advance(150);
    EXPECT_NEAR(widget->resetOpacity(), 0.5, 0.01);
    clock.advance(150);
    EXPECT_EQ(widget->resetOpacity(), 1.0);
    playback->playPressed(model.get(), 0.0);
    EXPECT_FALSE(widget->isResetEnabled());
    clock.advance(300);
    EXPECT_EQ(widget->resetOpacity(), 0.0);
}

TEST_F(LiveScoreTest, TheResetButtonFadesInPlaceInTheScaledCanvas)
{
    for (const CanvasScaleCase& scale : kCanvasScaleCases)
    {
        SCOPED_TRACE(testing::Message() << "scale " << scale.name);
        session(PlayAlongMode::practice);
        ScaledCanvas canvas;
        auto* root = new QWidget;
        root->setAutoFillBackground(true);
        QPalette palette = root->palette();
        palette.setColor(QPalette::Window, QColor::fromRgba(0xFFEFEFEF));
        root->setPalette(palette);
        auto* widget =
            new ScoringWidget(SessionModels{model.get(), duration.get(), playback.get()}, root, &clock);
        // Placed away from the origin, so that a fade drawn at a wrong offset or scale in the
        // canvas would show up as a shift.
        widget->setGeometry(QRect(QPoint(180, 240), widget->sizeHint().expandedTo(QSize(640, 0))));
        canvas.setRoot(root);
        canvas.resize(scale.window);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
        ASSERT_TRUE(flushEvents());
        playback->pausePressed();
        // Stops halfway through the 300 ms fade. The opacity effect sits on the button's parent
        // and has to be active while the probe takes its picture.
        clock.advance(150);
        QWidget* holder = widget->resetButton()->parentWidget();
        ASSERT_NE(holder->graphicsEffect(), nullptr);
        const FadeProbe probe =
            probeFade(canvas, holder, scale.pixelRatio,
                      QStringLiteral("score_panel_reset_fading_at_%1").arg(QLatin1String(scale.name)));
        EXPECT_TRUE(drawnInPlace(probe));
    }
}

TEST_F(LiveScoreTest, APictureOfTheScorePanel)
{
    session(PlayAlongMode::practice);
    ConnectedSensors connected;
    playback->pausePressed();
    for (const double t : {1.0, 1.5, 1.92, 2.5, 3.08, 3.5, 4.0, 4.5})
    {
        // Six of the eight times fall exactly on a snare, which gives the perfect count of 6
        // checked below; 1.92 is early and 3.08 late. The strokes from 3.0 s on are softer, so the
        // velocities differ.
        hit(t, t < 3.0 ? 100.0 : 85.0);
    }
    model->addMissedNote(model->songEvents().at(14), nullptr, 7.0);
    auto widget = panel(&connected.sensors);
    // Longer than the 300 ms animations, so the picture shows the panel at rest.
    clock.advance(400);
    const QImage image = grabOn(*widget, QColor::fromRgba(0xFFEFEFEF));
    saveScreenshot(image, QStringLiteral("score_panel"));
    EXPECT_EQ(widget->items().at(2)->value(), QStringLiteral("6"));
    EXPECT_TRUE(widget->resetButton()->isVisibleTo(widget.get()));
}

// The brightest pixel of an item's label or value, as drawn on black.
int brightestGray(ScoreItemWidget* item, bool value)
{
    QImage image(item->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    // Draws without the widget's background, so the black fill stays and whatever is brighter
    // comes from the text.
    item->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const int labelRows = int(ScoreItemWidget::kLabelHeight);
    int brightest = 0;
    for (int y = value ? labelRows : 0; y < (value ? image.height() : labelRows); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            brightest = std::max(brightest, qGray(image.pixel(x, y)));
        }
    }
    return brightest;
}

TEST_F(LiveScoreTest, TheTextTurnsWhiteInTheDarkAppearanceOverThreeHundredMilliseconds)
{
    session(PlayAlongMode::practice);
    ConnectedSensors connected;
    playback->pausePressed();
    auto widget = panel(&connected.sensors);
    ASSERT_NE(widget->consistencyItem(), nullptr);
    const QColor light = QColor::fromRgba(0xFF696969);
    const int lightLabel = brightestGray(widget->items().at(2), false);
    const int lightValue = brightestGray(widget->items().at(2), true);

    widget->setDarkAppearance(true);
    struct Step
    {
        int ms;
        bool between;
    };
    // The clock adds up: the first check is at 150 ms, in the middle of the change, and the second
    // at 310 ms, just past its end at 300.
    for (const Step step : {Step{150, true}, Step{160, false}})
    {
        clock.advance(step.ms);
        for (ScoreItemWidget* item : widget->findChildren<ScoreItemWidget*>())
        {
            SCOPED_TRACE(item->objectName().toStdString());
            const QColor shown = item->textColor();
            if (step.between)
            {
                // The light colour is a grey with red at 105, so a value strictly between 105 and
                // 255 shows that the change is under way and not a jump. Red alone is enough
                // because both ends are neutral.
                EXPECT_GT(shown.red(), light.red());
                EXPECT_LT(shown.red(), 255);
            }
            else
            {
                EXPECT_EQ(shown, QColor(Qt::white));
            }
        }
    }
    // Going from grey 105 to white adds up to 150 levels. Asking for 60 leaves room for thin,
    // smoothed strokes that never reach the full colour.
    EXPECT_GT(brightestGray(widget->items().at(2), false), lightLabel + 60);
    EXPECT_GT(brightestGray(widget->items().at(2), true), lightValue + 60);
    saveScreenshot(grabOn(*widget, QColor(Qt::black)), QStringLiteral("score_panel_dark"));

    // And back to the light look.
    widget->setDarkAppearance(false);
    clock.advance(310);
    EXPECT_EQ(widget->items().at(0)->textColor(), light);
    // An exact match with the first measurement, so nothing of the dark look may remain after the
    // change back.
    EXPECT_EQ(brightestGray(widget->items().at(2), false), lightLabel);
    EXPECT_EQ(brightestGray(widget->items().at(2), true), lightValue);
}

TEST_F(LiveScoreTest, TheCongratulationsKindComesFromTheQueuedLoops)
{
    session(PlayAlongMode::practice);
    // The current loop's marker decides between fill and groove, and an unknown marker counts as
    // groove. A single remaining loop means the final congratulations, unless the loop was picked,
    // in which case its marker decides again. An empty queue has no kind.
    const struct
    {
        QList<int> loops; // marker notes, the first is the current loop
        bool picked;
        std::optional<CongratsType> kind;
    } cases[] = {
        {{10}, false, CongratsType::finalSong},
        {{10, 12}, false, CongratsType::groove},
        {{12, 10}, false, CongratsType::fill},
        {{12}, true, CongratsType::fill},
        {{10}, true, CongratsType::groove},
        {{27, 10}, false, CongratsType::groove}, // no such marker in the song
        {{}, false, std::nullopt},
    };
    for (const auto& c : cases)
    {
        QList<ChapterLoop> loops;
        for (const int note : c.loops)
        {
            loops << loop(note);
        }
        guided(loops, c.picked, 5, 2);
        CongratsOverlay overlay(model->guidedPracticeModel(), model.get(), nullptr, &clock, [] { return 4; });
        EXPECT_EQ(overlay.congratsType(), c.kind) << c.loops.size() << c.picked;
        // Holds for every case, the empty queue included: the counter comes from the position and
        // count given, 2 + 1 of 5, and not from the length of the queue.
        EXPECT_EQ(overlay.counterText(), QStringLiteral("3/5"));
    }
}

TEST_F(LiveScoreTest, TheCongratulationsTextsByKindAndVariant)
{
    // Fills have no tenth text, so variant 10 falls back to the ninth. Without a kind the tenth
    // final text is used, whatever the variant.
    const struct
    {
        std::optional<CongratsType> kind;
        int variant;
        const char* title;
        const char* body;
    } cases[] = {
        {CongratsType::groove, 1, "grooveCongrats1Title", "grooveCongrats1Body"},
        {CongratsType::groove, 10, "grooveCongrats10Title", "grooveCongrats10Body"},
        {CongratsType::fill, 9, "fillCongrats9Title", "fillCongrats9Body"},
        {CongratsType::fill, 10, "fillCongrats9Title", "fillCongrats9Body"},
        {CongratsType::finalSong, 3, "finalCongrats3Title", "finalCongrats3Body"},
        {std::nullopt, 2, "finalCongrats10Title", "finalCongrats10Body"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CongratsOverlay::titleKey(c.kind, c.variant), QLatin1String(c.title));
        EXPECT_EQ(CongratsOverlay::bodyKey(c.kind, c.variant), QLatin1String(c.body));
    }

    session(PlayAlongMode::practice);
    guided({loop(12), loop(10)}, false, 4, 0);
    CongratsOverlay fill(model->guidedPracticeModel(), model.get(), nullptr, &clock, [] { return 10; });
    // The variant keeps the drawn number 10; the fallback to the ninth text happens when the title
    // and body are looked up.
    EXPECT_EQ(fill.variant(), 10);
    EXPECT_EQ(fill.title(), QStringLiteral("PERFECT FILL!"));
    EXPECT_EQ(fill.body(), QStringLiteral("Your fills bring out the best in the groove."));
}

TEST_F(LiveScoreTest, TheOverlayFadesAndSpringsInOverHalfASecond)
{
    session(PlayAlongMode::practice);
    guided({loop(10)}, false, 3, 2);
    int drawn = 0;
    CongratsOverlay overlay(model->guidedPracticeModel(), model.get(), nullptr, &clock,
                            [&drawn]
                            {
                                ++drawn;
                                return 5;
                            });
    // The variant is drawn once, on construction. Drawing again during the animation would change
    // the text while it is being read, so the count is checked again at the end.
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(overlay.fade(), 0.0);
    EXPECT_EQ(overlay.scale(), 0.0);
    // The overlay lies over the page, and with this attribute clicks still reach what is
    // underneath.
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
    clock.advance(100);
    EXPECT_GT(overlay.scale(), 1.0); // the spring overshoots
    // 500 ms in total. By now the overshoot has settled, and both values must be exactly 1 and not
    // merely close to it.
    clock.advance(400);
    EXPECT_EQ(overlay.fade(), 1.0);
    EXPECT_EQ(overlay.scale(), 1.0);
    EXPECT_EQ(overlay.title(), QStringLiteral("EXCELLENT PROGRESS!"));
    EXPECT_EQ(overlay.counterText(), QStringLiteral("3/3"));
    EXPECT_EQ(drawn, 1);
}

TEST_F(LiveScoreTest, APictureOfTheCongratulations)
{
    session(PlayAlongMode::practice);
    guided({loop(10), loop(12)}, false, 4, 1);
    QWidget screen;
    screen.resize(1024, 640);
    screen.setAutoFillBackground(true);
    QPalette palette = screen.palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(0xFFEFEFEF));
    screen.setPalette(palette);
    auto* overlay =
        new CongratsOverlay(model->guidedPracticeModel(), model.get(), &screen, &clock, [] { return 6; });
    // Covers the whole screen, so the corner pixel sampled below lies under the backdrop and away
    // from the text in the middle.
    overlay->setGeometry(screen.rect());
    screen.show();
    clock.advance(600);
    const QImage image = grabOn(screen, QColor::fromRgba(0xFFEFEFEF));
    saveScreenshot(image, QStringLiteral("congrats_overlay"));
    EXPECT_EQ(overlay->title(), QStringLiteral("EXCELLENT PULSE!"));
    // The backdrop dims the page: black at 45 %.
    const QColor corner = image.pixelColor(4, 4);
    // 0xEF is 239, and 55 % of it remains: 239 * 0.55 = 131.45, rounded to 131. The tolerance of 3
    // allows for rounding in the blending.
    EXPECT_NEAR(corner.red(), qRound(0xEF * 0.55), 3);
}

} // namespace
} // namespace kadenzo::test
