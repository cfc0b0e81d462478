// The second-generation set's battery and haptics pages in the running app,
// on an injected frame ticker and clock, and the Lottie animations they
// show: the drawn archives decode and move, broken archives leave the view
// empty after one log line.
#include "shell_fixture.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/manual_frame_ticker.h"
#include "support/wait.h"

#include "kadenzo_app.h"
#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "models/state/firmware_model.h"
#include "screens/connection/volantix_2_battery_screen.h"
#include "screens/connection/volantix_2_haptics_screen.h"
#include "services/clock/animation_controller.h"
#include "services/kadenzo_interop.h"
#include "utils/images/lottie_animation.h"
#include "utils/images/lottie_frame_store.h"
#include "utils/images/pixel_bounds.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/canvas/lottie_view.h"
#include "widgets/hardware/battery_image.h"
#include "widgets/hardware/haptics_knob.h"
#include "widgets/hardware/haptics_knob_panel.h"
#include "widgets/hardware/position_indicator.h"
#include "widgets/hardware/sensor_set_frame.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTest>

#include <cstdlib>

namespace kadenzo::test
{
namespace
{

// Exercises the animation decoder, view and frame store first without an app, then the two pages
// inside a started shell. Small helpers build the inputs: archives written on the spot, a pixel
// count to prove something was drawn, and device records pushed straight into the model. In the
// page tests time passes only through the fixture's `run`, which advances the shared ticker, so
// the millisecond sums in a test decide where an opening, a vibration or a close stands. What
// crosses the event loop, such as requests to the backend, pops and deletions, is awaited with
// `waitFor` instead.
QString assetFile(const char* asset)
{
    return QDir(QString::fromUtf8(KADENZO_TEST_ASSET_DIR)).filePath(QString::fromLatin1(asset));
}

// Writes a zip archive at `path` holding `entries` (name, bytes).
void writeZip(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& entries)
{
    // APPEND_STATUS_CREATE starts a new file. The ASSERT macros return from this helper only,
    // which is why it is void; a test calling it carries on after a failure here.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    // Entries are written in the order given, which lets a test put other entries ahead of the one
    // that matters. An entry such as "images/" with no bytes stands for a folder.
    for (const auto& [name, bytes] : entries)
    {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    // Closing writes the central directory; until then the file can't be read back as an archive.
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// The share of pixels with any paint.
double coverage(const QImage& image)
{
    qsizetype painted = 0;
    for (int y = 0; y < image.height(); ++y)
    {
        // Reading a line as QRgb needs a 32-bit format with alpha in the top byte. Alpha is the
        // same whether or not the colours are premultiplied.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            painted += qAlpha(line[x]) > 0 ? 1 : 0;
        }
    }
    // An image without pixels gives 0.0 / 0.0, which is NaN, so a check that coverage is greater
    // than some share fails instead of passing.
    return double(painted) / double(image.width() * image.height());
}

TEST(LottieAnimationTest, EachDrawnArchiveDecodesAndMoves)
{
    for (const char* asset :
         {"assets/images/hardware/volantix-battery.zip", "assets/images/hardware/volantix-haptics.zip",
          "assets/images/hardware/volantix-floating.zip", "assets/images/hardware/volantix-foot.zip",
          "assets/images/hardware/volantix-heel.zip", "assets/images/hardware/vibration-soft.zip",
          "assets/images/hardware/vibration-medium.zip", "assets/images/hardware/vibration-hard.zip"})
    {
        // A new capture for each archive, so a line logged for one is not counted against the
        // next.
        LogCapture log("kadenzo.lottie");
        const std::shared_ptr<LottieAnimation> animation = LottieAnimation::fromArchive(assetFile(asset));
        ASSERT_NE(animation, nullptr) << asset;
        EXPECT_TRUE(log.lines().isEmpty()) << asset;
        EXPECT_EQ(animation->size(), QSize(412, 856)) << asset;
        // Positions run from 0 to 1 with both ends included: 1.0 is the last frame, frameCount() -
        // 1, not one past it.
        EXPECT_EQ(animation->frameAtPos(0.0), 0);
        EXPECT_EQ(animation->frameAtPos(1.0), animation->frameCount() - 1);
        // Half of 412 by 856 on both sides, which keeps the proportions and makes the pixel
        // comparisons cheaper.
        const QImage start = animation->render(animation->frameAtPos(0.0), QSize(206, 428));
        const QImage middle = animation->render(animation->frameAtPos(0.4), QSize(206, 428));
        const QImage end = animation->render(animation->frameAtPos(1.0), QSize(206, 428));
        // Of 206 * 428 = 88168 pixels, at least 4409 must carry paint, which rules out a decoded
        // but blank frame. The two comparisons after it rule out a still picture.
        EXPECT_GT(coverage(end), 0.05) << asset;
        EXPECT_NE(start, middle) << asset;
        EXPECT_NE(middle, end) << asset;
    }
}

TEST(LottieAnimationTest, ABrokenArchiveLogsOneLineAndGivesNothing)
{
    QTemporaryDir folder;
    const QString garbage = folder.filePath(QStringLiteral("garbage.zip"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first four bytes are the signature that opens a zip entry, so a check of the signature
    // alone would accept this file.
    file.write("PK\x03\x04 not really an archive");
    // Closing flushes the buffered bytes before the decoder opens the same path.
    file.close();
    const QString noJson = folder.filePath(QStringLiteral("no-json.zip"));
    // A readable archive whose entries include no JSON.
    writeZip(noJson, {{"images/", ""}, {"readme.txt", "frames"}});
    const QString notAnimation = folder.filePath(QStringLiteral("not-animation.zip"));
    // The right kind of entry holding valid JSON, but without an animation's fields, so the
    // failure has to come from the animation parser.
    writeZip(notAnimation, {{"animation.json", R"({"hello": "world"})"}});
    // This path is never written to, so opening it is what fails.
    const QString missing = folder.filePath(QStringLiteral("missing.zip"));

    for (const QString& path : {missing, garbage, noJson, notAnimation})
    {
        LogCapture log("kadenzo.lottie");
        EXPECT_EQ(LottieAnimation::fromArchive(path), nullptr) << path.toStdString();
        // Counted before the view below tries the same file, so only the one `fromArchive` call is
        // measured. It is an ASSERT because `front()` on an empty list is undefined.
        ASSERT_EQ(log.warnings().size(), 1) << path.toStdString();
        EXPECT_TRUE(log.warnings().front().contains(path)) << log.warnings().front().toStdString();

        LottieView view;
        // With a real size set, a null frame can only come from the lack of an animation, not from
        // an empty area to draw.
        view.resize(412, 856);
        EXPECT_FALSE(view.loadAsset(folder.path(), QFileInfo(path).fileName()));
        EXPECT_TRUE(view.renderFrame(2.0).isNull());
    }
    // The JSON is found among other entries.
    const QString mixed = folder.filePath(QStringLiteral("mixed.zip"));
    const std::optional<QByteArray> json =
        LottieAnimation::readArchiveJson(assetFile("assets/images/hardware/volantix-battery.zip"));
    // Checked before `*json` is read further down; dereferencing an empty optional is undefined.
    ASSERT_TRUE(json.has_value());
    // The folder and the text file come first and the extension is in capitals, so the search must
    // go past entries that don't match and ignore case.
    writeZip(mixed, {{"images/", ""}, {"images/readme.txt", "x"}, {"animation.JSON", *json}});
    EXPECT_NE(LottieAnimation::fromArchive(mixed), nullptr);
}

TEST(LottieAnimationTest, TheViewRendersAtTheDevicesPixelsAndCachesTheFrame)
{
    LottieView view;
    // Half the animation's size; at a pixel ratio of 2.0 the rendered frame must come out at 412
    // by 856.
    view.resize(206, 428);
    ASSERT_TRUE(view.loadAsset(QString::fromUtf8(KADENZO_TEST_ASSET_DIR),
                               QStringLiteral("assets/images/hardware/volantix-battery.zip")));
    view.setPosition(1.0);
    const QImage& frame = view.renderFrame(2.0);
    EXPECT_EQ(frame.size(), QSize(412, 856));
    // Copies of a QImage share a cache key and a newly drawn image gets another, so equal keys
    // show that no second drawing took place. The key is stored as a number to compare later calls
    // against.
    const qint64 key = frame.cacheKey();
    EXPECT_EQ(view.renderFrame(2.0).cacheKey(), key); // same frame, same size: drawn once
    view.setPosition(0.0);
    EXPECT_NE(view.renderFrame(2.0).cacheKey(), key);
    // Fitted to its width, from the top.
    view.setFit(LottieView::Fit::fitWidth);
    // 103 / 412 = 0.25, so the height is 856 * 0.25 = 214. The widget is 600 high; centred, the
    // top would be at 193 instead of 0.
    view.resize(103, 600);
    EXPECT_EQ(view.animationRect(), QRectF(0, 0, 103, 214));
}

// A store's frames over a page's colour, kept and (over a budget of
// nothing) rendered each time: each paints the animation's frame over the
// colour, opaque, and two frames differ only where the store says they may.
TEST(LottieAnimationTest, AStoredFramePaintsOverItsBackdropAndChangesOnlyWhereTheStoreSays)
{
    const std::shared_ptr<LottieAnimation> animation =
        LottieAnimation::fromArchive(assetFile("assets/images/hardware/volantix-floating.zip"));
    ASSERT_NE(animation, nullptr);
    const QSize pixels(206, 428);
    const QColor backdrop(0xEF, 0xEF, 0xEF);
    LottieFrameStore kept(animation, pixels, backdrop);
    // The last argument is the budget; with 0 this store has to answer correctly while keeping
    // next to nothing.
    LottieFrameStore live(animation, pixels, backdrop, 0);
    const auto painted = [&](LottieFrameStore& store, int frame)
    {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        // Red shows up wherever the store leaves a pixel unpainted, and Source mode replaces it
        // instead of blending, so a see-through pixel would spoil the comparison too.
        image.fill(Qt::red);
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        store.paint(painter, frame);
        return image;
    };
    const auto overBackdrop = [&](int frame)
    {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(backdrop);
        // The expected picture, drawn without the store. The painter is a temporary that ends with
        // this statement, so the image is finished before it is returned.
        QPainter(&image).drawImage(QPoint(), animation->render(frame, pixels));
        return image;
    };
    struct Case
    {
        int from;
        int to;
    };
    for (LottieFrameStore* store : {&kept, &live})
    {
        EXPECT_TRUE(store->isOpaque());
        // Neighbours forward and backward, a long jump, and a frame against itself, the one case
        // where nothing may change.
        for (const Case c : {Case{0, 1}, Case{50, 51}, Case{101, 100}, Case{10, 90}, Case{30, 30}})
        {
            const QImage from = painted(*store, c.from);
            const QImage to = painted(*store, c.to);
            EXPECT_TRUE(to == overBackdrop(c.to)) << c.from << " to " << c.to;
            // The frame before, with the changed pixels put back, is the frame after.
            const QRect changed = store->changedBetween(c.from, c.to);
            QImage patched = from;
            QPainter painter(&patched);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(changed.topLeft(), to, changed);
            // Ended by hand so that painting is complete before the images are compared.
            painter.end();
            EXPECT_TRUE(patched == to) << c.from << " to " << c.to;
            // Empty for 30 to 30 and for no other pair here: a store may report too large an area,
            // but never none for two frames that differ.
            EXPECT_EQ(changed.isEmpty(), c.from == c.to);
            // Painted only within the changed pixels, the frame after goes
            // over the one before as whole.
            QImage repainted = from;
            QPainter part(&repainted);
            part.setCompositionMode(QPainter::CompositionMode_Source);
            store->paint(part, c.to, changed);
            part.end();
            EXPECT_TRUE(repainted == to) << c.from << " to " << c.to;
            // The bounds are held to be tight only here. For the long jump, or in the store
            // without a budget, the area may be larger than the real difference as long as it
            // covers it.
            if (store == &kept && std::abs(c.to - c.from) == 1)
            {
                // Neighbours, both kept: exactly where they differ.
                EXPECT_EQ(changed, differenceBounds(from, to)) << c.from << " to " << c.to;
            }
        }
    }
    // As many frames kept as rendered: none was dropped and had to be rendered again. The other
    // store holds on to a single frame, whatever was asked of it.
    EXPECT_EQ(kept.keptFrames(), kept.renderedFrames());
    EXPECT_EQ(live.keptFrames(), 1);
    // With one frame kept there is no stored pair to compare, so even neighbours are reported as
    // changed over the whole 206 by 428 area.
    EXPECT_EQ(live.changedBetween(50, 51), QRect(QPoint(), pixels));
}

// Pushes device records of a set with the given (role, battery, charging).
void reportSet(FirmwareModel& firmware, const std::vector<std::tuple<int, int, bool>>& records)
{
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        const auto& [role, battery, charging] = records[i];
        // One call per record. Each carries the number of records and its own index, and 100 +
        // role keeps the second field distinct, as in 103 for role 3.
        firmware.onDeviceInformation(
            {role, 100 + role, 40, 4, 0, charging ? 1 : 0, battery, int(records.size()), int(i), int(i)});
    }
}

// Runs the shell with a hand-driven ticker and clock that a test passes to the pages it makes.
// Nothing on that ticker moves between calls to `run`, however long a `waitFor` takes.
class SensorSetPagesTest : public ShellFixture
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on a started
    // app.
    void SetUp() override { ASSERT_TRUE(start()); }

    // Runs `ms` of frames, flushing the events between.
    void run(int ms)
    {
        // Steps of 50 ms with a shorter last one: 320 becomes six steps of 50 and one of 20.
        // Events are handled after each step, so work queued by a frame is done before the next.
        for (int step = 0; step < ms; step += 50)
        {
            ticker.advance(std::min(50, ms - step));
            QCoreApplication::processEvents();
        }
    }

    // Must stay above `ticker`, which is constructed from it; members are built in the order they
    // are declared.
    ManualClock clock;
    ManualFrameTicker ticker{clock, 1};
};

TEST_F(SensorSetPagesTest, TheBatteryPageShowsEachReportedLevelAfterItsOpening)
{
    FirmwareModel* firmware = models().get<FirmwareModel>();
    ASSERT_NE(firmware, nullptr);
    ASSERT_TRUE(fake.post({QStringLiteral("setupComplete")}));
    // The request counts below read the calls that reached the fake, so the sender has to be ready
    // before the page opens.
    ASSERT_TRUE(waitFor([this] { return app->interop().sender().isReady(); }));
    // Stick A and both feet; stick B has sent nothing.
    reportSet(*firmware, {{6, 100, false}, {1, 82, false}, {3, 0, false}, {4, 0, true}});

    auto* page = new Volantix2BatteryScreen(models(), {}, &ticker, &clock);
    open(page);
    EXPECT_EQ(page->scaffold()->titleLabel()->text(), QStringLiteral("My Devices"));
    EXPECT_EQ(page->scaffold()->leadingControl(), nullptr);
    EXPECT_TRUE(page->frame()->animationView()->isLoaded());
    // The fake keeps its calls from earlier steps, so the checks compare against a count taken
    // beforehand rather than expecting an absolute number.
    const auto requests = [this]
    {
        int count = 0;
        for (const auto& call : fake.calls())
        {
            count += call.name == "updateDeviceInformation" ? 1 : 0;
        }
        return count;
    };
    const int before = requests();

    // Hidden while the animation opens.
    run(1000);
    EXPECT_FALSE(page->controlsShown());
    EXPECT_FALSE(page->mark(0)->isShown());
    EXPECT_TRUE(waitFor([&] { return requests() == before + 1; })); // one second after opening
    // 1000 + 700 = 1700 ms, the full length of the opening.
    run(700);
    ASSERT_EQ(page->controller().status(), AnimationController::Status::completed);
    EXPECT_TRUE(page->controlsShown());
    // All four marks show, including the one for the stick that has sent nothing; only its glyph
    // is absent.
    for (int slot = 0; slot < 4; ++slot)
    {
        EXPECT_TRUE(page->mark(slot)->isShown()) << slot;
    }
    EXPECT_EQ(page->mark(0)->text(), QStringLiteral("L"));
    EXPECT_EQ(page->mark(3)->text(), QStringLiteral("R"));
    ASSERT_NE(page->glyph(0), nullptr);
    EXPECT_EQ(page->glyph(0)->percentageText(), QStringLiteral("82%"));
    EXPECT_EQ(page->glyph(1), nullptr);
    ASSERT_NE(page->glyph(2), nullptr);
    EXPECT_TRUE(page->glyph(2)->showsWarning());
    ASSERT_NE(page->glyph(3), nullptr);
    EXPECT_FALSE(page->glyph(3)->showsWarning());
    EXPECT_TRUE(page->glyph(3)->charging());
    // Glyphs sit at their frame places.
    EXPECT_EQ(page->glyph(0)->mapTo(page->frame(), QPoint(0, 0)),
              page->frame()->map(Volantix2BatteryScreen::kSlots[0].glyphAt).toPoint());
    EXPECT_TRUE(waitFor([&] { return requests() == before + 1; }));
    // 1700 + 300 = 2000 ms since opening: the second request comes one second after the first, and
    // the check just above shows it did not come early.
    run(300);
    EXPECT_TRUE(waitFor([&] { return requests() == before + 2; }));

    // A new answer shows once the model notifies (it does after asking the
    // backend for updates, which these tests do not run).
    reportSet(*firmware, {{6, 100, false}, {1, 35, false}, {2, 64, true}, {3, 0, false}, {4, 0, true}});
    emit firmware->changed();
    // Slot 1 gains its glyph with the first record for role 2, without the page being reopened.
    ASSERT_NE(page->glyph(1), nullptr);
    EXPECT_EQ(page->glyph(0)->percentageText(), QStringLiteral("35%"));
    EXPECT_EQ(page->glyph(1)->percentageText(), QStringLiteral("64%"));
    // The marks and glyphs fade in over 300 ms.
    EXPECT_TRUE(waitFor([&] { return page->mark(0)->opacity() == 1.0; }));
    screenshot(QStringLiteral("sensor_set_battery_page"));

    // "Done" runs the animation backward; the page pops itself at its start.
    const int routes = navigator()->routeCount();
    // Turns null by itself once the page is deleted, which happens after the pop. The raw `page`
    // must not be used from then on.
    QPointer<QWidget> alive(page);
    QTest::mouseClick(page->doneButton(), Qt::LeftButton, {}, page->doneButton()->rect().center());
    EXPECT_TRUE(page->isClosing());
    run(100);
    EXPECT_FALSE(page->controlsShown());
    // 100 + 1700 = 1800 ms, past the 1700 the way back takes.
    run(1700);
    EXPECT_TRUE(waitFor([&] { return navigator()->routeCount() == routes - 1; }));
    ASSERT_TRUE(waitFor([&] { return alive.isNull(); }));
    // No more requests once the page is gone.
    const int after = requests();
    // Long enough for two more requests at one a second, had the page's timing outlived it.
    run(2000);
    flushEvents();
    EXPECT_EQ(requests(), after);
}

TEST_F(SensorSetPagesTest, ABackPressWhileOpeningRunsBackwardAndPopsAtTheStart)
{
    // The two pages name their controller and their shown state differently; these functions give
    // the loop one way to reach both.
    struct Case
    {
        const char* name;
        std::function<QWidget*()> make;
        std::function<const AnimationController&(QWidget*)> controller;
        std::function<bool(QWidget*)> controlsShown;
    };
    // The static casts hold because a case's functions are only ever given the page its own `make`
    // returned.
    const Case cases[] = {
        {"battery", [&] { return new Volantix2BatteryScreen(models(), {}, &ticker, &clock); },
         [](QWidget* page) -> const AnimationController&
         { return static_cast<Volantix2BatteryScreen*>(page)->controller(); },
         [](QWidget* page) { return static_cast<Volantix2BatteryScreen*>(page)->controlsShown(); }},
        {"haptics", [&] { return new Volantix2HapticsScreen(models(), {}, &ticker); },
         [](QWidget* page) -> const AnimationController&
         { return static_cast<Volantix2HapticsScreen*>(page)->hapticsController(); },
         [](QWidget* page) { return static_cast<Volantix2HapticsScreen*>(page)->panelShown(); }},
    };
    for (const Case& c : cases)
    {
        QWidget* page = c.make();
        // Taken before the page is opened, so the count must come back to exactly this after the
        // pop.
        const int routes = navigator()->routeCount();
        open(page);
        QPointer<QWidget> alive(page);
        run(600);
        const double at = c.controller(page).value();
        EXPECT_NEAR(at, 600.0 / 1700.0, 0.01) << c.name;
        // True means the press was handled, yet the page stays on top: it starts to close instead
        // of being popped at once.
        EXPECT_TRUE(navigator()->handleBack());
        EXPECT_EQ(navigator()->currentPage(), page) << c.name;
        // The second request while closing is ignored.
        run(300);
        EXPECT_TRUE(navigator()->handleBack());
        EXPECT_EQ(navigator()->currentPage(), page) << c.name;
        EXPECT_LT(c.controller(page).value(), at) << c.name;
        EXPECT_FALSE(c.controlsShown(page)) << c.name;
        // 300 + 320 = 620 ms backward against 600 ms forward, enough to be back at the start. The
        // close takes as long as the opening had run, not the full 1700 ms.
        run(320);
        EXPECT_TRUE(waitFor([&] { return navigator()->routeCount() == routes; })) << c.name;
        EXPECT_TRUE(waitFor([&] { return alive.isNull(); })) << c.name;
    }
}

TEST_F(SensorSetPagesTest, TheFrameScalesWithTheWindowAndTheHapticsZoomFollowsIt)
{
    struct Case
    {
        double windowHeight;
        double reference;
        double finalZoom;
    };
    // The reference width is 375 from a height of 800 up and shrinks in proportion below: 600 *
    // 375 / 800 = 281.25. The final zoom is 2 - width / 420, so 2 - 281.25 / 420 = 1.330; a
    // narrower frame zooms in further.
    for (const Case& c : {Case{900, 375, 2 - 375.0 / 420}, Case{800, 375, 1.107}, Case{600, 281.25, 1.330}})
    {
        EXPECT_DOUBLE_EQ(SensorSetFrame::referenceWidth(c.windowHeight), c.reference);
        SensorSetFrame frame;
        // The same size in all cases: the scale must follow the window's height, not the frame's
        // own size.
        frame.resize(500, 700);
        frame.setWindowHeight(c.windowHeight);
        EXPECT_DOUBLE_EQ(frame.scale(), c.reference / 412.0);
        EXPECT_DOUBLE_EQ(Volantix2HapticsScreen::zoomAt(0.0, c.windowHeight), 1.0);
        EXPECT_NEAR(Volantix2HapticsScreen::zoomAt(1.0, c.windowHeight), c.finalZoom, 0.001);
        // The animation stands at −130 from the frame's top, fitted to its width.
        const QRect animation = frame.animationView()->geometry();
        // Widget geometry is in whole pixels, hence the tolerance of 1. At a scale of 375 / 412
        // the top is about -118.3.
        EXPECT_NEAR(animation.top(), -130 * frame.scale(), 1.0);
        EXPECT_NEAR(animation.width(), 412 * frame.scale(), 1.0);
        // Zoomed about the frame's centre.
        frame.setZoom(1.2);
        // Frame coordinates are in the unscaled 412-wide space, so 206 is the middle. The zoom
        // must widen the animation, here 375 * 1.2 = 450, without moving it off that point.
        const QPointF centre = frame.map(QPointF(206, 363));
        EXPECT_NEAR(frame.animationView()->geometry().center().x(), centre.x(), 1.0);
        EXPECT_NEAR(frame.animationView()->geometry().width(), 412 * frame.scale() * 1.2, 1.0);
    }
}

TEST_F(SensorSetPagesTest, TheHapticsPageStepsTheLevelAndPlaysEachVibration)
{
    DrumKitModel* kit = models().get<DrumKitModel>();
    ASSERT_NE(kit, nullptr);
    ASSERT_EQ(kit->hapticsType(), std::nullopt);
    // The hub hands over its decoded animation.
    const std::shared_ptr<LottieAnimation> preloaded =
        LottieAnimation::fromArchive(assetFile("assets/images/hardware/volantix-haptics.zip"));
    ASSERT_NE(preloaded, nullptr);
    auto* page = new Volantix2HapticsScreen(models(), preloaded, &ticker);
    open(page);
    EXPECT_EQ(page->frame()->animationView()->animation(), preloaded);
    EXPECT_EQ(page->scaffold()->titleLabel()->text(), QStringLiteral("My Devices"));

    // The panel stays hidden until the opening has run its 1700 ms.
    run(1690);
    EXPECT_FALSE(page->panelShown());
    EXPECT_FALSE(page->panel()->isVisible());
    EXPECT_GT(page->frame()->zoom(), 1.0);
    run(20);
    EXPECT_TRUE(page->panelShown());
    // The knob reads MED although the model holds no level, so the label alone doesn't tell
    // whether one was chosen.
    EXPECT_EQ(page->panel()->knob()->label(), QStringLiteral("MED"));
    const double expectedZoom = Volantix2HapticsScreen::zoomAt(1.0, page->window()->height());
    EXPECT_DOUBLE_EQ(page->frame()->zoom(), expectedZoom);

    // No level: a tap chooses high and plays the hard vibration in place of
    // the haptics animation until its 750 ms have run.
    QTest::mousePress(page->panel()->knob(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(kit->hapticsType(), HapticsType::high);
    EXPECT_EQ(page->vibrationAsset(), QStringLiteral("assets/images/hardware/vibration-hard.zip"));
    ASSERT_NE(page->vibration(), nullptr);
    EXPECT_EQ(page->frame()->animationView()->animation(), page->vibration());
    run(300);
    EXPECT_EQ(page->vibrationController().status(), AnimationController::Status::forward);
    screenshot(QStringLiteral("sensor_set_haptics_page_vibrating"));
    // 300 + 460 = 760 ms, just past the 750. The clip is then let go, the shared animation is back
    // in the view and the controller is reset to 0 for the next tap.
    run(460);
    EXPECT_EQ(page->vibration(), nullptr);
    EXPECT_EQ(page->frame()->animationView()->animation(), preloaded);
    EXPECT_EQ(page->vibrationController().value(), 0.0);

    // High to off: no vibration.
    QTest::mousePress(page->panel()->knob(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(kit->hapticsType(), HapticsType::off);
    EXPECT_EQ(page->vibration(), nullptr);
    // Dismissed rather than forward: choosing off must not start the controller with no clip to
    // show.
    EXPECT_EQ(page->vibrationController().status(), AnimationController::Status::dismissed);
    // Each level plays its own clip.
    const char* clips[] = {"assets/images/hardware/vibration-soft.zip",
                           "assets/images/hardware/vibration-medium.zip"};
    for (const char* clip : clips)
    {
        // The level goes on from off to soft and then medium. The second tap comes 300 ms after
        // the first, and the medium clip must take over at once.
        run(300);
        QTest::mousePress(page->panel()->knob(), Qt::LeftButton, {}, QPoint(20, 20));
        EXPECT_EQ(page->vibrationAsset(), QString::fromLatin1(clip));
        EXPECT_NE(page->vibration(), nullptr);
    }
    // Lets the last vibration finish, so the picture shows the page at rest.
    run(800);
    EXPECT_TRUE(waitFor([&] { return page->panel()->isVisible(); }));
    screenshot(QStringLiteral("sensor_set_haptics_page"));
}

} // namespace
} // namespace kadenzo::test
