// The kit view, the finger-drumming pads and the free-play screen,
// offscreen on the seeded kits; each test saves what it shows under
// build/screenshots/.
#include "drum_kit_fixture.h"

#include "models/classes/note.h"
#include "screens/free_play/free_play_screen.h"
#include "screens/free_play/keyboard_drumming_hint.h"
#include "support/manual_frame_ticker.h"
#include "support/test_screen_factory.h"
#include "support/wait.h"
#include "utils/context/app_context.h"
#include "utils/text/app_locale.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/drum_kit/drum_kit_loading_widget.h"
#include "widgets/drum_kit/drum_kit_widget.h"
#include "widgets/drum_kit/finger_drum_pad_desktop.h"
#include "widgets/drum_kit/stick_animation_widget.h"
#include "widgets/feedback/kadenzo_notification.h"
#include "widgets/navigation/hero_transition.h"
#include "widgets/navigation/navigator.h"
#include "widgets/navigation/push_options.h"
#include "widgets/page/styled_label.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QVariantAnimation>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace kadenzo::test
{
namespace
{

// Common ground for the tests below. Each test starts by pointing the app context, which is shared
// beyond a single test, at the test assets, the English locale and this fixture's sender, so a
// language that one test switches to is not carried into the next.
class FreePlayTest : public DrumKitFixture
{
protected:
    TestScreenFactory screens;
    FreePlayTest()
    {
        appContext().assetsPath = QString::fromUtf8(KADENZO_TEST_ASSET_DIR);
        appContext().setLocale(QLocale(QLocale::English));
        // Resolved on each call, so the sender is the one `interop` holds at that moment. The
        // lambda captures the fixture, which is why the destructor takes it out again: left in
        // place, it would refer to a destroyed object.
        appContext().sender = [this]() { return &interop->sender(); };
    }
    ~FreePlayTest() override { appContext().sender = nullptr; }
    // The kits' names in the app's language, as the start wires them.
    DrumKitModel::Services services() override
    {
        DrumKitModel::Services wired = DrumKitFixture::services();
        // The locale is read each time the code is asked for, so a switch made by changeLanguage()
        // needs no new wiring. The other services stay as the base fixture sets them.
        wired.languageCode = [] { return languageCodeOf(appContext().locale()); };
        return wired;
    }
    // The app's language becomes `code`, and the root tells the screen.
    static void changeLanguage(QWidget& screen, const char* code)
    {
        // The locale must be set before the event: sendEvent() runs the handlers before it
        // returns, and they have to find the new language. For the same reason a test can check
        // the result on the very next line.
        appContext().setLocale(QLocale(QString::fromLatin1(code)));
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&screen, &change);
    }

    void save(QWidget& widget, const QString& name)
    {
        // mkpath() also succeeds when the directory is already there, so the tests can run in any
        // order. The pictures are for looking at; no test here reads one back.
        QDir().mkpath(QString::fromUtf8(KADENZO_SCREENSHOT_DIR));
        widget.grab().save(QString::fromUtf8(KADENZO_SCREENSHOT_DIR) + QLatin1Char('/') + name +
                           QStringLiteral(".png"));
    }

    // Presses at a point of the kit's base area; returns the notes played.
    std::vector<long long> pressKit(DrumKitWidget& kit, QPointF base)
    {
        // Calls made before the press are left out by remembering how many there were. Only what
        // the library has received by the time press and release return is counted, so a note sent
        // later from the event loop would not show up in the result.
        const std::size_t first = fake.calls().size();
        // Kit units become widget pixels by the scale alone: (100, 80) at scale 0.75 is pressed at
        // (75, 60). The kit's scroll offset is not taken off, so a test with a cut-off kit has to
        // work out its own point, as the narrow-area test does.
        QTest::mousePress(&kit, Qt::LeftButton, Qt::NoModifier, (base * kit.scale()).toPoint());
        QTest::mouseRelease(&kit, Qt::LeftButton, Qt::NoModifier, (base * kit.scale()).toPoint());
        std::vector<long long> notes;
        for (std::size_t i = first; i < fake.calls().size(); ++i)
        {
            if (fake.calls()[i].name == "playNote")
            {
                notes.push_back(fake.calls()[i].values.front().integer);
            }
        }
        return notes;
    }

    NotesModel& notes() { return *kitRegistry.get<NotesModel>(); }

    // A point of the piece with `note` where its own picture is opaque.
    static QPointF opaquePoint(const DrumKitWidget& kit, int note) { return kit.pieceRect(note).center(); }
};

// The area of a widget that was repainted since the last clear().
class PaintRecorder : public QObject
{
public:
    // The filter sees the widget's own events, not those of its children. Create the recorder
    // after the widget and clear `painted` once the first showing has been flushed; otherwise the
    // initial full paint hides what a later step repaints.
    explicit PaintRecorder(QWidget& widget) { widget.installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
        {
            // Regions add up over several paint events, so a repaint of the wrong area stays
            // visible even when a correct one follows it.
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        // False lets the event go on to the widget; true would swallow the paint and change what
        // is being measured.
        return false;
    }
};

// Covers both sides of the decoding. Piece positions are known before the pictures are, so the
// same point can be pressed twice: first without effect, then, after settle(), playing note 36.
// The last press, near the view's corner, meets no piece.
TEST_F(FreePlayTest, APressPlaysThePieceUnderItOnceTheImagesAreDecoded)
{
    createModel();
    DrumKitWidget kit(kitRegistry, 1.0);
    kit.show();
    const QPointF kick = opaquePoint(kit, 36);
    ASSERT_FALSE(kit.decoded());
    EXPECT_TRUE(pressKit(kit, kick).empty());

    settle();
    ASSERT_TRUE(kit.decoded());
    EXPECT_EQ(pressKit(kit, kick), std::vector<long long>{36});
    EXPECT_EQ(log.back(), QStringLiteral("NotesModel.playNoteManually(1, 36)"));
    EXPECT_TRUE(pressKit(kit, QPointF(2, 2)).empty());
    save(kit, QStringLiteral("drum_kit_widget"));
}

// The library reports a kit's loading a few hundred times; none of these
// reports may take the decoded pieces away, or drop a hit meanwhile.
TEST_F(FreePlayTest, LoadingReportsKeepThePiecesDecodedAndPlayable)
{
    createModel();
    DrumKitWidget kit(kitRegistry, 1.0);
    kit.show();
    settle();
    ASSERT_TRUE(kit.decoded());
    const QPointF kick = opaquePoint(kit, 36);
    // Nothing settles between a report and the press, so pieces that were dropped and decoded
    // again in the background would fail here, even if they came back a moment later.
    for (const double progress : {0.0, 0.5, 1.0})
    {
        model().drumKitLoaded(progress);
        EXPECT_TRUE(kit.decoded()) << progress;
        EXPECT_EQ(pressKit(kit, kick), std::vector<long long>{36}) << progress;
    }
}

// Looks for its two test points in the pictures themselves instead of fixing coordinates: one
// where snare and kick are both opaque, and one where the snare's box covers the kick but its
// pixel is clear. The first must play 38, the second 36.
TEST_F(FreePlayTest, TheHigherPieceWinsAndATransparentCornerPlaysThePieceBelow)
{
    createModel();
    DrumKitWidget kit(kitRegistry, 1.0);
    settle();
    // The snare (z 13 in the seeded Standard kit) sits over the kick (z 12) and the hi-hat stand.
    const QRectF snare = kit.pieceRect(38);
    const QRectF kick = kit.pieceRect(36);
    const QRectF overlap = snare.intersected(kick);
    ASSERT_FALSE(overlap.isEmpty());
    QImage snareImage(QString::fromUtf8(KADENZO_TEST_ASSET_DIR) +
                      "/assets/SampleLibraries/Standard/Snare/image.png");
    QImage kickImage(QString::fromUtf8(KADENZO_TEST_ASSET_DIR) +
                     "/assets/SampleLibraries/Standard/Kick/image.png");
    std::optional<QPointF> both;
    std::optional<QPointF> onlyKick;
    // Steps one kit unit at a time, starting half a unit inside the overlap. As the overlap lies
    // within both boxes, subtracting a piece's top left gives an index into its picture: a point
    // 12.5 units from the snare's left reads column 12.
    for (double y = overlap.top() + 0.5; y < overlap.bottom(); y += 1.0)
    {
        for (double x = overlap.left() + 0.5; x < overlap.right(); x += 1.0)
        {
            const bool snareOpaque =
                qAlpha(snareImage.pixel(int(x - snare.left()), int(y - snare.top()))) != 0;
            const bool kickOpaque = qAlpha(kickImage.pixel(int(x - kick.left()), int(y - kick.top()))) != 0;
            if (snareOpaque && kickOpaque && !both)
            {
                both = QPointF(x, y);
            }
            // A third piece could take the hit instead of the kick, so a point within any other
            // piece's box is passed over, even if that piece is clear there. Items with note 0 do
            // not count as rivals, nor do the snare and the kick themselves.
            bool underAnother = false;
            for (const DrumKitItem& item : model().drumKitItems())
            {
                const QRectF other = kit.pieceRect(int(item.midiNote));
                underAnother = underAnother || (item.midiNote != 36 && item.midiNote != 38 &&
                                                item.midiNote != 0 && other.contains(QPointF(x, y)));
            }
            if (!snareOpaque && kickOpaque && !underAnother && !onlyKick)
            {
                onlyKick = QPointF(x, y);
            }
        }
    }
    // Both points are dereferenced next. If the pictures ever change so that one cannot be found,
    // the test stops here instead of reading an empty optional.
    ASSERT_TRUE(both && onlyKick);
    EXPECT_EQ(pressKit(kit, *both), std::vector<long long>{38});
    EXPECT_EQ(pressKit(kit, *onlyKick), std::vector<long long>{36});
}

// One played note and the light expected from it. The piece that is played and the piece that is
// looked at are kept apart because a pedal or open hi-hat note lights the piece with note 42.
struct LightCase
{
    const char* label;
    int note;
    // Empty stands for a note that arrives without a velocity, which still has to light its piece.
    std::optional<double> velocity;
    int lightNote; // the piece looked at
    // The expected values fit velocity / 128 * 0.4 with a ceiling of 0.35: 100 gives 0.3125, while
    // 127 would give 0.396875 and is held at 0.35. Without a velocity the expected 0.28125 equals
    // what 90 would give.
    double level;
};

class LightTest : public FreePlayTest, public testing::WithParamInterface<LightCase>
{
};

TEST_P(LightTest, APlayedNoteLightsItsPiece)
{
    createModel();
    DrumKitWidget kit(kitRegistry, 1.0);
    settle();
    notes().handleNoteOn(QStringLiteral("Kit"), 0, GetParam().note, GetParam().velocity, 0.0);
    // The light is asked for by pad and note together, so the pad id has to be found through the
    // items first. It stays -1 if the kit has no piece with that note.
    int pad = -1;
    for (const DrumKitItem& item : model().drumKitItems())
    {
        if (item.midiNote == GetParam().lightNote)
        {
            pad = model().getPadId(item);
        }
    }
    // Read straight after the note, before the clock moves, so this is the level at the start of
    // the light and not a faded one.
    EXPECT_DOUBLE_EQ(kit.lightLevel(pad, GetParam().lightNote), GetParam().level);
}

// The label becomes part of the test's name, so it has to be unique within the list and made of
// letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(Notes, LightTest,
                         testing::Values(LightCase{"pedalLightsTheHiHat", 44, 100.0, 42, 0.3125},
                                         LightCase{"openLightsTheHiHat", 46, 127.0, 42, 0.35},
                                         LightCase{"halfOpenLightsNothing", 146, 100.0, 42, 0.0},
                                         LightCase{"noVelocity", 38, std::nullopt, 38, 0.28125},
                                         LightCase{"loudest", 38, 127.0, 38, 0.35}),
                         [](const auto& info) { return std::string(info.param.label); });

// In each column, the first and the last row with an opaque pixel of a
// piece's base picture placed at `topLeft`, in kit units; none when clear.
std::optional<std::pair<double, double>> opaqueSpan(const QImage& image, QPointF topLeft, double x)
{
    // A column outside the picture never enters the loop and gives an empty span, just like a
    // column that is clear from top to bottom.
    const int column = int(x - topLeft.x());
    std::optional<std::pair<double, double>> span;
    for (int row = 0; column >= 0 && column < image.width() && row < image.height(); ++row)
    {
        if (qAlpha(image.pixel(column, row)) != 0)
        {
            const double y = topLeft.y() + row;
            // The first opaque row sets both ends, and later ones move only the second, so gaps in
            // between do not matter. With the picture's top at 19.5 and rows 3, 4 and 9 opaque,
            // the span is 22.5 to 28.5.
            span = span ? std::make_pair(span->first, y) : std::make_pair(y, y);
        }
    }
    return span;
}

// Goes through five kits and compares pictures, not widgets: for each stand and its piece it reads
// the pixel column under the piece's middle and checks that no gap shows between the two.
TEST_F(FreePlayTest, EveryStandReachesUpToThePieceItCarries)
{
    createModel();
    const std::pair<const char*, const char*> carried[] = {
        {"Snare Stand Placeholder", "Snare"},     {"Ride Stand Placeholder", "Ride"},
        {"HiHat Stand Placeholder", "HiHat"},     {"Crash 1 Stand Placeholder", "Crash 1"},
        {"Crash 2 Stand Placeholder", "Crash 2"}, {"China Stand Placeholder", "China"},
    };
    // Places an item as in an unmirrored kit: the stored positions are fractions of a 375 by 250
    // area that begins at (38, 19.5). An item at 0.5, 0.5 has its top left at (225.5, 144.5).
    const auto topLeftOf = [](const DrumKitItem& item)
    { return QPointF(38.0 + 375.0 * item.screenX, 19.5 + 250.0 * item.screenY); };
    const auto imageOf = [](const DrumKitItem& item) {
        return QImage(QString::fromUtf8(KADENZO_TEST_ASSET_DIR) + QStringLiteral("/assets/") +
                      item.imageFile);
    };
    int stands = 0;
    QString previousLibrary;
    const auto libraryOf = [this]
    {
        const std::vector<DrumKitItem> items = model().drumKitItems();
        // The second part of the image path names the library, for example Standard in
        // SampleLibraries/Standard/Snare/image.png. An empty list gives an empty name, which the
        // wait below takes as not loaded yet.
        return items.empty() ? QString() : items.front().imageFile.section(QLatin1Char('/'), 1, 1);
    };
    for (int position = 0; position < 5; ++position)
    {
        selectKit(position);
        // Every seeded kit has a library of its own.
        ASSERT_TRUE(waitFor([&] { return !libraryOf().isEmpty() && libraryOf() != previousLibrary; }));
        // Kept for the next round, where the wait ends only once the items come from a different
        // library. Without it the loop could check the kit before the switch a second time.
        previousLibrary = libraryOf();
        // A copy on purpose: the iterators found by name point into it and must stay valid until
        // the end of this round.
        const std::vector<DrumKitItem> items = model().drumKitItems();
        // By name: a lambda cannot capture the structured bindings below.
        const auto named = [&items](const char* name)
        {
            return std::find_if(items.begin(), items.end(),
                                [name](const DrumKitItem& item) { return item.name == QLatin1String(name); });
        };
        for (const auto& [standName, pieceName] : carried)
        {
            const auto stand = named(standName);
            const auto piece = named(pieceName);
            if (stand == items.end() || piece == items.end())
            {
                // Not every kit has all six pairs, so a missing stand or piece is no failure here.
                // The total after the loop makes sure that enough pairs were really compared.
                continue;
            }
            ++stands;
            const QImage pieceImage = imageOf(*piece);
            const QImage standImage = imageOf(*stand);
            // Checked before the spans are taken, so that a picture that failed to load is
            // reported as such and not as a gap.
            ASSERT_FALSE(pieceImage.isNull() || standImage.isNull()) << standName;
            // The upright stands under the middle of its piece and starts
            // no lower than the piece (or its tube) ends there.
            const double middle = topLeftOf(*piece).x() + pieceImage.width() / 2.0;
            const auto pieceSpan = opaqueSpan(pieceImage, topLeftOf(*piece), middle);
            const auto standSpan = opaqueSpan(standImage, topLeftOf(*stand), middle);
            ASSERT_TRUE(pieceSpan && standSpan) << position << " " << standName;
            // y grows downwards, so a stand that starts too low has the larger value. One unit is
            // allowed because a stand beginning in the very next row still touches: a piece that
            // ends at 120.5 accepts a stand from 121.5 upwards.
            EXPECT_LE(standSpan->first, pieceSpan->second + 1.0) << position << " " << standName;
        }
    }
    // Five kits with six pairs each would be 30, of which the seeded kits have 21. The exact
    // number keeps the skipping above from hiding a renamed stand or piece; adapt it when the
    // seeded kits change.
    EXPECT_EQ(stands, 21);
    // The last switch's re-reads finish before the database closes.
    drainDatabase();
}

// Both kicks share note 36, so only the pad id tells them apart. With a sensor the hover state
// decides which one lights; for the electronic kit there is no such choice and both do.
TEST_F(FreePlayTest, OfMetalsTwoKicksASensorLightsOnlyItsHoveredFootPad)
{
    createModel();
    selectKit(3);
    DrumKitWidget kit(kitRegistry, 1.0);
    settle();
    auto* hover = kitRegistry.get<HoverModel>();
    hover->handleHoverStateChanged(QStringLiteral("VX A"), 0, 2);
    // The hover is reported first and 150 ms pass on the fixture's clock before the hit, so the
    // hit finds pad 2 already hovered.
    clock.advance(150);

    notes().handleNoteOn(QStringLiteral("VX A"), 0, 36, 100.0, 0.0);
    EXPECT_DOUBLE_EQ(kit.lightLevel(2, 36), 0.3125);
    EXPECT_DOUBLE_EQ(kit.lightLevel(1, 36), 0.0);

    // The cast relies on the fixture having registered its own sensors model. From here on the
    // same note counts as coming from an electronic kit; pad 1 is the telling one, since it was
    // dark a moment ago.
    static_cast<TestSensorsModel*>(kitRegistry.get<SensorsModel>())->electronic = true;
    notes().handleNoteOn(QStringLiteral("E-Kit"), 0, 36, 100.0, 0.0);
    EXPECT_DOUBLE_EQ(kit.lightLevel(1, 36), 0.3125);
    EXPECT_DOUBLE_EQ(kit.lightLevel(2, 36), 0.3125);
    save(kit, QStringLiteral("drum_kit_widget_metal"));
}

// Time moves only through the manual ticker, so the stages of the bounce can be checked one by
// one: frames start with the note, the repaint stays within the piece, and after the fade neither
// frames nor paints follow.
TEST_F(FreePlayTest, ABounceRepaintsOnlyItsPieceAndTheFramesStopAtRest)
{
    createModel();
    ManualFrameTicker ticker(clock);
    DrumKitWidget::Options options;
    options.ticker = &ticker;
    DrumKitWidget kit(kitRegistry, 1.0, options);
    PaintRecorder paints(kit);
    kit.show();
    settle();
    ASSERT_TRUE(flushEvents());
    EXPECT_FALSE(ticker.isActive());
    // Showing the kit painted all of it. That has been flushed by now, and from here only the
    // bounce's own repaints are recorded.
    paints.painted = QRegion();

    notes().handleNoteOn(QStringLiteral("Kit"), 0, 38, 128.0, 0.0);
    EXPECT_TRUE(ticker.isActive());
    ticker.advance(16);
    ASSERT_TRUE(flushEvents());
    // The snare at its largest bounce, and a pixel around it.
    const QRectF snare = kit.pieceRect(38);
    // The piece enlarged by 5 percent about its centre: a 100 by 80 piece becomes 105 by 84 and so
    // starts 52.5 left of and 42 above the centre. The box is then rounded outwards and given 2
    // pixels on each side for soft edges.
    const QRect bounced =
        QRectF(snare.center() - QPointF(snare.width(), snare.height()) * 0.525, snare.size() * 1.05)
            .toAlignedRect()
            .adjusted(-2, -2, 2, 2);
    ASSERT_FALSE(paints.painted.isEmpty());
    // Intersecting with the allowed box leaves the painted area unchanged only if it lies
    // completely inside, so this reads as "contained in". The preceding check is needed because an
    // empty area would pass as well.
    EXPECT_EQ(paints.painted.boundingRect() & bounced, paints.painted.boundingRect())
        << "painted " << paints.painted.boundingRect().x() << "," << paints.painted.boundingRect().y() << " "
        << paints.painted.boundingRect().width() << "x" << paints.painted.boundingRect().height();

    // Up in 25 ms, down in 100: then the light goes and the frames stop.
    ticker.advance(150);
    ASSERT_TRUE(flushEvents());
    EXPECT_FALSE(ticker.isActive());
    for (const DrumKitItem& item : model().drumKitItems())
    {
        EXPECT_EQ(kit.lightLevel(model().getPadId(item), int(item.midiNote)), 0.0) << item.midiNote;
    }
    paints.painted = QRegion();
    // Half a second at rest, long after the last frame: a widget that still asked for updates
    // would leave a painted area here.
    ticker.advance(500);
    ASSERT_TRUE(flushEvents());
    EXPECT_TRUE(paints.painted.isEmpty());
}

// Follows one press through its stages on the manual ticker: the flash rises, is held without
// frames while the button is down, falls after the release and then rests. Frames may run only
// while the level is changing.
TEST_F(FreePlayTest, AFlashRepaintsOnlyItsPadAndTheFramesStopWhileItIsHeldOrAtRest)
{
    createModel();
    model().toggleFingerDrummingWithValue(true);
    ManualFrameTicker ticker(clock);
    FingerDrumPadDesktop pads(kitRegistry, &ticker);
    pads.setWindowHeight(846);
    pads.resize(755, 500);
    PaintRecorder paints(pads);
    pads.show();
    ASSERT_TRUE(flushEvents());
    paints.painted = QRegion();

    const QPoint snare = pads.padRect(9).center().toPoint();
    QTest::mousePress(&pads, Qt::LeftButton, Qt::NoModifier, snare);
    EXPECT_TRUE(ticker.isActive());
    // Halfway through the rise of 100 ms, where the pad is partly lit and must have been
    // repainted.
    ticker.advance(50);
    ASSERT_TRUE(flushEvents());
    EXPECT_GT(pads.flash(9), 0.0);
    // The pad with some room for what is drawn beyond its edge, 4 pixels on three sides and 6
    // below. A repaint reaching further would touch the neighbouring pads.
    const QRect padArea = pads.padRect(9).adjusted(-4, -4, 4, 6).toAlignedRect();
    ASSERT_FALSE(paints.painted.isEmpty());
    EXPECT_EQ(paints.painted.boundingRect() & padArea, paints.painted.boundingRect());

    // Lit in 100 ms, then held without frames until the release.
    ticker.advance(100);
    // 150 ms after the press the level must be exactly 1.0, without an approximate comparison: the
    // rise has to end on its final value, or the ticker would have no reason to stop.
    EXPECT_EQ(pads.flash(9), 1.0);
    EXPECT_FALSE(ticker.isActive());
    QTest::mouseRelease(&pads, Qt::LeftButton, Qt::NoModifier, snare);
    EXPECT_TRUE(ticker.isActive());
    ticker.advance(150);
    EXPECT_EQ(pads.flash(9), 0.0);
    EXPECT_FALSE(ticker.isActive());
    ASSERT_TRUE(flushEvents());
    paints.painted = QRegion();
    ticker.advance(500);
    ASSERT_TRUE(flushEvents());
    EXPECT_TRUE(paints.painted.isEmpty());
}

TEST_F(FreePlayTest, AScaledViewHasItsSizeAndALeftHandedKitIsHitWhereItIsDrawn)
{
    createModel();
    DrumKitWidget small(kitRegistry, 0.75);
    // The width is the kit's 455 units times 0.75, 341.25, cut to whole pixels.
    EXPECT_EQ(small.size(), QSize(341, 224));

    finish(model().applyDrumKitSetting({{DrumKitSettingType::handedness, true}}, false));
    DrumKitWidget kit(kitRegistry, 1.0);
    settle();
    const QRectF kick = kit.pieceRect(36);
    // The item keeps its unmirrored position; only the drawing is turned round. For a kick stored
    // at 0.4 the mirrored piece ends at 38 + 375 * 0.6 = 263, where the unmirrored one would begin
    // at 38 + 375 * 0.4 = 188.
    double x = 0.0;
    for (const DrumKitItem& item : model().drumKitItems())
    {
        if (item.midiNote == 36)
        {
            x = item.screenX;
            break;
        }
    }
    // Mirrored: the piece ends at 38 + 375 (1 - x).
    EXPECT_NEAR(kick.right(), 38 + 375 * (1 - x), 0.01);
    EXPECT_EQ(pressKit(kit, kick.center()), std::vector<long long>{36});
    save(kit, QStringLiteral("drum_kit_widget_left_handed"));
}

TEST_F(FreePlayTest, AfterAKitChangeThePiecesAreThoseOfTheNewKit)
{
    createModel();
    DrumKitWidget kit(kitRegistry, 1.0);
    settle();
    selectKit(1);
    settle();
    for (const DrumKitItem& item : model().drumKitItems())
    {
        EXPECT_TRUE(kit.imagePath(item).contains(QLatin1String("/Groove/"))) << item.imageFile.toStdString();
    }
    // The paths above show which pictures are used; this press shows that hits are taken from the
    // new kit's pieces as well.
    EXPECT_EQ(pressKit(kit, kit.pieceRect(38).center()), std::vector<long long>{38});
}

// Compares three views of one kit at the same spot of the snare: plain, with the snare coloured,
// and with only the kick highlighted, which leaves the snare to be washed out.
TEST_F(FreePlayTest, PiecesToPlayAreTintedAndPiecesNotHighlightedAreWashedOut)
{
    createModel();
    DrumKitWidget plain(kitRegistry, 1.0);
    DrumKitWidget::Options coloring;
    coloring.coloredItemTypes = {ColoredDrumKitItemType::snare};
    DrumKitWidget colored(kitRegistry, 1.0, coloring);
    DrumKitWidget::Options highlighting;
    for (const DrumKitItem& item : model().drumKitItems())
    {
        if (item.midiNote == 36)
        {
            highlighting.highlightedItems.push_back(item);
        }
    }
    DrumKitWidget highlighted(kitRegistry, 0.75, highlighting);
    settle();
    // The snare's shell, below its head.
    const QRectF snare = plain.pieceRect(38);
    const QPoint shell(int(snare.width() / 2), int(snare.height() * 0.75));

    const QColor before = plain.renderPiece(38).pixelColor(shell);
    const QColor tinted = colored.renderPiece(38).pixelColor(shell);
    const QColor washed = highlighted.renderPiece(38).pixelColor(shell);
    // Blue minus red measures the shift in colour and not the brightness: a grey of 120, 120, 120
    // gives 0, a bluish 100, 120, 160 gives 60. Washing out is the opposite case and is measured
    // by lightness.
    EXPECT_GT(tinted.blue() - tinted.red(), before.blue() - before.red());
    EXPECT_GT(washed.lightness(), before.lightness());
    EXPECT_TRUE(highlighted.imagePath(model().drumKitItems().front()).contains(QLatin1String("3.0x/")));
    // Colouring must leave the other kinds alone, so the kick has to match the plain one pixel for
    // pixel.
    EXPECT_EQ(colored.renderPiece(36), plain.renderPiece(36));
    colored.show();
    save(colored, QStringLiteral("drum_kit_widget_colored"));
}

TEST_F(FreePlayTest, TheKitGrowsWithTheAreaUpTo750Pixels)
{
    // At scale 1.0 the kit is 455 pixels wide, so 750.0 / 455.0, about 1.648, makes it 750 wide.
    // 1131 already reaches that, and 1600 gives no more.
    EXPECT_DOUBLE_EQ(FreePlayScreen::kitScale(1131), 750.0 / 455.0);
    EXPECT_DOUBLE_EQ(FreePlayScreen::kitScale(831), 1.0);
    EXPECT_DOUBLE_EQ(FreePlayScreen::kitScale(1600), 750.0 / 455.0);
}

// The title follows a change of language at once, the kit unchanged:
// nothing of the language before stays.
TEST_F(FreePlayTest, TheKitTitleFollowsAChangeOfLanguageAtOnce)
{
    createModel();
    FreePlayScreen screen(kitRegistry, screens);
    screen.resize(755, 846);
    screen.show();
    settle();
    // Ordered so that each title differs from the one before it. German and Spanish share theirs,
    // so Japanese stands between them; side by side, a title that failed to follow would go
    // unnoticed.
    const std::pair<const char*, const char*> cases[] = {
        {"de", "Kit Standard"}, {"ja", "標準キット"}, {"es", "Kit Standard"}, {"en", "Standard Kit"}};
    for (const auto& [code, title] : cases)
    {
        changeLanguage(screen, code);
        EXPECT_EQ(screen.title(), QString::fromUtf8(title)) << code;
    }
}

TEST_F(FreePlayTest, TheScreenShowsTheKitTitleAndKeepsTheDisplayAwake)
{
    createModel();
    int awake = 0;
    // The callback stands in for whatever keeps the display on and only counts, so the check below
    // can require exactly one call for one played note.
    FreePlayScreen screen(kitRegistry, screens, [&awake]() { ++awake; });
    screen.resize(755, 846);
    screen.show();
    settle();
    EXPECT_EQ(screen.title(), QStringLiteral("Standard Kit"));
    // Kit names come from the backend: never taken for markup.
    ASSERT_NE(screen.findChild<QLabel*>(QStringLiteral("kitNameTitle")), nullptr);
    EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("kitNameTitle"))->textFormat(), Qt::PlainText);
    ASSERT_NE(screen.kitView(), nullptr);
    EXPECT_DOUBLE_EQ(screen.kitView()->kit()->scale(), 750.0 / 455.0);

    notes().playNoteManually(0, 38);
    EXPECT_EQ(awake, 1);
    selectKit(2);
    model().drumKitLoaded(1.0);
    settle();
    EXPECT_EQ(screen.title(), QStringLiteral("Rock Kit"));
    save(screen, QStringLiteral("free_play_screen"));
}

