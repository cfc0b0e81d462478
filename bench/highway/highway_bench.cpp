// One frame of the note highway for a 5-minute song of 3000 notes, every
// note judged (a finished hit effect each), mid-song with a streak shown:
// - the painter's steps into its canvas at the view's size (1100 x 760,
//   the stage scale that gives);
// - the whole frame as the program's window draws it: the highway widget
//   filling the app's root inside the window's scaled canvas (its graphics
//   view and proxy), the viewport repainted into the window's backing
//   store; in a 1400 x 1000 window (drawn unscaled) and in a 1000 x 700
//   one (laid out on 1100 x 770, drawn at 1 / 1.1). As in the program,
//   a frame repaints only the part of the viewport the field can cover.
// A long session (the song's first half played twenty times over, 30000
// hits; twice in the smoke run) shows what grows with the hits: the painter's and the whole frame,
// and one more judged hit with the score panel and the left pane listening.
// The frames' CPU time is the whole process's: Qt's raster engine draws
// large fills on its thread pool, and on one core that work is the frame's.
#include "models/state/duration_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "support/google_benchmark.h"
#include "support/test_app_context.h"
#include "utils/context/app_context.h"
#include "utils/images/asset_image_service.h"
#include "utils/painters/highway_transform.h"
#include "utils/painters/note_highway_index.h"
#include "utils/painters/note_highway_painter.h"
#include "utils/styles/theme.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/highway/highway_left_widget.h"
#include "widgets/highway/highway_stage.h"
#include "widgets/highway/note_highway_widget.h"
#include "widgets/highway/scoring_widget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QVariantAnimation>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace
{

using namespace kadenzo;

constexpr double kSongLength = 300.0; // seconds
constexpr int kNotes = 3000;
const QSize kView(1100, 760);

struct Session
{
    std::unique_ptr<PlayAlongModel> playAlong;
    std::unique_ptr<DurationModel> duration;
    std::unique_ptr<PlaybackModel> playback;
};

// `passes` times over the first half of the song every note is judged
// perfect, its effect finished.
Session* makeSession(int passes)
{
    {
        auto* made = new Session;
        made->playAlong = std::make_unique<PlayAlongModel>(false, nullptr, Chapter{}, Course{}, Difficulty{},
                                                           false, PlayAlongMode::performance);
        PlayAlongModel& model = *made->playAlong;
        model.startSendingMidi();
        int index = 0;
        // Dense sixteenths: per bar sixteen hi-hats (every fourth open,
        // closed by a pedal), kicks on 1 and 3, snares on 2 and 4.
        for (int bar = 0; index < kNotes; ++bar)
        {
            for (int k = 0; k < 16; ++k)
            {
                const int note = k % 4 == 2 ? 46 : k % 4 == 3 ? 44 : 42;
                model.addMidiData(index++, (bar + k / 16.0) * 2.0, 0.1, note, 60 + k * 4);
            }
            for (int beat = 0; beat < 4; ++beat)
            {
                model.addMidiData(index++, (bar + beat / 4.0) * 2.0, 0.1, beat % 2 == 0 ? 36 : 38, 100);
            }
        }
        model.sentAllMidi(std::nullopt);
        model.startSendingTimeSignatures();
        model.addTimeSignature(0.0, 4, 4);
        model.startSendingTempos();
        model.addTempo(0.0, 120.0);
        model.temposSent();
        model.createBarTimestamps(kSongLength);
        for (int pass = 0; pass < passes; ++pass)
        {
            for (const Midi& note : model.songEvents())
            {
                if (note.timestamp >= kSongLength / 2)
                {
                    break;
                }
                auto animation = std::make_shared<QVariantAnimation>();
                animation->setStartValue(0.0);
                animation->setEndValue(1.0);
                animation->setDuration(500);
                animation->setCurrentTime(500);
                model.addPerfectHit(note, animation);
            }
        }
        made->duration = std::make_unique<DurationModel>();
        made->duration->timeUpdated({kSongLength / 2, kSongLength, 0.0, 0.0}, nullptr, nullptr, nullptr,
                                    nullptr, nullptr);
        made->playback = std::make_unique<PlaybackModel>();
        return made;
    }
}

// Two in the smoke run, which only checks that the long session's cases run.
int longSessionPasses = 20;

Session& session()
{
    static Session* s = makeSession(1);
    return *s;
}

Session& longSession()
{
    static Session* s = makeSession(longSessionPasses);
    return *s;
}

NoteHighwayWidget* makeWidget(Session& s, QSize view)
{
    auto* made = new NoteHighwayWidget(SessionModels{s.playAlong.get(), s.duration.get(), s.playback.get()});
    made->resize(view);
    made->setStage(HighwayStage::forSize(QSizeF(view)));
    return made;
}

NoteHighwayWidget& widget(Session& s = session())
{
    static NoteHighwayWidget* w = makeWidget(session(), kView);
    static NoteHighwayWidget* longWidget = makeWidget(longSession(), kView);
    return &s == &session() ? *w : *longWidget;
}

// The painter's steps into a canvas of the view's size, one frame a call.
class PainterFrame
{
public:
    explicit PainterFrame(Session& s = session())
        : m_session(s), m_stage(HighwayStage::forSize(QSizeF(kView))), m_index(s.playAlong->songEvents())
    {
        const double aspect = double(kView.width()) / kView.height();
        const double top = HighwayTransform::behindEyeY(aspect) + 8.0;
        m_rect = QRectF(m_stage.logicalWidth / 2 - 177.5 - 32.0, top, 355.0 + 64.0, 1502.0 - top);
        m_canvas = QImage((m_rect.size() * m_stage.scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    }

    const QImage& draw(double time)
    {
        NoteHighwayWidget& view = widget(m_session);
        view.setFrame(time, false);
        NoteHighwayPainterInputs inputs = view.painterInputs();
        inputs.index = &m_index;
        inputs.songPosition = time; // the song plays on: its notes pass through the window
        inputs.canvasStale = true;  // as the view draws it

        QPainter painter(&m_canvas);
        painter.scale(m_stage.scale, m_stage.scale);
        painter.translate(-m_rect.left(), -m_rect.top());
        NoteHighwayPainter(std::move(inputs), &m_scratch)
            .paint(painter, QSizeF(m_stage.logicalWidth, 1200.0));
        painter.end();
        return m_canvas;
    }

private:
    Session& m_session;
    HighwayStage m_stage;
    QRectF m_rect;
    QImage m_canvas;
    NoteHighwayScratch m_scratch;
    NoteHighwayIndex m_index;
};

// The whole frame as the window draws it: the highway fills the app's
// root, which the scaled canvas shows through its proxy; each frame the
// viewport repaints into the window's backing store.
class WholeFrame
{
public:
    static constexpr QSize kScaledWindow{1000, 700}; // laid out on 1100 x 770

    explicit WholeFrame(Session& s = session(), QSize window = kScaledWindow)
        : m_session(s), m_canvas(std::make_unique<ScaledCanvas>())
    {
        auto* root = new QWidget;
        root->setObjectName(QStringLiteral("benchRoot"));
        root->setAutoFillBackground(true);
        QPalette palette = root->palette();
        palette.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
        root->setPalette(palette);
        m_highway =
            new NoteHighwayWidget(SessionModels{s.playAlong.get(), s.duration.get(), s.playback.get()}, root);
        m_canvas->setRoot(root);
        m_canvas->resize(window);
        m_canvas->show();
        // The backing store takes its size once the window is exposed.
        for (int i = 0; i < 100 && !(m_canvas->windowHandle() && m_canvas->windowHandle()->isExposed()); ++i)
        {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        QCoreApplication::processEvents();
        m_canvas->updateScale();
        m_highway->setGeometry(root->rect());
        m_highway->setStage(HighwayStage::forSize(QSizeF(root->size())));
        m_canvas->viewport()->installEventFilter(&m_painted);
        m_canvas->viewport()->repaint();
    }

    const QImage& draw(double time)
    {
        // The song plays on, as in the painter's frames.
        m_session.duration->timeUpdated({time, kSongLength, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
        // As in the program: the highway asks for its field's rectangle
        // only, and the view repaints what that maps to once the scene and
        // the window have handled their posted updates.
        m_highway->setFrame(time, false);
        const int painted = m_painted.count;
        for (int i = 0; i < 10 && m_painted.count == painted; ++i)
        {
            QCoreApplication::sendPostedEvents();
        }
        // The backing store's own image, not a copy: a copy would make the
        // next frame's painting detach it.
        QPaintDevice* device = m_canvas->backingStore() ? m_canvas->backingStore()->paintDevice() : nullptr;
        return device && device->devType() == QInternal::Image ? *static_cast<QImage*>(device) : m_none;
    }

private:
    // Counts the viewport's paint events.
    class PaintCounter : public QObject
    {
    public:
        int count = 0;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            count += event->type() == QEvent::Paint ? 1 : 0;
            return QObject::eventFilter(watched, event);
        }
    };

    Session& m_session;
    PaintCounter m_painted;
    std::unique_ptr<ScaledCanvas> m_canvas;
    NoteHighwayWidget* m_highway = nullptr;
    QImage m_none;
};

// The process's CPU time so far, every thread's.
double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Frames step by 1/60 s from the middle of the song.
double frameTime(int frame)
{
    return kSongLength / 2 + frame / 60.0;
}

// The painter's frames step by 1/60 s with up to 4 ms of a real frame
// clock's jitter (the same each run), so what the painter keeps between
// frames meets no pattern repeating with the song's sixteenths.
double painterFrameTime(int frame)
{
    const std::uint32_t hashed = std::uint32_t(frame) * 2654435761U;
    return frameTime(frame) + double(hashed >> 20) / 4096.0 * 0.004;
}

// Frames drawn before the timed ones: ten seconds of the song, after which
// the gem images a song needs are kept (the program keeps them across
// songs) and a frame costs what most of a song's frames cost. Two in the
// smoke run. The first seconds are timed on their own (FirstSeconds).
int warmUpFrames = 600;

template <typename Frames> int warmUp(Frames& frames)
{
    int frame = 0;
    while (frame < warmUpFrames)
    {
        frames.draw(painterFrameTime(frame++));
    }
    return frame;
}

void BM_PainterStepsIntoCanvas(benchmark::State& state)
{
    PainterFrame frames;
    int frame = warmUp(frames); // the field's shadow is blurred once, the gems' images made
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(frames.draw(painterFrameTime(frame++)).constBits());
    }
    state.counters["streak"] = session().playAlong->currentStreak();
}
BENCHMARK(BM_PainterStepsIntoCanvas)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_WholeFrameWarpedAndScaled(benchmark::State& state)
{
    WholeFrame frames;
    int frame = warmUp(frames);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(frames.draw(painterFrameTime(frame++)).constBits());
    }
}
BENCHMARK(BM_WholeFrameWarpedAndScaled)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_WholeFrame1400x1000(benchmark::State& state)
{
    WholeFrame frames(session(), QSize(1400, 1000));
    int frame = warmUp(frames);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(frames.draw(painterFrameTime(frame++)).constBits());
    }
}
BENCHMARK(BM_WholeFrame1400x1000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The first five seconds of a song in the 1400 x 1000 window with none of
// the gems' images kept before it loads (the program's first song after a
// start): the view makes the song's images with its first frame, as the
// song loads; "load ms" is that frame's CPU time, "load MB" what the images
// the gems can be drawn from take.
void BM_WholeFrameFirstSeconds1400x1000(benchmark::State& state)
{
    AssetImageService& images = *kadenzo::appContext().images;
    images.removeStartingWith(QByteArrayLiteral("gem:"));
    const qsizetype before = images.bytesUsed();
    const double start = processCpuMs();
    WholeFrame frames(session(), QSize(1400, 1000));
    state.counters["load ms"] = processCpuMs() - start;
    state.counters["load MB"] = double(images.bytesUsed() - before) / 1e6;
    int frame = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(frames.draw(painterFrameTime(frame++)).constBits());
    }
}
// Registered in main(): 300 frames, two in the smoke run.

void BM_PainterLongSession(benchmark::State& state)
{
    PainterFrame frames(longSession());
    int frame = warmUp(frames);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(frames.draw(painterFrameTime(frame++)).constBits());
    }
    state.counters["hits"] = double(longSession().playAlong->sessionHits().size());
}
BENCHMARK(BM_PainterLongSession)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_WholeFrameLongSession(benchmark::State& state)
{
    WholeFrame frames(longSession());
    int frame = warmUp(frames);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(frames.draw(painterFrameTime(frame++)).constBits());
    }
}
BENCHMARK(BM_WholeFrameLongSession)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// One more judged hit in the long session, the score panel and the left
// pane following the model, their posted events handled.
void BM_JudgedHitLongSession(benchmark::State& state)
{
    Session& s = longSession();
    const SessionModels models{s.playAlong.get(), s.duration.get(), s.playback.get()};
    SensorsModel sensors;
    ScoringWidget scoring(models, nullptr, nullptr, &sensors);
    scoring.resize(640, 120);
    HighwayLeftWidget left(models, nullptr, {});
    left.resize(375, 1000);
    QCoreApplication::sendPostedEvents();
    const QList<Midi>& notes = s.playAlong->songEvents();
    qsizetype next = 0;
    for (auto _ : state)
    {
        s.playAlong->addPerfectHit(notes.at(next), nullptr);
        next = (next + 1) % notes.size();
        QCoreApplication::sendPostedEvents();
    }
    state.counters["hits"] = double(s.playAlong->sessionHits().size());
}
BENCHMARK(BM_JudgedHitLongSession)->Unit(benchmark::kMicrosecond);

