// Quantisation runs at every play start: a 5-minute song of 3000 notes.
// The page repaints every frame while playing: two rows of dense
// sixteenths with 3000 hits in the session, every note, beam, tuplet and
// hairpin drawn and coloured by its hit.
#include "models/state/play_along_model.h"
#include "support/google_benchmark.h"
#include "utils/painters/sheet_music_item_index.h"
#include "utils/painters/sheet_music_notes.h"
#include "utils/painters/sheet_music_painter.h"

#include <benchmark/benchmark.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace
{

using namespace kadenzo;

constexpr double kSongLength = 300.0; // seconds
constexpr int kNotes = 3000;

std::unique_ptr<PlayAlongModel> makeSong()
{
    auto model = std::make_unique<PlayAlongModel>(false, nullptr, Chapter{}, Course{}, Difficulty{}, false,
                                                  PlayAlongMode::performance);
    model->startSendingMidi();
    int index = 0;
    for (double t = 0.0; t < kSongLength; t += 16.0)
    {
        model->addMidiData(index++, t, 16.0, 4, 1);
    }
    // 3000 notes over 300 s at 120 bpm: 150 bars of dense sixteenths, each
    // with sixteen hi-hats, kicks on 1 and 3 and snares on 2 and 4.
    for (int bar = 0; bar * 20 < kNotes; ++bar)
    {
        for (int k = 0; k < 16; ++k)
        {
            model->addMidiData(index++, (bar + k / 16.0) * 2.0, 0.1, 42, 60 + k);
        }
        for (int beat = 0; beat < 4; ++beat)
        {
            model->addMidiData(index++, (bar + beat / 4.0) * 2.0, 0.1, beat % 2 == 0 ? 36 : 38, 90);
        }
    }
    model->sentAllMidi(std::nullopt);
    model->startSendingTimeSignatures();
    model->addTimeSignature(0.0, 4, 4);
    model->startSendingTempos();
    model->addTempo(0.0, 120.0);
    model->temposSent();
    model->createBarTimestamps(kSongLength);
    return model;
}

void BM_Quantise5MinuteSong(benchmark::State& state)
{
    const std::unique_ptr<PlayAlongModel> model = makeSong();
    for (auto _ : state)
    {
        model->calculateSheetMusic();
        benchmark::DoNotOptimize(model->sheetMusicItems());
    }
    state.counters["items"] = double(model->sheetMusicItems()->size());
}
BENCHMARK(BM_Quantise5MinuteSong)->Unit(benchmark::kMillisecond);

void BM_PageFrameWhilePlaying(benchmark::State& state)
{
    const std::unique_ptr<PlayAlongModel> model = makeSong();
    model->calculateSheetMusic();
    for (const Midi& event : model->songEvents())
    {
        if (event.note > 29)
        {
            model->addPerfectHit(event, nullptr);
        }
    }
    const auto index =
        std::make_shared<SheetMusicItemIndex>(*model->sheetMusicItems(), model->sheetMusicVersion());
    SheetMusicNotes notation;
    SheetMusicPainterInputs in;
    in.model = model.get();
    in.timeSignatures = model->timeSignatures();
    in.tempos = model->tempoMap();
    in.barsPerRow = 2;
    in.itemIndex = index;
    in.notation = &notation;
    in.currentBarIndex = 40;
    in.position = 4.0 * 40.5;
    in.targetRow = 20;
    in.previousRow = 20;
    in.beatPhase = -0.3;
    QImage image(1116, 320, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
    {
        image.fill(Qt::white);
        QPainter canvas(&image);
        SheetMusicPainter painter(in);
        painter.paint(canvas, QSizeF(image.size()));
    }
    state.counters["hits"] = double(model->sessionHits().size());
}
BENCHMARK(BM_PageFrameWhilePlaying)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QFontDatabase::addApplicationFont(QStringLiteral(KADENZO_SCORE_FONT_DIR "/MScoreBC.otf"));
    return kadenzo::bench::runGoogleBenchmarks(argc, argv);
}