// Nothing repaints a kit at rest, so the first frame after its pieces are
// decoded must already show them whole: it is the frame the user keeps.
TEST_F(FreePlayTest, TheFirstFrameAfterDecodingShowsEveryPiece)
{
    createModel();
    DrumKitWidget kit(kitRegistry, 1.0);
    kit.resize(kit.sizeHint());
    kit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&kit));
    ASSERT_TRUE(flushEvents());
    ASSERT_TRUE(flushEvents());
    // What the window shows now, against a fresh drawing of the kit.
    const QImage shown =
        kit.screen()->grabWindow(kit.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    // grab() draws the widget anew into a picture, while the window shot above holds what was
    // really put on the screen. Both go to the same format without alpha, so the comparison is
    // about colours alone.
    const QImage drawn = kit.grab().toImage().convertToFormat(QImage::Format_RGB32);
    shown.save(QString::fromUtf8(KADENZO_SCREENSHOT_DIR) + QStringLiteral("/free_play_kit_first_frame.png"));
    // Sizes first: pictures of different size are never equal, and this tells such a mismatch
    // apart from a missing piece.
    ASSERT_EQ(shown.size(), drawn.size());
    EXPECT_EQ(shown, drawn);
}

// Counts the layout requests and paints of a widget tree.
class RestRecorder : public QObject
{
public:
    // Both counters cover every widget the filter is installed on together. Install it only after
    // the screen has settled, or the events of the first showing are counted too.
    int layoutRequests = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
        {
            ++layoutRequests;
        }
        else if (event->type() == QEvent::Paint)
        {
            ++paints;
        }
        return false;
    }
};