// The frames counted by an instruction count, after one warm-up frame:
// valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='*countedPainterFrame*' (or countedWholeFrame).
[[gnu::noinline]] void countedPainterFrame(PainterFrame& frames, double time)
{
    benchmark::DoNotOptimize(frames.draw(time).constBits());
}

[[gnu::noinline]] void countedWholeFrame(WholeFrame& frames, double time)
{
    benchmark::DoNotOptimize(frames.draw(time).constBits());
}

// `kind` "painter" or "whole" runs only that kind; the painter's frames
// come after `warmUp` frames uncounted; the whole frames are drawn in a
// window of `window` (by default the scaled one). Qt's raster engine
// hands large spans to its thread pool, where a toggle does not reach:
// the difference of two whole-run counts of `count` and 0 frames counts
// every thread.
void runFrames(int count, const QString& kind, int warmUp, QSize window)
{
    if (kind != QStringLiteral("whole"))
    {
        PainterFrame painterFrames;
        for (int frame = 0; frame <= warmUp; ++frame)
        {
            painterFrames.draw(painterFrameTime(frame));
        }
        for (int frame = warmUp + 1; frame <= warmUp + count; ++frame)
        {
            countedPainterFrame(painterFrames, painterFrameTime(frame));
        }
    }
    if (kind != QStringLiteral("painter"))
    {
        WholeFrame wholeFrames(session(), window);
        for (int frame = 0; frame <= warmUp; ++frame)
        {
            wholeFrames.draw(painterFrameTime(frame));
        }
        for (int frame = warmUp + 1; frame <= warmUp + count; ++frame)
        {
            countedWholeFrame(wholeFrames, painterFrameTime(frame));
        }
    }
}

