// A performance of the tests' 6/8 song at 120 bpm on the real native
// library, into the test runner's JACK dummy server, shown by the session
// view on the app's own frame ticker: the bridge logs the two count-in
// clicks (76, then 75) a dotted quarter (750 ms) apart and then "playSong",
// each on the first frame at or after its time; a picture of the playing
// highway (build/screenshots/) shows the target row and a snare gem in the
// snare's colour.
#include "jack_server.h"
#include "models/provider/interop_model_binding.h"
#include "play_along_fixture.h"
#include "shared_widgets_test_support.h"

#include "models/classes/drum_notes.h"
#include "models/state/course_model.h"
#include "models/state/duration_model.h"
#include "models/state/notes_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "screens/play_along/play_along_widget.h"
#include "services/clock/clock.h"
#include "services/clock/frame_ticker.h"
#include "utils/painters/highway_transform.h"
#include "utils/painters/note_highway_painter.h"
#include "widgets/highway/congrats_overlay.h"
#include "widgets/highway/highway_stage.h"
#include "widgets/highway/note_highway_widget.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>
#include <vector>

namespace kadenzo::test
{
namespace
{

QByteArray testSongFile(const char* name)
{
    QFile file(QStringLiteral(KADENZO_TEST_SONGS_DIR "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The native operations the bridge logs (its debug lines), each with the
// moment it was logged on `steady`. Passes every message on.
class TimedOperationLog
{
public:
    struct Line
    {
        QString text;
        double ms;
    };

    explicit TimedOperationLog(const QElapsedTimer& steady) : m_steady(steady)
    {
        s_current = this;
        QLoggingCategory::setFilterRules(
            QStringLiteral("kadenzo.interop.info=true\nkadenzo.interop.debug=true"));
        m_previous = qInstallMessageHandler(&TimedOperationLog::handler);
    }
    ~TimedOperationLog()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }

    std::vector<Line> lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        TimedOperationLog* self = s_current;
        if (!self)
        {
            return;
        }
        if (type == QtDebugMsg && context.category && qstrcmp(context.category, "kadenzo.interop") == 0)
        {
            const double ms = double(self->m_steady.nsecsElapsed()) / 1e6;
            QMutexLocker lock(&self->m_mutex);
            self->m_lines.push_back({message, ms});
        }
        if (self->m_previous)
        {
            self->m_previous(type, context, message);
        }
    }

    static inline TimedOperationLog* s_current = nullptr;
    const QElapsedTimer& m_steady;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    std::vector<Line> m_lines;
};

class CountInEndToEnd : public PlayAlongFixture
{
protected:
    CountInEndToEnd() { steady.start(); }
    ~CountInEndToEnd() override
    {
        view.reset();
        if (interop)
        {
            interop->sender().stopSong();
        }
    }

    // The view position of a song time on a lane at the highway's frame.
    QPointF onScreen(int lane, double songTime) const
    {
        const HighwayStage stage = HighwayStage::forSize(QSizeF(view->size()));
        const double aspect = double(view->width()) / view->height();
        const double wc = stage.logicalWidth;
        const double x = wc / 2 - 177.5 + NoteHighwayPainter::kLaneWidth * (lane + 0.5);
        const double y = 300.0 + (songTime - view->highway()->displayTime()) * 2.0 * 250.5;
        const QPointF box = HighwayTransform::make(wc, aspect).map(QPointF(x, y));
        return stage.map(box + QPointF(0.0, HighwayStage::targetRowY() - 1200.0));
    }

    // The frame that came last at or before `ms` (NaN: none), and the one
    // before it (minus infinity: none).
    std::pair<double, double> framesAround(double ms) const
    {
        const auto after = std::upper_bound(frames.begin(), frames.end(), ms);
        const double frame = after == frames.begin() ? std::nan("") : *(after - 1);
        const double before =
            after - frames.begin() < 2 ? -std::numeric_limits<double>::infinity() : *(after - 2);
        return {frame, before};
    }

    // The UI thread's own CPU time spent between the frame that came last at
    // or before `ms` and the one before it (0: no such pair).
    double cpuBeforeFrame(double ms) const
    {
        const auto after = std::upper_bound(frames.begin(), frames.end(), ms);
        const std::size_t index = std::size_t(after - frames.begin());
        return index < 2 ? 0.0 : frameCpu[index - 1] - frameCpu[index - 2];
    }

    static double threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }

    QElapsedTimer steady;
    // When each frame began on `steady`, and the UI thread's CPU time then.
    std::vector<double> frames;
    std::vector<double> frameCpu;
    std::optional<double> countInStart;
    std::unique_ptr<DurationModel> duration;
    std::unique_ptr<PlaybackModel> playback;
    std::unique_ptr<VolumeModel> volume;
    NotesModel notes;
    SensorsModel sensors;
    CourseModel course;
    UserModel user;
    std::unique_ptr<PlayAlongWidget> view;
};

TEST_F(CountInEndToEnd, SixEightCountsInTwoDottedQuartersThenPlaysAndShowsTheHighway)
{
    ASSERT_TRUE(jackServerIsRunning()) << missingJackServerMessage();
    const QByteArray midi = testSongFile("six_eight.mid");
    const QByteArray instruments = testSongFile("six_eight_instruments.mp3");
    ASSERT_FALSE(midi.isEmpty());
    ASSERT_FALSE(instruments.isEmpty());

    ASSERT_TRUE(startRealLibrary(KADENZO_LIBRARY_PATH));
    KadenzoInterop& bridge = *interop;
    Chapter chapter;
    chapter.id = 7;
    chapter.songTitle = QStringLiteral("Six Eight Shuffle");
    model = std::make_unique<PlayAlongModel>(false, nullptr, chapter, Course{}, Difficulty{}, false,
                                             PlayAlongMode::performance, &bridge.sender());
    duration = std::make_unique<DurationModel>(PlayAlongMode::performance, &bridge.sender());
    playback = std::make_unique<PlaybackModel>(PlayAlongMode::performance, &preferences, &bridge.sender());
    volume = std::make_unique<VolumeModel>(preferences, bridge.sender(), systemClock());
    setSongModels(bridge, model.get(), duration.get(), playback.get());
    bridge.sender().sendMusicFiles(QByteArray(), instruments, false);
    bridge.sender().sendMidiFile(midi);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return model->allNotesReceived(); }, 15000)) << "no sentAllMidi";
    ASSERT_TRUE(QTest::qWaitFor([&]() { return duration->duration() > 5.9; }, 15000)) << "track not loaded";
    // The library read the song's signature and tempo from the file.
    ASSERT_FALSE(model->timeSignatures().isEmpty());
    EXPECT_EQ(int(model->timeSignatures().constFirst().numerator), 6);
    EXPECT_EQ(int(model->timeSignatures().constFirst().denominator), 8);
    EXPECT_DOUBLE_EQ(model->getUserSelectedBpm(0.0), 120.0);

    // The session view on the app's frame ticker and clock; each frame, and
    // the count-in's start, is noted before the driver sees it.
    const TimedOperationLog operations(steady);
    QObject::connect(playback.get(), &StateModel::changed, playback.get(),
                     [this]()
                     {
                         if (!countInStart && playback->state() == PlaybackType::countdown)
                         {
                             countInStart = double(steady.nsecsElapsed()) / 1e6;
                         }
                     });
    std::unique_ptr<FrameTicker> ticker = createAnimationFrameTicker();
    QObject::connect(ticker.get(), &FrameTicker::frame, ticker.get(),
                     [this]()
                     {
                         frames.push_back(double(steady.nsecsElapsed()) / 1e6);
                         frameCpu.push_back(threadCpuMs());
                     });
    PlayAlongWidget::Services services;
    services.notes = &notes;
    services.sensors = &sensors;
    services.volume = volume.get();
    services.course = &course;
    services.user = &user;
    services.preferences = &preferences;
    services.sender = &bridge.sender();
    services.ticker = std::move(ticker);
    view = std::make_unique<PlayAlongWidget>(SessionModels{model.get(), duration.get(), playback.get()},
                                             false, std::move(services));
    showAt(*view, QSize(1100, 760));

    struct Sent
    {
        int click; // 0: "playSong"
        double ms;
    };
    const QRegularExpression clickLine(QStringLiteral("^playNote\\((\\d+)\\)$"));
    auto sent = [&]()
    {
        std::vector<Sent> result;
        for (const TimedOperationLog::Line& line : operations.lines())
        {
            const QRegularExpressionMatch click = clickLine.match(line.text);
            if (click.hasMatch())
            {
                result.push_back({click.captured(1).toInt(), line.ms});
            }
            else if (line.text == QStringLiteral("playSong()"))
            {
                result.push_back({0, line.ms});
            }
        }
        return result;
    };
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !sent().empty() && sent().back().click == 0; }, 10000))
        << "no playSong after the count-in";
    const std::vector<Sent> heard = sent();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].click, 76);
    EXPECT_EQ(heard[1].click, 75);
    EXPECT_EQ(heard[2].click, 0);
    EXPECT_EQ(playback->state(), PlaybackType::playing);

    // The first click on the first frame of the count-in, each later step
    // on the first frame at or after 750 ms from the one before: at least
    // 750 ms later, and the frame before was still early. The log's and the
    // ticker's readings of the steady clock lie a few microseconds apart.
    // How long a frame takes depends on the machine; no frame during the
    // count-in may stall it by a third of a beat of the UI thread's own work
    // (as a first frame drawn between two clicks did). Its CPU time, not the
    // wall clock's: a busy machine lets the thread wait for a core, which
    // delays the clicks (the checks above allow for the frames' gaps) but is
    // no work of ours.
    constexpr double kBeatMs = 750.0;
    constexpr double kReadings = 0.5;
    constexpr double kStall = kBeatMs / 3.0;
    ASSERT_TRUE(countInStart.has_value());
    const auto [firstFrame, beforeFirst] = framesAround(heard[0].ms);
    EXPECT_GE(firstFrame, *countInStart);
    EXPECT_LT(beforeFirst, *countInStart) << "the first click waited for a later frame";
    for (std::size_t i = 1; i < heard.size(); ++i)
    {
        SCOPED_TRACE(i);
        const double apart = heard[i].ms - heard[i - 1].ms;
        const auto [frame, before] = framesAround(heard[i].ms);
        EXPECT_GE(apart, kBeatMs - kReadings);
        EXPECT_LT(before - heard[i - 1].ms, kBeatMs + kReadings)
            << "a frame at " << before - heard[i - 1].ms << " ms was already due";
        EXPECT_LE(apart, kBeatMs + (frame - before) + kReadings)
            << "frames " << frame - before << " ms apart";
        EXPECT_LT(cpuBeforeFrame(heard[i].ms), kStall)
            << "the count-in stalled: frames " << frame - before << " ms apart";
    }

    // The song plays: a picture once it is a second in.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return duration->position() > 1.0; }, 10000))
        << "the song did not play: position " << duration->position();
    ASSERT_LT(duration->position(), 4.0);
    QImage image(view->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2.0);
    image.fill(Qt::transparent);
    view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const double shown = view->highway()->displayTime();
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOT_DIR));
    EXPECT_TRUE(image.save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/highway_six_eight_end_to_end.png")));
    auto pixel = [&image](QPointF at) { return image.pixelColor((at * 2.0).toPoint()); };

    // The next snare more than half a second ahead: not yet judged, in the
    // snare's own colour (a lighter shade towards its centre).
    std::optional<double> snareTime;
    for (const Midi& event : model->songEvents())
    {
        if (event.note == 38 && event.timestamp > shown + 0.5)
        {
            snareTime = event.timestamp;
            break;
        }
    }
    ASSERT_TRUE(snareTime.has_value()) << "no snare after " << shown;
    ASSERT_LT(*snareTime, shown + 3.0) << "the snare is beyond the far end";
    const QPointF snare = onScreen(int(DrumNotes::laneOf(38)), *snareTime);
    const QColor gem = pixel(snare);
    const QColor snareColour = QColor::fromRgba(DrumNotes::colorOf(38));
    EXPECT_LT(std::abs(gem.hslHue() - snareColour.hslHue()), 15)
        << "hue " << gem.hslHue() << " at " << snare.x() << "," << snare.y();
    EXPECT_GT(gem.hslSaturation(), 100);
    EXPECT_GT(gem.blue(), gem.red() + 60);
    // The target row: a light oval on a lane the song never plays.
    const QColor oval = pixel(onScreen(5, shown) + QPointF(0.0, -1.0));
    EXPECT_GT(oval.red(), 225);
    EXPECT_LT(std::abs(oval.red() - oval.blue()), 12);
}

} // namespace
} // namespace kadenzo::test