TEST_F(FreePlayTest, AScreenAtRestNeitherLaysOutNorPaintsAgain)
{
    createModel();
    // A long name wraps, a short one does not: both settle.
    for (const int width : {755, 300})
    {
        FreePlayScreen screen(kitRegistry, screens, []() {});
        screen.resize(width, 846);
        screen.show();
        settle();
        ASSERT_TRUE(flushEvents());
        RestRecorder recorder;
        // Takes in the descendants that exist at this moment, and the screen itself is added after
        // the loop. The recorder is declared after the screen and so is destroyed before it.
        for (QWidget* widget : screen.findChildren<QWidget*>())
        {
            widget->installEventFilter(&recorder);
        }
        screen.installEventFilter(&recorder);
        // A layout that triggers a paint, which in turn asks for a new layout, goes on from one
        // pass to the next. Several passes give such a circle the chance to show.
        for (int pass = 0; pass < 5; ++pass)
        {
            ASSERT_TRUE(flushEvents());
        }
        EXPECT_EQ(recorder.layoutRequests, 0) << width;
        EXPECT_EQ(recorder.paints, 0) << width;
    }
}

TEST_F(FreePlayTest, WithoutAKitTheTitleIsOnlyTheWord)
{
    // No seeded kit is selected by 99. It is stored before the model is created, so the model
    // starts out without a kit.
    preferences.setInt(QStringLiteral("selectedDrumKit"), 99);
    createModel();
    FreePlayScreen screen(kitRegistry, screens, []() {});
    // The empty name leaves its separating space in the title.
    EXPECT_EQ(screen.title(), QStringLiteral(" Kit"));
}

