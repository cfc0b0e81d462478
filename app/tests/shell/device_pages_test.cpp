// The device pages' pieces in the running app: the searching picture and
// the note indicator on a recorded timeline, the sensor page's rename
// rules, disconnect and report, and the sensor set's pictures (battery
// glyph, haptics knob, position markers), read back from what they paint.
#include "shell_fixture.h"
#include "support/manual_clock.h"
#include "support/manual_frame_ticker.h"

#include "kadenzo_app.h"
#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "models/state/notes_model.h"
#include "models/state/sensors_model.h"
#include "screens/connection/sensor_config_screen.h"
#include "services/analytics/analytics_controller.h"
#include "services/clock/animation_controller.h"
#include "services/kadenzo_interop.h"
#include "services/storage/preferences.h"
#include "utils/context/app_context.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/connection/device_activity_animations.h"
#include "widgets/feedback/kadenzo_notification.h"
#include "widgets/hardware/battery_image.h"
#include "widgets/hardware/haptics_knob.h"
#include "widgets/hardware/haptics_knob_panel.h"
#include "widgets/hardware/position_indicator.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace kadenzo::test
{
namespace
{

// The uuid in the sensor's report is also the source given with its notes, which is how an
// indicator tells its own notes from another device's.
const QString kStick = QStringLiteral("u-stick");

class DevicePagesTest : public ShellFixture
{
protected:
    // Recording begins before start(), so nothing the app reports while starting is missed. A test
    // that compares the list clears it first.
    void SetUp() override
    {
        recordUsageEvents(QStringLiteral("sensor_"), events);
        ASSERT_TRUE(start());
    }
    // The recorder writes into `events`, a member that goes with the fixture, so it is taken away
    // while the list still exists.
    void TearDown() override { observeUsageEvents({}); }

    // Reports the sensor `kStick` as connected (or no device).
    void connectStick(bool connected)
    {
        // A report describes all devices at once: an empty object says that none is connected,
        // which is how the stick is made to go away.
        nlohmann::ordered_json json = nlohmann::ordered_json::object();
        if (connected)
        {
            json["0"] = {{"name", "VX2:AB12"}, {"uuid", kStick.toStdString()}, {"identifier", "port"},
                         {"battery", 57},      {"placement", false},           {"firmware", "2.4.1"},
                         {"hardware", "C"}};
        }
        QFuture<void> done =
            models().get<SensorsModel>()->deviceUpdated({QString::fromStdString(json.dump())}, nullptr,
                                                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        // The model finishes the update later, so the helper waits for it and a caller can read
        // the new state at once. A failure here ends the helper, not the test that called it.
        ASSERT_TRUE(waitFor([&done] { return done.isFinished(); }));
    }
    // Nothing stored gives no value, which is not the same as a stored empty name. The tests below
    // rely on that difference.
    std::optional<QString> storedName() const
    {
        return app->preferences().getString(Sensor::displayNameKey(kStick));
    }
    // For widgets that are not in the app's window, which screenshot() would not show: grab()
    // paints a widget even when it was never opened. The folder is made first because saving does
    // not create it.
    static void saveShot(QWidget& widget, const QString& name)
    {
        QDir().mkpath(QString::fromUtf8(KADENZO_SCREENSHOT_DIR));
        widget.grab().save(QString::fromUtf8(KADENZO_SCREENSHOT_DIR) + QLatin1Char('/') + name +
                           QStringLiteral(".png"));
    }

    ManualClock clock;
    // The ticker refers to the clock, so the clock has to be declared before it. Widgets given
    // these two follow the steps a test makes with advance() and not real time, which allows exact
    // counts of milliseconds.
    ManualFrameTicker ticker{clock, 1};
    QStringList events;
};

TEST_F(DevicePagesTest, TheSearchingPictureCyclesItsFramesEvery500Ms)
{
    NoSensorsAnimationWidget picture(true, &ticker);
    picture.resize(picture.sizeHint());
    std::vector<int> frames;
    QStringList assets;
    // The frame is read halfway through its 500 ms, at 250, 750, 1250 and 1750 ms, well away from
    // the moments of change. The fourth reading shows that the cycle starts over after three
    // pictures.
    for (int step = 0; step < 4; ++step)
    {
        ticker.advance(250);
        frames.push_back(picture.frameNumber());
        // The part after the last slash is the file name, so the check does not depend on the
        // folder.
        assets << picture.frameAsset().section(QLatin1Char('/'), -1);
        ticker.advance(250);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(assets, (QStringList{QStringLiteral("sensor-search-frame-1.png"),
                                   QStringLiteral("sensor-search-frame-2.png"),
                                   QStringLiteral("sensor-search-frame-3.png"),
                                   QStringLiteral("sensor-search-frame-1.png")}));
    // Each frame fades in from transparent over its 500 ms.
    ticker.advance(1);
    // The loop ended at 2000 ms, just where a frame begins, so this is one millisecond into a new
    // fade.
    EXPECT_LT(picture.frameOpacity(), 0.02);
    ticker.advance(400);
    // At 401 of 500 ms an even fade would stand at about 0.80; the bound of 0.9 asks for a curve
    // that runs ahead of it.
    EXPECT_GT(picture.frameOpacity(), 0.9);
    auto* title = picture.findChild<StyledLabel*>(QStringLiteral("searchingTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Searching..."));
    // With false as its first argument the widget has no title, nor a styled label of another
    // kind.
    EXPECT_EQ(NoSensorsAnimationWidget(false, &ticker).findChild<StyledLabel*>(), nullptr);
    saveShot(picture, QStringLiteral("device_searching"));
}

TEST_F(DevicePagesTest, TheNoteIndicatorLightsByVelocityHoldsAndFades)
{
    NotesModel* notes = models().get<NotesModel>();
    ASSERT_NE(notes, nullptr);
    // The level is the velocity over 128, and a note without one counts as 90. The fade takes 500
    // ms times the level, cut to whole milliseconds: 90 / 128 gives 351.56, so 351, and 127 / 128
    // gives 496.09, so 496.
    struct Case
    {
        std::optional<double> velocity;
        double level;
        int fadeMs;
    };
    for (const Case& c : {Case{std::nullopt, 90 / 128.0, 351}, Case{127.0, 127 / 128.0, 496}})
    {
        // A new indicator for each case starts dark, whatever the case before left behind.
        NoteAnimationWidget indicator(notes, kStick, &ticker, &clock);
        // Another device's note leaves it dark.
        notes->handleNoteOn(QStringLiteral("u-other"), 0, 38, 127.0, 0);
        ticker.advance(300);
        EXPECT_EQ(indicator.level(), 0.0);

        notes->handleNoteOn(kStick, 0, 38, c.velocity, 0);
        // The timeline: when the light is full, when the fade starts, when dark.
        int lit = -1;
        int fading = -1;
        int dark = -1;
        // One millisecond a turn, so that the stages are timed to the millisecond. The limit of
        // 1200 is there to end a run in which the light never goes out.
        for (int ms = 1; ms <= 1200 && dark < 0; ++ms)
        {
            ticker.advance(1);
            // Exact comparison works here because a whole number over 128 has an exact binary
            // form, and the light stops at its target.
            if (lit < 0 && indicator.level() == c.level)
            {
                lit = ms;
            }
            else if (lit >= 0 && fading < 0 && indicator.level() < c.level)
            {
                // The first reading below the level comes one step into the fade, so the fade
                // began a step earlier. Lit at 40, say, and first lower at 191, it began at 190,
                // which makes a hold of 150.
                fading = ms - 1;
            }
            else if (fading >= 0 && indicator.level() == 0.0)
            {
                dark = ms;
            }
        }
        // Had the light never reached its level, all three marks would still be -1 and their
        // differences would say nothing.
        ASSERT_GT(lit, 0);
        // This is an upper bound, as a level below 1 may be reached before the whole forward time
        // is over.
        EXPECT_LE(lit, NoteAnimationWidget::kForwardMs);
        EXPECT_EQ(fading - lit, NoteAnimationWidget::kHoldMs);
        EXPECT_EQ(indicator.reverseDurationMs(), c.fadeMs);
        EXPECT_EQ(dark - fading, c.fadeMs);
    }
}

TEST_F(DevicePagesTest, AHitDuringTheHoldLightsAgainFromWhereTheLightStands)
{
    NotesModel* notes = models().get<NotesModel>();
    NoteAnimationWidget indicator(notes, kStick, &ticker, &clock);
    // Velocity 64 gives 64 / 128, exactly 0.5: half the light, which leaves room for the second
    // hit to raise it.
    notes->handleNoteOn(kStick, 0, 38, 64.0, 0);
    ticker.advance(100); // lit at 0.5 since about 25 ms, holding
    ASSERT_EQ(indicator.level(), 0.5);
    notes->handleNoteOn(kStick, 0, 38, 127.0, 0);
    // The lowest level of the next 30 ms is kept, because a light that restarted from dark would
    // be back up by the end and go unnoticed.
    double lowest = 1.0;
    for (int ms = 0; ms < 30; ++ms)
    {
        ticker.advance(1);
        lowest = std::min(lowest, indicator.level());
    }
    EXPECT_GE(lowest, 0.5);
    EXPECT_EQ(indicator.level(), 127 / 128.0);
    // The second hit holds for its own 150 ms: the first hit's hold, due
    // meanwhile, does not start the fade.
    ticker.advance(130);
    // This is 260 ms after the first hit. Its hold would have ended at about 175; the second hit's
    // light was full at about 125 and holds until about 275.
    EXPECT_EQ(indicator.level(), 127 / 128.0);
    // At 860 ms the second fade, which takes 496 ms from about 275, is long over.
    ticker.advance(600);
    EXPECT_EQ(indicator.level(), 0.0);
    indicator.resize(indicator.sizeHint());
    notes->handleNoteOn(kStick, 0, 38, 100.0, 0);
    // Long enough for the light to reach its level and short enough to be within the hold, so the
    // picture shows it lit.
    ticker.advance(60);
    saveShot(indicator, QStringLiteral("device_note_indicator_lit"));
}

TEST_F(DevicePagesTest, TheNameFieldKeepsFortyUserPerceivedCharacters)
{
    connectStick(true);
    auto* page = new SensorConfigScreen(models(), kStick, &ticker, &clock);
    open(page);
    QLineEdit* field = page->nameField();
    ASSERT_NE(field, nullptr);
    // Before anything is typed the field shows the name from the sensor's report, and the labels
    // show the battery, address and firmware from the same report.
    EXPECT_EQ(field->text(), QStringLiteral("VX2:AB12"));
    EXPECT_EQ(page->findChild<StyledLabel*>(QStringLiteral("batteryValue"))->text(), QStringLiteral("57%"));
    EXPECT_EQ(page->findChild<StyledLabel*>(QStringLiteral("addressValue"))->text(), kStick);
    EXPECT_EQ(page->findChild<StyledLabel*>(QStringLiteral("firmwareValue"))->text(),
              QStringLiteral("2.4.1"));
    screenshot(QStringLiteral("device_sensor_page"));

    const QString emoji = QStringLiteral("\U0001F941"); // one character, two UTF-16 units
    // Each piece of `typed` is one key press with that text.
    const auto type = [field](const QStringList& keys)
    {
        for (const QString& key : keys)
        {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
            QApplication::sendEvent(field, &press);
        }
    };
    const QStringList fortyBs(40, QStringLiteral("b"));
    // Thirty-nine letters and the emoji are 40 characters but 41 UTF-16 units. A limit that
    // counted units would refuse the emoji or cut it in half.
    QStringList emojiLast(39, QStringLiteral("a"));
    emojiLast << emoji;
    struct Case
    {
        const char* what;
        QStringList typed;
        QString pasted;
        QString kept;
    };
    const Case cases[] = {
        {"the 41st typed character is refused",
         fortyBs + QStringList{QStringLiteral("c")},
         {},
         QString(40, QLatin1Char('b'))},
        {"an emoji counts one", emojiLast + QStringList{QStringLiteral("c")}, {}, emojiLast.join(QString())},
        {"a 50-character paste keeps 40", {}, QString(50, QLatin1Char('d')), QString(40, QLatin1Char('d'))},
    };
    for (const Case& c : cases)
    {
        // Each case starts from an empty field, emptied with a key as a user would, so that the
        // name's own rules run for that too.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        type(c.typed);
        if (!c.pasted.isEmpty())
        {
            QApplication::clipboard()->setText(c.pasted);
            // A paste reaches the field as one change of 50 characters. It has to be cut to the
            // first 40, not refused as a whole the way a single key too many is.
            field->paste();
        }
        // One edit has to reach four places: the field, the stored preference, the sensor in the
        // model and the page's title. A refused character may show up in none of them.
        EXPECT_EQ(field->text(), c.kept) << c.what;
        EXPECT_EQ(storedName(), c.kept) << c.what;
        EXPECT_EQ(models().get<SensorsModel>()->getSensor(kStick)->displayName, c.kept) << c.what;
        EXPECT_EQ(page->scaffold()->titleLabel()->text(), c.kept) << c.what;
    }

    // Cleared: an empty name, the grey hint in the field.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    // This passes only if an empty name is stored; with nothing stored there would be no value to
    // equal the empty string.
    EXPECT_EQ(storedName(), QString());
    EXPECT_EQ(page->scaffold()->titleLabel()->text(), QString());
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Sensor Name"));
    screenshot(QStringLiteral("device_sensor_page_cleared"));
}

TEST_F(DevicePagesTest, LeavingReportsARenameOnlyWhenTheNameDiffersOrTheSensorIsGone)
{
    connectStick(true);
    struct Case
    {
        const char* what;
        QString typed;   // appended to the name
        bool backspaces; // then removed again
        bool disconnects;
        bool reports;
    };
    // The second case ends on the opening name after several edits, so what counts is the
    // difference between the names and not whether something was typed. In the last case the name
    // never changes, and the missing sensor alone brings the report.
    const Case cases[] = {
        {"left untouched", {}, false, false, false},
        {"renamed and renamed back", QStringLiteral("xy"), true, false, false},
        {"renamed", QStringLiteral("xy"), false, false, true},
        {"the sensor went away", {}, false, true, true},
    };
    for (const Case& c : cases)
    {
        connectStick(true);
        // What the former case and this reconnection reported must not count for this case.
        events.clear();
        auto* page = new SensorConfigScreen(models(), kStick, &ticker, &clock);
        open(page);
        const QString opening = page->title();
        QLineEdit* field = page->nameField();
        // The cursor goes to the end with nothing selected, so the typed letters are added to the
        // name and do not replace it.
        field->end(false);
        QTest::keyClicks(field, c.typed);
        if (c.backspaces)
        {
            for (int i = 0; i < c.typed.size(); ++i)
            {
                QTest::keyClick(field, Qt::Key_Backspace);
            }
        }
        if (c.disconnects)
        {
            // The sensor goes away while its page is open. The page changes to its disconnected
            // view but keeps the title it opened with.
            connectStick(false);
            EXPECT_TRUE(page->showsDisconnected()) << c.what;
            EXPECT_EQ(page->scaffold()->titleLabel()->text(), opening) << c.what;
            screenshot(QStringLiteral("device_sensor_disconnected"));
        }
        // Nothing may be reported while the page is still open, even after a rename; the report
        // belongs to leaving it.
        EXPECT_TRUE(events.isEmpty()) << c.what;
        navigator()->pop();
        ASSERT_TRUE(waitFor([this] { return top() != QLatin1String("SensorConfigScreen"); }));
        // A case that expects no report passes this wait at once. Flushing the events afterwards
        // gives an unwanted report the chance to turn up before the lists are compared.
        ASSERT_TRUE(waitFor([&] { return !c.reports || !events.isEmpty(); }));
        flushEvents();
        // Comparing whole lists also catches a rename that is reported twice.
        EXPECT_EQ(events, c.reports ? QStringList{QStringLiteral("sensor_renamed")} : QStringList())
            << c.what;
        // Back to the reported name for the next case.
        connectStick(true);
        // The renamed case leaves the longer name in the preferences, so the name is set back
        // explicitly and not left to the new report.
        models().get<SensorsModel>()->getSensor(kStick)->updateName(QStringLiteral("VX2:AB12"));
    }
}

// The page opens with no sensor to take a name from. When the sensor appears the page leaves its
// disconnected view, but what is typed in the field has to stay without effect on the model and on
// the stored name.
TEST_F(DevicePagesTest, WithoutTheSensorAtOpeningTypingRenamesNothing)
{
    connectStick(false);
    auto* page = new SensorConfigScreen(models(), kStick, &ticker, &clock);
    open(page);
    EXPECT_TRUE(page->showsDisconnected());
    connectStick(true);
    EXPECT_FALSE(page->showsDisconnected());
    // Read after the sensor has connected, so the comparison at the end shows what the typing did
    // and not what the connection did.
    const std::optional<QString> stored = storedName();
    page->nameField()->end(false);
    QTest::keyClicks(page->nameField(), QStringLiteral("zz"));
    EXPECT_EQ(models().get<SensorsModel>()->getSensor(kStick)->displayName, QStringLiteral("VX2:AB12"));
    EXPECT_EQ(storedName(), stored);
}

// What a painter draws on a canvas of `size`, `scale` times larger, on white.
template <typename Paint> QImage painted(QSizeF size, double scale, Paint paint)
{
    // A point (x, y) in the painter's own units ends up at pixel (x * scale, y * scale), and the
    // tests multiply by the same factor when they read colours back. A larger scale leaves more
    // pixels inside a shape, away from its smoothed edges. What is still pure white was not
    // painted.
    QImage image((size * scale).toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paint(painter);
    return image;
}

// Each channel may be off by up to 11, which allows for smoothing: a red of 201 accepts 190 to
// 212. Alpha is not compared.
bool near(QColor actual, QColor expected)
{
    return std::abs(actual.red() - expected.red()) < 12 && std::abs(actual.green() - expected.green()) < 12 &&
           std::abs(actual.blue() - expected.blue()) < 12;
}

TEST_F(DevicePagesTest, TheBatteryGlyphsBarsFollowTheLevel)
{
    const QColor red(0xC9, 0x00, 0x27);
    const QColor green(0x49, 0xBE, 0x00);
    const QColor darkGreen(0x2E, 0x84, 0x00);
    struct Case
    {
        double level;
        int bars;
        QColor colour;
    };
    // The levels stand on both sides of each step: 0.25 still shows one bar and 0.26 shows two.
    // The colour goes with the number of bars, red for one, green for two or three, dark green for
    // four. The first row's colour is not compared, as no bar is drawn.
    const Case cases[] = {{0.01, 0, red},  {0.02, 1, red},   {0.25, 1, red},   {0.26, 2, green},
                          {0.5, 2, green}, {0.51, 3, green}, {0.75, 3, green}, {0.76, 4, darkGreen}};
    // The middle of each bar along the glyph, 5.5 units apart. One pixel there, at height 6, tells
    // whether the bar is drawn.
    const double centres[] = {4.25, 9.75, 15.25, 20.75};
    for (const Case& c : cases)
    {
        const QImage image = painted(
            BatteryPainter::kSize, 4,
            [&](QPainter& painter) { BatteryPainter(c.level, false).paint(painter, BatteryPainter::kSize); });
        int bars = 0;
        for (double x : centres)
        {
            // Anything but white counts as a bar and is then held to the expected colour, so a bar
            // in a wrong colour fails for its colour and is not taken for missing.
            const QColor pixel = image.pixelColor(int(x * 4), 6 * 4);
            if (pixel != Qt::white)
            {
                EXPECT_TRUE(near(pixel, c.colour)) << c.level << " " << pixel.name().toStdString();
                ++bars;
            }
        }
        EXPECT_EQ(bars, c.bars) << c.level;
        // The outline is there at every level.
        EXPECT_TRUE(near(image.pixelColor(12 * 4, 0), QColor(0xAC, 0xAC, 0xAC))) << c.level;
    }
}

TEST_F(DevicePagesTest, EveryReportedBatteryValueShowsAsThatPercentInEveryLanguage)
{
    // The locale belongs to the whole app, so it is kept here and put back after the last
    // language.
    const QLocale before = appContext().locale();
    Sensor sensor;
    for (const char* language : {"en", "de", "es", "ja", "pt"})
    {
        appContext().setLocale(QLocale(QString::fromLatin1(language)));
        // German and Spanish set a no-break space between the number and the sign; the other three
        // languages set none.
        const QString space = QString::fromLatin1(language) == QLatin1String("de") ||
                                      QString::fromLatin1(language) == QLatin1String("es")
                                  ? QStringLiteral("\u00a0")
                                  : QString();
        // All 101 values are tried because a fraction such as 29 / 100.0 times 100 comes out just
        // below 29, and cutting it instead of rounding would show 28. The glyph's text and the
        // sensor's own text have to agree on each.
        for (int n = 0; n <= 100; ++n)
        {
            const QString expected = QString::number(n) + space + QLatin1Char('%');
            BatteryImage image(n / 100.0, false, true);
            ASSERT_EQ(image.percentageText(), expected) << language << " " << n;
            sensor.battery = n;
            ASSERT_EQ(sensor.getBatteryString(appContext().locale()), expected) << language << " " << n;
        }
    }
    appContext().setLocale(before);
}

TEST_F(DevicePagesTest, AnEmptyBatteryWarnsUnlessItIsCharging)
{
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("BatteryPage"));
    // Two glyphs share the level 0.0 and differ in charging alone, so charging is what silences
    // the warning. The third shows that a well-filled battery does not react to a press.
    auto* charging = new BatteryImage(0.0, true, true, page);
    auto* empty = new BatteryImage(0.0, false, true, page);
    auto* full = new BatteryImage(0.9, false, true, page);
    charging->move(40, 40);
    empty->move(120, 40);
    full->move(200, 40);
    open(page);

    EXPECT_EQ(charging->percentageText(), QStringLiteral("0%"));
    EXPECT_FALSE(charging->showsWarning());
    EXPECT_FALSE(charging->isPressable());
    EXPECT_TRUE(empty->showsWarning());
    EXPECT_FALSE(full->isPressable());
    // The bolt: orange over the glyph's middle.
    const QImage bolt =
        painted(BatteryPainter::kSize, 4,
                [](QPainter& painter) { BatteryPainter(0.0, true).paint(painter, BatteryPainter::kSize); });
    // At level 0 there are no bars, so the colour at this point can only come from the bolt.
    EXPECT_TRUE(near(bolt.pixelColor(int(13.5 * 4), int(6 * 4)), QColor(0xFF, 0x76, 0x00)));

    // The banners are counted in the whole window, as they need not be children of the page that
    // holds the glyphs.
    const auto banners = [this]
    { return int(navigator()->window()->findChildren<KadenzoNotification*>().size()); };
    // The two glyphs that must stay silent are pressed first and the events flushed. The single
    // banner counted later can then only come from the empty one.
    for (BatteryImage* image : {charging, full})
    {
        QTest::mouseClick(image, Qt::LeftButton, {}, image->rect().center());
    }
    flushEvents();
    EXPECT_EQ(banners(), 0);
    QTest::mouseClick(empty, Qt::LeftButton, {}, empty->rect().center());
    ASSERT_TRUE(waitFor([&]() -> bool { return banners() == 1; }));
    screenshot(QStringLiteral("device_battery_glyphs"));
}

TEST_F(DevicePagesTest, TheKnobPointsToAndLightsEachLevel)
{
    struct Case
    {
        HapticsType level;
        double angle;
        int lit;
        const char* label;
    };
    // From one level to the next the pointer turns 90 degrees on from 135 and six more of the 24
    // marks light up. High would be at 405 degrees, which is written as 45.
    const Case cases[] = {{HapticsType::off, 135, 0, "OFF"},
                          {HapticsType::low, 225, 6, "LOW"},
                          {HapticsType::medium, 315, 12, "MED"},
                          {HapticsType::high, 45, 18, "HIGH"}};
    const QColor blue(0x00, 0x7F, 0xD5);
    const double side = HapticsKnobPainter::kSide;
    const QPointF centre(side / 2, side / 2);
    // The y axis of an image points down, so angles run clockwise from the right: 135 degrees is
    // the lower left. The factor of 4 is the scale the knob is painted at.
    const auto at = [&](double radius, double degrees)
    {
        const double radians = degrees * M_PI / 180.0;
        return ((centre + QPointF(radius * std::cos(radians), radius * std::sin(radians))) * 4).toPoint();
    };
    HapticsType level = HapticsType::off;
    for (const Case& c : cases)
    {
        // `level` is moved on by next() at the end of each turn, so the order of the cases also
        // checks the order of the levels.
        EXPECT_EQ(level, c.level);
        const double value = HapticsTypeContent::knobPosition(c.level);
        const QImage image =
            painted(QSizeF(side, side), 4,
                    [&](QPainter& painter) { HapticsKnobPainter(value).paint(painter, QSizeF(side, side)); });
        // The pointer's tip shows beyond the centre disc, towards the level only.
        EXPECT_TRUE(near(image.pixelColor(at(26, c.angle)), blue)) << c.label;
        // The opposite point has to be free of blue; otherwise a blue ring or disc would pass for
        // a pointer.
        EXPECT_FALSE(near(image.pixelColor(at(26, c.angle + 180)), blue)) << c.label;
        int lit = 0;
        for (int i = 0; i < 24; ++i)
        {
            // The marks are 360 / 24 = 15 degrees apart, and the half step puts each sample in the
            // middle of one: 7.5, 22.5 and so on.
            lit += near(image.pixelColor(at(side / 2 - 15, (i + 0.5) * 15)), blue) ? 1 : 0;
        }
        EXPECT_EQ(lit, c.lit) << c.label;

        HapticsKnob knob(c.level, nullptr);
        EXPECT_EQ(knob.label(), QLatin1String(c.label));
        knob.resize(knob.sizeHint());
        saveShot(knob, QStringLiteral("device_haptics_knob_") + QString::fromLatin1(c.label).toLower());
        level = HapticsTypeContent::next(level);
    }
    // Four steps lead back to off.
    EXPECT_EQ(level, HapticsType::off);
    EXPECT_EQ(HapticsTypeContent::orMedium(std::nullopt), HapticsType::medium);
    // A missing level is read as medium before it is stepped, so the next one is high and has the
    // hard clip.
    EXPECT_EQ(HapticsTypeContent::vibrationAsset(HapticsTypeContent::next(HapticsTypeContent::orMedium({}))),
              QStringLiteral("assets/images/hardware/vibration-hard.zip"));
    EXPECT_TRUE(HapticsTypeContent::vibrationAsset(HapticsType::off).isEmpty());
}

TEST_F(DevicePagesTest, EachTapOnTheKnobStepsTheLevelAndSendsIt)
{
    DrumKitModel* kit = models().get<DrumKitModel>();
    ASSERT_NE(kit, nullptr);
    // A tap can only be seen in the recorded calls once the sender is ready, so the test reports
    // the set-up as complete and waits for that before the first panel.
    ASSERT_TRUE(fake.post({QStringLiteral("setupComplete")}));
    ASSERT_TRUE(waitFor([this] { return app->interop().sender().isReady(); }));
    // The levels the sensors were sent since `first`.
    const auto sent = [this](std::size_t first)
    {
        std::vector<long long> levels;
        const auto& calls = fake.calls();
        // Calls made before `first` are left out, so each check sees its own taps. The shortened
        // name matches with a small or a capital h, and the level is the call's first value.
        for (std::size_t i = first; i < calls.size(); ++i)
        {
            if (calls[i].name.find("aptics") != std::string::npos && !calls[i].values.empty())
            {
                levels.push_back(calls[i].values.front().integer);
            }
        }
        return levels;
    };
    // A press without a release is enough: the level changes when the button goes down.
    const auto tap = [](HapticsKnobPanel& panel)
    { QTest::mousePress(panel.knob(), Qt::LeftButton, {}, QPoint(20, 20)); };

    // Without a stored level the knob shows medium and a tap chooses high.
    ASSERT_EQ(kit->hapticsType(), std::nullopt);
    {
        // The inner block ends this panel before the second one is made, so two panels never
        // answer to the same kit at once.
        HapticsKnobPanel panel(kit, &ticker);
        QStringList clips;
        QObject::connect(&panel, &HapticsKnobPanel::vibrationRequested,
                         [&clips](const QString& clip) { clips << clip; });
        ticker.advance(200);
        EXPECT_EQ(panel.knob()->label(), QStringLiteral("MED"));
        // Medium is the knob's halfway position, which it shows although the kit still has no
        // level.
        EXPECT_EQ(panel.knobAnimation().value(), 0.5);
        const std::size_t first = fake.calls().size();
        tap(panel);
        EXPECT_EQ(kit->hapticsType(), HapticsType::high);
        // One tap has four effects: the kit's level, the value sent to the sensors, the clip asked
        // for and the stored preference. High is 3 both where it is sent and where it is stored.
        EXPECT_EQ(sent(first), (std::vector<long long>{3}));
        EXPECT_EQ(clips, QStringList{QStringLiteral("assets/images/hardware/vibration-hard.zip")});
        EXPECT_EQ(app->preferences().getInt(QStringLiteral("hapticsStrength")), 3);

        // High to off: the knob turns back in 225 ms, no clip plays.
        ticker.advance(300);
        clips.clear();
        tap(panel);
        int turned = 0;
        // The knob is stepped a millisecond at a time to measure the turn exactly. The limit of
        // 1000 ends the loop if it never reaches zero.
        while (panel.knobAnimation().value() > 0.0 && turned < 1000)
        {
            ticker.advance(1);
            ++turned;
        }
        EXPECT_EQ(turned, 225);
        EXPECT_TRUE(clips.isEmpty());
        EXPECT_EQ(panel.knob()->label(), QStringLiteral("OFF"));
    }

    // From off, four taps pass through low, medium, high and back to off.
    HapticsKnobPanel panel(kit, &ticker);
    QStringList clips;
    QObject::connect(&panel, &HapticsKnobPanel::vibrationRequested,
                     [&clips](const QString& clip) { clips << clip; });
    const std::size_t first = fake.calls().size();
    // The kit was left at off by the panel before. Each tap gets 400 ms, more than the 225 ms the
    // turn back takes, so one turn is over before the next begins.
    for (int i = 0; i < 4; ++i)
    {
        tap(panel);
        ticker.advance(400);
    }
    EXPECT_EQ(sent(first), (std::vector<long long>{1, 2, 3, 0}));
    // Four levels are sent but three clips are asked for, as the step to off plays none.
    EXPECT_EQ(clips, (QStringList{QStringLiteral("assets/images/hardware/vibration-soft.zip"),
                                  QStringLiteral("assets/images/hardware/vibration-medium.zip"),
                                  QStringLiteral("assets/images/hardware/vibration-hard.zip")}));
    // Two more taps lead from off through low to medium, so the saved picture shows a knob partly
    // lit.
    tap(panel);
    tap(panel);
    ticker.advance(400);
    panel.resize(panel.sizeHint() + QSize(120, 0));
    saveShot(panel, QStringLiteral("device_haptics_panel"));
}

TEST_F(DevicePagesTest, TheMarkersMeetTheFramesEdgesAndTheirSensors)
{
    const QSizeF frame = PositionIndicatorPainter::kFrame;
    const QColor orange(0xFF, 0x7F, 0x00);
    const auto draw = [&](PositionIndicatorItem item)
    { return painted(frame, 2, [&](QPainter& painter) { PositionIndicatorPainter(item).paint(painter); }); };
    // The first and last columns (in frame units) with paint in `rows`.
    const auto columns = [](const QImage& image, int top, int bottom)
    {
        // The search starts from an impossible pair, so rows without paint give the full width and
        // 0. One is added to the last column to get its right edge: at 2 pixels a unit, paint in
        // columns 32 to 231 gives 16 to 116.
        int first = image.width();
        int last = -1;
        for (int y = top * 2; y < bottom * 2; ++y)
        {
            for (int x = 0; x < image.width(); ++x)
            {
                if (image.pixelColor(x, y) != Qt::white)
                {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        return std::make_pair(first / 2.0, (last + 1) / 2.0);
    };

    const QImage knee = draw(PositionIndicatorItem::kneeSensor);
    const PositionIndicatorGeometry kneeShape =
        PositionIndicatorPainter(PositionIndicatorItem::kneeSensor).geometry();
    EXPECT_EQ(kneeShape.label.right(), frame.width());
    const auto kneeLabel = columns(knee, 182, int(kneeShape.label.bottom()));
    EXPECT_GT(kneeLabel.second, frame.width() - 3); // its orange dot ends at the edge
    EXPECT_LE(kneeLabel.second, frame.width());
    bool orangeDotAtTheEdge = false;
    // The measured columns tell that something is painted near the edge but not what. This looks
    // for the dot's orange in the last 12 pixels, which are 6 units.
    for (int y = 182 * 2; y < int(kneeShape.label.bottom() * 2); ++y)
    {
        for (int x = int(frame.width() * 2) - 12; x < int(frame.width() * 2); ++x)
        {
            orangeDotAtTheEdge = orangeDotAtTheEdge || near(knee.pixelColor(x, y), orange);
        }
    }
    EXPECT_TRUE(orangeDotAtTheEdge);
    // One unit of height cuts across the marker's line, whose right end has to be at 375. The
    // pixel just inside that end is then checked for orange.
    const auto kneeLine = columns(knee, 230, 231);
    EXPECT_NEAR(kneeLine.second, 375, 1.0);
    EXPECT_TRUE(near(knee.pixelColor(374 * 2, 230 * 2), orange));

    const QImage stick = draw(PositionIndicatorItem::stickSensor);
    const auto stickLabel = columns(stick, 152, 195);
    const PositionIndicatorGeometry stickShape =
        PositionIndicatorPainter(PositionIndicatorItem::stickSensor).geometry();
    EXPECT_EQ(stickShape.label.left(), 16);
    EXPECT_GE(stickLabel.first, 16); // right-aligned in its box of 100
    EXPECT_LE(stickLabel.second, 116);
    // The point lies below the rows measured for the label, so the orange comes from the line and
    // not from the text.
    EXPECT_TRUE(near(stick.pixelColor(17 * 2, 200 * 2), orange));

    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("MarkersPage"));
    page->setStyleSheet(QStringLiteral("background: #EFEFEF;"));
    // The two position indicators are not moved here, while the letters are placed by hand. This
    // page has no checks of its own and is there for the picture.
    new PositionIndicator(PositionIndicatorItem::stickSensor, true, page);
    new PositionIndicator(PositionIndicatorItem::kneeSensor, true, page);
    auto* left = new LocationIndicator(QStringLiteral("L"), true, page);
    left->move(106, 432);
    auto* right = new LocationIndicator(QStringLiteral("R"), true, page);
    right->move(180, 432);
    open(page);
    screenshot(QStringLiteral("device_position_markers"));
}

} // namespace
} // namespace kadenzo::test
