// One frame of the note highway for a 5-minute song of 3000 notes, every
// note judged (a finished hit effect each), mid-song with a streak shown:
// - the painter's steps into its canvas at the view's size (1100 x 760,
//   the stage scale that gives);
// - the whole frame: that canvas shown through the perspective warp, drawn
//   at the shell canvas's scale of 1.5 into a 1650 x 1140 window.
#include "models/state/duration_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "utils/painters/highway_transform.h"
#include "utils/painters/note_highway_index.h"
#include "utils/painters/note_highway_painter.h"
#include "utils/theme.h"
#include "widgets/highway/highway_stage.h"
#include "widgets/highway/note_highway_widget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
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

Session& session()
{
    static Session* s = []()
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
        // Every note before the middle judged perfect, its effect finished.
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
        made->duration = std::make_unique<DurationModel>();
        made->duration->timeUpdated({kSongLength / 2, kSongLength, 0.0, 0.0}, nullptr, nullptr, nullptr,
                                    nullptr, nullptr);
        made->playback = std::make_unique<PlaybackModel>();
        return made;
    }();
    return *s;
}

NoteHighwayWidget& widget()
{
    static NoteHighwayWidget* w = []()
    {
        Session& s = session();
        auto* made =
            new NoteHighwayWidget(SessionModels{s.playAlong.get(), s.duration.get(), s.playback.get()});
        made->resize(kView);
        made->setStage(HighwayStage::forSize(QSizeF(kView)));
        return made;
    }();
    return *w;
}

void BM_PainterStepsIntoCanvas(benchmark::State& state)
{
    Session& s = session();
    NoteHighwayWidget& view = widget();
    const HighwayStage stage = HighwayStage::forSize(QSizeF(kView));
    const double aspect = double(kView.width()) / kView.height();
    const double top = HighwayTransform::behindEyeY(aspect) + 8.0;
    const QRectF canvasRect(stage.logicalWidth / 2 - 177.5 - 32.0, top, 355.0 + 64.0, 1502.0 - top);
    QImage canvas((canvasRect.size() * stage.scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    NoteHighwayScratch scratch;
    NoteHighwayIndex index(s.playAlong->songEvents());
    double time = kSongLength / 2;
    const auto frame = [&]()
    {
        view.setFrame(time, false);
        NoteHighwayPainterInputs inputs = view.painterInputs();
        inputs.index = &index;
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.scale(stage.scale, stage.scale);
        painter.translate(-canvasRect.left(), -canvasRect.top());
        NoteHighwayPainter(std::move(inputs), &scratch).paint(painter, QSizeF(stage.logicalWidth, 1200.0));
        painter.end();
        benchmark::DoNotOptimize(canvas.constBits());
        time += 1.0 / 60.0;
    };
    frame(); // the field's shadow is blurred once
    for (auto _ : state)
    {
        frame();
    }
    state.counters["streak"] = s.playAlong->currentStreak();
}
BENCHMARK(BM_PainterStepsIntoCanvas)->Unit(benchmark::kMillisecond);

void BM_WholeFrameWarpedAndScaled(benchmark::State& state)
{
    NoteHighwayWidget& view = widget();
    constexpr double kCanvasScale = 1.5;
    QImage window((QSizeF(kView) * kCanvasScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    double time = kSongLength / 2;
    view.renderFrame(*std::make_unique<QPainter>(&window), QSizeF(kView), kCanvasScale);
    for (auto _ : state)
    {
        view.setFrame(time, false);
        window.fill(QColor(0xEF, 0xEF, 0xEF));
        QPainter painter(&window);
        painter.scale(kCanvasScale, kCanvasScale);
        view.renderFrame(painter, QSizeF(kView), kCanvasScale);
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
        time += 1.0 / 60.0;
    }
}
BENCHMARK(BM_WholeFrameWarpedAndScaled)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