TEST_F(FreePlayTest, WithFingerDrummingOnThePadsPlayAndFlash)
{
    createModel();
    model().toggleFingerDrummingWithValue(true);
    FreePlayScreen screen(kitRegistry, screens, []() {});
    screen.resize(755, 846);
    screen.show();
    settle();
    ASSERT_NE(screen.kitView(), nullptr);
    FingerDrumPadDesktop* pads = screen.kitView()->pads();
    ASSERT_TRUE(pads->isVisible());
    const std::size_t first = fake.calls().size();
    // The sound leaves before the notes model's listeners (flash, light,
    // recording) run.
    std::vector<std::string> sentBeforeListeners;
    // Takes a copy of the library's calls at the moment the notes model reports its change. If the
    // listeners ran ahead of the sound, the copy would still lack the playNote call.
    QObject::connect(&notes(), &StateModel::changed, &screen,
                     [&]() { sentBeforeListeners = fake.callNames(first); });
    // Pad 9: the snare in the Standard grid.
    QTest::mousePress(pads, Qt::LeftButton, Qt::NoModifier, pads->padRect(9).center().toPoint());
    EXPECT_EQ(fake.callNames(first), std::vector<std::string>{"playNote"});
    EXPECT_EQ(sentBeforeListeners, std::vector<std::string>{"playNote"});
    EXPECT_EQ(fake.calls().back().values.front().integer, 38);
    // Up in 100 ms, then held while the pad is down.
    EXPECT_TRUE(QTest::qWaitFor([pads]() { return pads->flash(9) == 1.0; }, 2000)) << pads->flash(9);
    // The tick that lit it fully also decided that it stays lit while held.
    ASSERT_TRUE(flushEvents());
    EXPECT_DOUBLE_EQ(pads->flash(9), 1.0);
    save(screen, QStringLiteral("free_play_finger_drumming"));
    QTest::mouseRelease(pads, Qt::LeftButton, Qt::NoModifier, pads->padRect(9).center().toPoint());
    // This screen runs on real time, without a manual ticker, so the fade is waited for with a
    // limit instead of being stepped through.
    EXPECT_TRUE(QTest::qWaitFor([pads]() { return pads->flash(9) == 0.0; }, 1000));
}