// How far `image` strays from `reference`: the largest channel difference
// and the pixels off by more than 2 and more than 32.
QString difference(const QImage& image, const QImage& reference)
{
    if (image.size() != reference.size())
    {
        return QStringLiteral("size differs");
    }
    const QImage a = image.convertToFormat(QImage::Format_ARGB32);
    const QImage b = reference.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    int over2 = 0;
    int over32 = 0;
    for (int y = 0; y < a.height(); ++y)
    {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
        {
            const int d =
                std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                          std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
            largest = std::max(largest, d);
            over2 += d > 2 ? 1 : 0;
            over32 += d > 32 ? 1 : 0;
        }
    }
    return QStringLiteral("largest %1, over 2: %2, over 32: %3 of %4 pixels")
        .arg(largest)
        .arg(over2)
        .arg(over32)
        .arg(a.width() * a.height());
}

// Both kinds of frame at a few times, the whole ones in a window of
// `window`: saved as PNGs, or compared with PNGs saved before a change.
int saveOrCompareFrames(const QString& directory, bool compare, QSize window)
{
    PainterFrame painterFrames;
    WholeFrame wholeFrames(session(), window);
    for (const int frame : {0, 7, 31, 90})
    {
        const QString stem = directory + QStringLiteral("/frame%1").arg(frame);
        const QImage images[] = {painterFrames.draw(frameTime(frame)), wholeFrames.draw(frameTime(frame))};
        const QString names[] = {stem + QStringLiteral("-painter.png"), stem + QStringLiteral("-whole.png")};
        for (int i = 0; i < 2; ++i)
        {
            if (compare)
            {
                std::printf("%s: %s\n", qPrintable(names[i]),
                            qPrintable(difference(images[i], QImage(names[i]))));
            }
            else if (!images[i].save(names[i]))
            {
                return 1;
            }
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // The context the app's start would install.
    kadenzo::TestAppContext context;
    const QStringList arguments = QApplication::arguments();
    QString kind;
    int warmUp = 0;
    QSize window = WholeFrame::kScaledWindow;
    if (arguments.contains(QStringLiteral("--smoke")))
    {
        longSessionPasses = 2;
        warmUpFrames = 2;
    }
    for (const QString& argument : arguments)
    {
        if (argument.startsWith(QStringLiteral("--kind=")))
        {
            kind = argument.mid(7);
        }
        if (argument.startsWith(QStringLiteral("--warm-up=")))
        {
            warmUp = argument.mid(10).toInt();
        }
        if (argument.startsWith(QStringLiteral("--window=")))
        {
            const QStringList sides = argument.mid(9).split(QLatin1Char('x'));
            window = sides.size() == 2 ? QSize(sides[0].toInt(), sides[1].toInt()) : window;
        }
        // The warp without its AVX2 rows, for comparison.
        if (argument == QStringLiteral("--sse2-only"))
        {
            HighwayWarp::setAvx2Allowed(false);
        }
    }
    for (const QString& argument : arguments)
    {
        if (argument.startsWith(QStringLiteral("--frames=")))
        {
            runFrames(argument.mid(9).toInt(), kind, warmUp, window);
            return 0;
        }
        if (argument.startsWith(QStringLiteral("--save-frames=")))
        {
            return saveOrCompareFrames(argument.mid(14), false, window);
        }
        if (argument.startsWith(QStringLiteral("--compare-frames=")))
        {
            return saveOrCompareFrames(argument.mid(17), true, window);
        }
    }
    benchmark::RegisterBenchmark("BM_WholeFrameFirstSeconds1400x1000", BM_WholeFrameFirstSeconds1400x1000)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->Iterations(warmUpFrames == 2 ? 2 : 300);
    return kadenzo::bench::runGoogleBenchmarks(argc, argv);
}
