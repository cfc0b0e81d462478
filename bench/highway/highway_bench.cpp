// One frame of the note highway for a 5-minute song of 3000 notes, every
// note judged (a finished hit effect each), mid-song with a streak shown:
// - the painter's steps into its canvas at the view's size (1100 x 760,
//   the stage scale that gives);
// - the whole frame: that canvas shown through the perspective warp, drawn
//   at the shell canvas's scale of 1.5 into a 1650 x 1140 window, and
//   unscaled in a 1400 x 1000 view.
// A long session (the song's first half played twenty times over, 30000
// hits; twice in the smoke run) shows what grows with the hits: the painter's and the whole frame,
// and one more judged hit with the score panel and the left pane listening.
#include "models/state/duration_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/sensors_model.h"
#include "support/google_benchmark.h"
#include "utils/painters/highway_transform.h"
#include "utils/painters/note_highway_index.h"
#include "utils/painters/note_highway_painter.h"
#include "utils/styles/theme.h"
#include "widgets/highway/highway_left_widget.h"
#include "widgets/highway/highway_stage.h"
#include "widgets/highway/note_highway_widget.h"
#include "widgets/highway/scoring_widget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
        inputs.canvasClear = true;

        m_canvas.fill(Qt::transparent);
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

// The whole frame: the canvas warped and drawn at the shell canvas's scale
// (1.5 for the 1100 x 760 view; a 1400 x 1000 view is shown unscaled).
class WholeFrame
{
public:
    static constexpr double kCanvasScale = 1.5;

    explicit WholeFrame(Session& s = session(), QSize view = kView, double canvasScale = kCanvasScale)
        : m_session(s), m_view(view), m_canvasScale(canvasScale),
          m_widget(view == kView ? nullptr : makeWidget(s, view)),
          m_window((QSizeF(view) * canvasScale).toSize(), QImage::Format_ARGB32_Premultiplied)
    {
    }

    const QImage& draw(double time)
    {
        NoteHighwayWidget& view = m_widget ? *m_widget : widget(m_session);
        // The song plays on, as in the painter's frames.
        m_session.duration->timeUpdated({time, kSongLength, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
        view.setFrame(time, false);
        m_window.fill(QColor(0xEF, 0xEF, 0xEF));
        QPainter painter(&m_window);
        painter.scale(m_canvasScale, m_canvasScale);
        view.renderFrame(painter, QSizeF(m_view), m_canvasScale);
        painter.end();
        return m_window;
    }

private:
    Session& m_session;
    QSize m_view;
    double m_canvasScale;
    std::unique_ptr<NoteHighwayWidget> m_widget;
    QImage m_window;
};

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

void BM_PainterStepsIntoCanvas(benchmark::State& state)
{
    PainterFrame frames;
    int frame = 0;
    frames.draw(painterFrameTime(frame++)); // the field's shadow is blurred once
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(frames.draw(painterFrameTime(frame++)).constBits());
    }
    state.counters["streak"] = session().playAlong->currentStreak();
}
BENCHMARK(BM_PainterStepsIntoCanvas)->Unit(benchmark::kMillisecond);

void BM_WholeFrameWarpedAndScaled(benchmark::State& state)
{
    WholeFrame frames;
    int frame = 0;
    frames.draw(painterFrameTime(frame++));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(frames.draw(painterFrameTime(frame++)).constBits());
    }
}
BENCHMARK(BM_WholeFrameWarpedAndScaled)->Unit(benchmark::kMillisecond);

void BM_WholeFrame1400x1000(benchmark::State& state)
{
    WholeFrame frames(session(), QSize(1400, 1000), 1.0);
    int frame = 0;
    frames.draw(painterFrameTime(frame++));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(frames.draw(painterFrameTime(frame++)).constBits());
    }
}
BENCHMARK(BM_WholeFrame1400x1000)->Unit(benchmark::kMillisecond);

void BM_PainterLongSession(benchmark::State& state)
{
    PainterFrame frames(longSession());
    int frame = 0;
    frames.draw(painterFrameTime(frame++));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(frames.draw(painterFrameTime(frame++)).constBits());
    }
    state.counters["hits"] = double(longSession().playAlong->sessionHits().size());
}
BENCHMARK(BM_PainterLongSession)->Unit(benchmark::kMillisecond);

void BM_WholeFrameLongSession(benchmark::State& state)
{
    WholeFrame frames(longSession());
    int frame = 0;
    frames.draw(painterFrameTime(frame++));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(frames.draw(painterFrameTime(frame++)).constBits());
    }
}
BENCHMARK(BM_WholeFrameLongSession)->Unit(benchmark::kMillisecond);

// One more judged hit in the long session, the score panel and the left
// pane following the model, their posted events handled.
void BM_JudgedHitLongSession(benchmark::State& state)
{
    Session& s = longSession();
    const SessionModels models{s.playAlong.get(), s.duration.get(), s.playback.get()};
    SensorsModel sensors;
    ScoringWidget scoring(models, nullptr, nullptr, &sensors);
    scoring.resize(640, 120);
    HighwayLeftWidget left(models);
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
// come after `warmUp` frames uncounted. Qt's raster engine
// hands large spans to its thread pool, where a toggle does not reach:
// the difference of two whole-run counts of `count` and 0 frames counts
// every thread.
void runFrames(int count, const QString& kind, int warmUp)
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
        WholeFrame wholeFrames;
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

// Both kinds of frame at a few times: saved as PNGs, or compared with
// PNGs saved before a change.
int saveOrCompareFrames(const QString& directory, bool compare)
{
    PainterFrame painterFrames;
    WholeFrame wholeFrames;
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
    const QStringList arguments = QApplication::arguments();
    QString kind;
    int warmUp = 0;
    if (arguments.contains(QStringLiteral("--smoke")))
    {
        longSessionPasses = 2;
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
            runFrames(argument.mid(9).toInt(), kind, warmUp);
            return 0;
        }
        if (argument.startsWith(QStringLiteral("--save-frames=")))
        {
            return saveOrCompareFrames(argument.mid(14), false);
        }
        if (argument.startsWith(QStringLiteral("--compare-frames=")))
        {
            return saveOrCompareFrames(argument.mid(17), true);
        }
    }
    return kadenzo::bench::runGoogleBenchmarks(argc, argv);
}