// Free play as the main layout shows it: on the first page of a navigator,
// in an active window, the keys given to that window as a keyboard does.
class KeyboardHintTest : public FreePlayTest
{
protected:
    // Call it after createModel() and after setting finger drumming, since the screen is built
    // from the registry here. `field` stays null unless a text field is asked for.
    void openFreePlay(bool withTextField = false)
    {
        screen = new FreePlayScreen(kitRegistry, screens, []() {});
        if (withTextField)
        {
            // Created as a child before the window is shown, so it appears together with the
            // screen.
            field = new QLineEdit(screen);
        }
        navigator = std::make_unique<Navigator>(screen);
        navigator->resize(755, 846);
        navigator->show();
        navigator->activateWindow();
        // Keyboard input goes to the active window; without this wait the first key could come too
        // early and a missing hint would mean nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(navigator.get()));
        settle();
    }
    void type(char key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Given to the window and not to a widget, so Qt itself finds the receiver by focus and
        // shortcuts, which is what these tests depend on.
        QTest::keyClick(navigator->windowHandle(), key, modifiers);
        settle();
    }
    KadenzoNotification* hint() const { return screen->keyboardHint()->banner(); }
    // The host forwards `key`, as it does while finger drumming is on;
    // returns the notes the library played.
    std::vector<long long> forward(const QString& key)
    {
        const std::size_t first = fake.calls().size();
        host.invoke(QStringLiteral("keyboardWindows"), QVariantMap{{"value", key}});
        std::vector<long long> notes;
        for (std::size_t i = first; i < fake.calls().size(); ++i)
        {
            if (fake.calls()[i].name == "playNote")
            {
                notes.push_back(fake.calls()[i].values.front().integer);
            }
        }
        return notes;
    }

    // Plain pointers into the widget tree, null until openFreePlay() has run.
    FreePlayScreen* screen = nullptr;
    QLineEdit* field = nullptr;
    // Members of a derived fixture are destroyed before those of its base, so the window goes
    // while the models and the registry still exist.
    std::unique_ptr<Navigator> navigator;
};

struct HintCase
{
    const char* label;
    char key;
    Qt::KeyboardModifiers modifiers;
    bool fingerDrummingOn;
    bool typingInAField;
    bool pageOver;
    bool hint;
};

// Each case sets up one situation, types one key and looks only at whether a hint exists
// afterwards.
class KeyboardHintCaseTest : public KeyboardHintTest, public testing::WithParamInterface<HintCase>
{
};

TEST_P(KeyboardHintCaseTest, OnlyADrumKeyThatNothingPlaysBringsUpTheHint)
{
    const HintCase& c = GetParam();
    createModel();
    model().toggleFingerDrummingWithValue(c.fingerDrummingOn);
    openFreePlay(c.typingInAField);
    if (field)
    {
        field->setFocus();
        // Focus arrives through the event loop. Typing before the field has it would test the
        // screen and not the field.
        ASSERT_TRUE(QTest::qWaitFor([this] { return field->hasFocus(); }, 2000));
    }
    if (c.pageOver)
    {
        PushOptions instant;
        // Without the transition the new page lies over free play as soon as push() and settle()
        // are done, with no moment in which both are in view.
        instant.animated = false;
        navigator->push(new QLabel(QStringLiteral("Settings")), instant);
        settle();
    }

    type(c.key, c.modifiers);

    EXPECT_EQ(hint() != nullptr, c.hint);
}

// Two cases expect the hint. Each of the other five has one reason against it: the pads are on,
// the key belongs to no pad, a modifier makes it a shortcut, a text field has the focus, or
// another page covers free play.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyboardHintCaseTest,
    testing::Values(HintCase{"padKeyWhileOff", '5', Qt::NoModifier, false, false, false, true},
                    HintCase{"lastPadKeyWhileOff", 'n', Qt::NoModifier, false, false, false, true},
                    HintCase{"padKeyWhileOn", '5', Qt::NoModifier, true, false, false, false},
                    HintCase{"notAPadKey", 'q', Qt::NoModifier, false, false, false, false},
                    HintCase{"shortcut", 'r', Qt::ControlModifier, false, false, false, false},
                    HintCase{"typingInAField", 'g', Qt::NoModifier, false, true, false, false},
                    HintCase{"pageOverFreePlay", 'g', Qt::NoModifier, false, false, true, false}),
    [](const auto& info) { return std::string(info.param.label); });

// Walks the whole way from a silent key to a played one: the key brings up the hint, its button
// turns the pads on, the host is told, and the next forwarded key plays.
TEST_F(KeyboardHintTest, TheHintsSwitchTurnsThePadsOnAndTheNextKeyPlays)
{
    createModel();
    model().toggleFingerDrummingWithValue(false);
    openFreePlay();
    // Off, the host forwards nothing; were a key to come, it would play nothing.
    EXPECT_TRUE(forward(QStringLiteral("5")).empty());

    type('5');
    KadenzoNotification* banner = hint();
    ASSERT_NE(banner, nullptr);
    const auto* title = banner->findChild<StyledLabel*>(QStringLiteral("notificationTitle"));
    const auto* message = banner->findChild<StyledLabel*>(QStringLiteral("notificationMessage"));
    ASSERT_TRUE(title && message);
    EXPECT_EQ(title->text(), QStringLiteral("Finger Drumming"));
    EXPECT_EQ(message->text(),
              QStringLiteral("Keyboard drumming is off, so your keys make no sound. Switch to "
                             "drum pads to play with your keyboard."));
    ASSERT_NE(banner->actionButton(), nullptr);
    EXPECT_EQ(banner->actionButton()->title(), QStringLiteral("Drum Pads"));
    // A second key while it shows: still one hint.
    type('g');
    // Counted over the whole navigator and not through hint(), which returns a single banner and
    // could not reveal a second one.
    EXPECT_EQ(navigator->findChildren<KadenzoNotification*>().size(), 1);
    // The banner moves in with an animation. Once that has stopped, the picture shows it complete
    // and the click below meets the button where it stays.
    ASSERT_TRUE(QTest::qWaitFor(
        [banner] { return banner->animation()->state() == QAbstractAnimation::Stopped; }, 2000));
    save(*navigator, QStringLiteral("free_play_keyboard_hint"));

    // Remembered so that the last host call examined below is known to come from the click and not
    // from an earlier step.
    const qsizetype before = host.calls().size();
    QTest::mouseClick(banner->actionButton(), Qt::LeftButton, Qt::NoModifier,
                      banner->actionButton()->boxRect().center());
    settle();
    EXPECT_TRUE(model().fingerDrummingEnabled());
    // The switch has to reach three places: the model, the stored preference and the host, which
    // forwards keys only after it has been told.
    EXPECT_EQ(preferences.getBool(QStringLiteral("drumPadsEnabled")), true);
    ASSERT_GT(host.calls().size(), before);
    EXPECT_EQ(host.calls().back().method, QStringLiteral("toggleFingerDrumming"));
    EXPECT_EQ(host.calls().back().arguments.toMap().value("enabled"), QVariant(true));
    EXPECT_TRUE(screen->kitView()->pads()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([this] { return hint() == nullptr; }, 2000)) << "the hint stays";
    // The host now forwards the keys: the next one plays its pad.
    EXPECT_EQ(forward(QStringLiteral("5")), std::vector<long long>{50});
    type('5');
    EXPECT_EQ(hint(), nullptr);
}

TEST_F(FreePlayTest, ANarrowAreaCutsTheKitEquallyOnBothSidesAndTheOffsetStaysPut)
{
    createModel();
    FreePlayScreen screen(kitRegistry, screens, []() {});
    // A canvas 760 wide: 384 px for free play, the kit at scale 1.0 (455).
    screen.resize(384, 760);
    screen.show();
    settle();
    ASSERT_NE(screen.kitView(), nullptr);
    DrumKitWidget* kit = screen.kitView()->kit();
    EXPECT_DOUBLE_EQ(kit->scale(), 1.0);
    EXPECT_EQ(kit->width(), 384);
    // 455 units of kit in 384 pixels leave 71 hidden, 35.5 on each side.
    EXPECT_DOUBLE_EQ(kit->scrollOffset(), (455.0 - 384.0) / 2);

    // A press lands on the piece drawn under it, the offset included.
    const std::size_t first = fake.calls().size();
    std::vector<std::string> sentBeforeListeners;
    QObject::connect(&notes(), &StateModel::changed, &screen,
                     [&]() { sentBeforeListeners = fake.callNames(first); });
    // pieceRect() does not include the offset, so it is taken off to get the point in the widget.
    // At scale 1.0 kit units and pixels are the same, and no further conversion is needed.
    const QPointF snare = kit->pieceRect(38).center() - QPointF(kit->scrollOffset(), 0);
    QTest::mousePress(kit, Qt::LeftButton, Qt::NoModifier, snare.toPoint());
    ASSERT_EQ(fake.callNames(first), std::vector<std::string>{"playNote"});
    EXPECT_EQ(sentBeforeListeners, std::vector<std::string>{"playNote"}) << "the sound before the listeners";
    EXPECT_EQ(fake.calls().back().values.front().integer, 38);
    save(screen, QStringLiteral("free_play_narrow"));

    // Narrower still: the offset is not centred anew.
    screen.resize(364, 760);
    settle();
    kit = screen.kitView()->kit();
    EXPECT_EQ(kit->width(), 364);
    // Centring again for 364 pixels would give 45.5; the offset must stay at 35.5, so that the kit
    // does not shift under the player while the window is resized.
    EXPECT_DOUBLE_EQ(kit->scrollOffset(), (455.0 - 384.0) / 2);
}

TEST_F(FreePlayTest, StickAnimationsLieOverTheKitOnePerColouredKind)
{
    createModel();
    DrumKitWidget::Options options;
    options.coloredItemTypes = {ColoredDrumKitItemType::snare, ColoredDrumKitItemType::kick};
    options.showStickAnimations = true;
    DrumKitWidget kit(kitRegistry, 0.75, options);
    kit.show();
    settle();
    ASSERT_EQ(kit.stickAnimations().size(), 2u);
    EXPECT_EQ(kit.stickAnimations()[0]->padKind(), ColoredDrumKitItemType::snare);
    EXPECT_EQ(kit.stickAnimations()[1]->padKind(), ColoredDrumKitItemType::kick);
    for (StickAnimationWidget* animation : kit.stickAnimations())
    {
        // An animation covers the whole kit, which is why the press further down has to prove that
        // the pieces beneath it can still be hit.
        EXPECT_EQ(animation->geometry(), kit.rect());
        EXPECT_DOUBLE_EQ(animation->kitScale(), 0.75);
        EXPECT_TRUE(animation->isVisible());
    }
    // Presses go through to the pieces.
    EXPECT_EQ(pressKit(kit, opaquePoint(kit, 38)), std::vector<long long>{38});

    // The next notes: the first animation moves to the new kind, the second goes.
    StickAnimationWidget* first = kit.stickAnimations()[0];
    kit.setColoredItemTypes({ColoredDrumKitItemType::ride});
    ASSERT_EQ(kit.stickAnimations().size(), 1u);
    // The same object must be kept and given the new kind, not a fresh one that merely looks
    // alike.
    EXPECT_EQ(kit.stickAnimations()[0], first);
    EXPECT_EQ(first->padKind(), ColoredDrumKitItemType::ride);

    // Without the flag, none.
    DrumKitWidget::Options plain;
    plain.coloredItemTypes = {ColoredDrumKitItemType::snare};
    DrumKitWidget withoutSticks(kitRegistry, 0.75, plain);
    EXPECT_TRUE(withoutSticks.stickAnimations().empty());
    // Searches the children too, so an animation that was created but left out of the list would
    // be noticed.
    EXPECT_TRUE(withoutSticks.findChildren<StickAnimationWidget*>().isEmpty());
}

TEST_F(FreePlayTest, HeroTransitionScalesItsContentAboutTheTopLeftCorner)
{
    struct Case
    {
        // The first two cases are halfway between 1.0 and 2.0 in either direction and give 1.5.
        // Equal scales stay at 1.5 whatever `t` is, and the third case expects 1.0 at `t` 0.0.
        double t, source, target, scale;
    };
    for (const Case& test : {Case{0.5, 1.0, 2.0, 1.5}, Case{0.5, 2.0, 1.0, 1.5}, Case{0.0, 2.0, 1.0, 1.0},
                             Case{0.7, 1.5, 1.5, 1.5}})
    {
        HeroTransition flight([](QPainter& painter) { painter.fillRect(QRectF(0, 0, 10, 10), Qt::red); },
                              test.target, test.source);
        flight.setValue(test.t);
        EXPECT_DOUBLE_EQ(flight.scale(), test.scale);
        flight.resize(40, 40);
        const QImage image = flight.grab().toImage();
        // Last red pixel of the scaled 10 by 10 square: at 1.5 it covers 0 to 14, so 14 must be
        // red and 16 must not. That holds only if the square grows from the top left corner.
        const int inside = int(10 * test.scale) - 1;
        EXPECT_EQ(image.pixelColor(inside, inside), QColor(Qt::red)) << test.t << " " << test.source;
        EXPECT_NE(image.pixelColor(inside + 2, inside + 2), QColor(Qt::red));
    }
}

// Pieces fly between two pages when their hero tags are equal. The test first fixes how a tag is
// built, then counts the flights between matching kits, looks at the kit during and after them,
// and ends with a kit whose tags do not match.
TEST_F(FreePlayTest, KitPiecesFlyAsScaleHeroesBetweenTwoPages)
{
    createModel();
    DrumKitWidget::Options explanation;
    explanation.heroTagPrefix = QStringLiteral("explanation");
    auto* firstPage = new QWidget();
    auto* small = new DrumKitWidget(kitRegistry, 1.0, explanation, firstPage);
    Navigator navigator(firstPage);
    navigator.resize(900, 700);
    navigator.show();
    settle();

    const std::vector<ScaleHero> heroes = small->scaleHeroes();
    ASSERT_FALSE(heroes.empty());
    const DrumKitItem& kick = *std::find_if(model().drumKitItems().begin(), model().drumKitItems().end(),
                                            [](const DrumKitItem& item) { return item.midiNote == 36; });
    EXPECT_EQ(small->heroTag(kick), QStringLiteral("explanation ") + kick.name + QStringLiteral("true"));
    DrumKitWidget::Options unnamed;
    // Without a prefix the separating space remains at the front. The ending depends on the scale:
    // "true" at 1.0 above, "false" at 0.75 here.
    EXPECT_EQ(DrumKitWidget(kitRegistry, 0.75, unnamed).heroTag(kick),
              QLatin1Char(' ') + kick.name + QStringLiteral("false"));

    // A page with the same kit larger: every drawn piece flies.
    auto* secondPage = new QWidget();
    auto* large = new DrumKitWidget(kitRegistry, 750.0 / 455.0, explanation, secondPage);
    PushOptions instant;
    // The page is pushed without a transition, so the flights counted below are those started by
    // hand.
    instant.animated = false;
    navigator.push(secondPage, instant);
    settle();
    const int flights = flyScaleHeroes(&navigator, firstPage, secondPage);
    EXPECT_EQ(flights, int(heroes.size()));
    const QList<HeroTransition*> flying = navigator.findChildren<HeroTransition*>();
    ASSERT_EQ(flying.size(), flights);
    EXPECT_DOUBLE_EQ(flying.first()->sourceScale(), 1.0);
    EXPECT_DOUBLE_EQ(flying.first()->targetScale(), 750.0 / 455.0);
    // Halfway, for the picture; the flights' own animation moves on after it.
    for (HeroTransition* hero : flying)
    {
        // Set by hand so that the saved picture shows all pieces in mid-flight and does not depend
        // on how fast the test runs.
        hero->setValue(0.5);
    }
    save(navigator, QStringLiteral("drum_kit_hero_flight"));
    // In flight the pieces leave empty boxes behind; once landed they show.
    const QPoint kickCentre = (large->pieceRect(36).center() * large->scale()).toPoint();
    const QColor inFlight = large->grab().toImage().pixelColor(kickCentre);
    // The corner pixel carries no piece, so an equal colour at the kick's centre means that
    // nothing is drawn there during the flight.
    EXPECT_EQ(inFlight, large->grab().toImage().pixelColor(QPoint(1, 1)));
    EXPECT_TRUE(QTest::qWaitFor(
        [&navigator]() { return navigator.findChildren<HeroTransition*>().isEmpty(); }, 2000));
    EXPECT_NE(large->grab().toImage().pixelColor(kickCentre), inFlight);

    // Tags of a scale below 1 differ: nothing flies to them.
    auto* thirdPage = new QWidget();
    // Same prefix and same pieces, but at 0.75 the tags end in "false" while those of the second
    // page end in "true", so no pair is found.
    new DrumKitWidget(kitRegistry, 0.75, explanation, thirdPage);
    navigator.push(thirdPage, instant);
    settle();
    EXPECT_EQ(flyScaleHeroes(&navigator, secondPage, thirdPage), 0);
}

} // namespace
} // namespace kadenzo::test
