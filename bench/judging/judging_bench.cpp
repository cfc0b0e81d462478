// Judging must not grow with the song: one played note and one frame's miss
// scan at 300, 3000 and 30000 notes, each after 1000 earlier hits.
#include "models/state/play_along_model.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

using namespace kadenzo;

// Runs PlayAlongModel on songs of three lengths, so that a cost growing with the song shows as a
// difference between the registrations of one benchmark. makeSong feeds a model its notes, markers
// and tempos, and playEarlierHits gives it a history of hits. The two judging benchmarks then time
// one hit or one miss scan against that history, while the look-up benchmarks skip the hits and
// step a time through the song.
constexpr double kStep = 0.125; // an eighth note at 120 bpm
constexpr int kEarlierHits = 1000;
const std::int64_t kPieces[] = {36, 42, 38, 42};

struct Song
{
    std::unique_ptr<PlayAlongModel> model;
    double length = 0.0;
};

std::unique_ptr<Song> makeSong(int notes)
{
    auto song = std::make_unique<Song>();
    song->model = std::make_unique<PlayAlongModel>(false, nullptr, Chapter{}, Course{}, Difficulty{}, false,
                                                   PlayAlongMode::practice);
    PlayAlongModel& model = *song->model;
    model.startSendingMidi();
    // Runs on through markers and notes alike, so no two entries share an index.
    int index = 0;
    // A verse marker every 8 bars, and a tempo change every 16.
    for (double t = 0.0; t < notes * kStep; t += 16.0)
    {
        model.addMidiData(index++, t, 16.0, 4, 1);
    }
    for (int i = 0; i < notes; ++i)
    {
        model.addMidiData(index++, 1.0 + i * kStep, 0.1, int(kPieces[i % 4]), 90);
    }
    model.startSendingTimeSignatures();
    model.addTimeSignature(0.0, 4, 4);
    model.startSendingTempos();
    for (double t = 0.0; t < notes * kStep; t += 32.0)
    {
        // Later tempos vary with the time: 32 s gives 118 + 2 = 120, 64 s gives 118 + 4 = 122.
        model.addTempo(t, t == 0.0 ? 120.0 : 118.0 + std::fmod(t, 5.0));
    }
    model.temposSent();
    model.sentAllMidi(std::nullopt);
    // Notes start at 1 s, so 300 of them end at 1 + 300 * 0.125 = 38.5 s.
    song->length = 1.0 + notes * kStep;
    return song;
}

// 1000 hits on the first half of the song (once round it, then misplayed
// on notes already matched).
void playEarlierHits(PlayAlongModel& model, int notes)
{
    model.resetScore();
    model.clearLoopHits();
    for (int i = 0; i < kEarlierHits; ++i)
    {
        // For 300 notes the half is 150: hit 150 returns to note 0, 1 ms later than hit 0 struck
        // it. For 3000 notes the 1000 hits never come round.
        const int note = i % (notes / 2);
        const double position = 1.0 + note * kStep + 0.02 + (i / (notes / 2)) * 0.001;
        model.checkIfNoteHit(Note{QStringLiteral("kit"), kPieces[note % 4], 100.0, position}, nullptr, false,
                             false, position, position, false);
    }
}

void judgeOneNote(benchmark::State& state)
{
    const int notes = int(state.range(0));
    const auto song = makeSong(notes);
    PlayAlongModel& model = *song->model;
    playEarlierHits(model, notes);
    int i = notes / 2;
    for (auto _ : state)
    {
        // Timed hits use the second half, which the earlier hits leave alone. Once it is used up,
        // the history is rebuilt with the clock paused, so that each timed hit again meets a note
        // not yet played.
        if (i >= notes)
        {
            state.PauseTiming();
            playEarlierHits(model, notes);
            i = notes / 2;
            state.ResumeTiming();
        }
        const double position = 1.0 + i * kStep + 0.03;
        benchmark::DoNotOptimize(
            model.checkIfNoteHit(Note{QStringLiteral("kit"), kPieces[i % 4], 100.0, position}, nullptr, false,
                                 false, position, position, false));
        ++i;
    }
}

void missScanOneFrame(benchmark::State& state)
{
    const int notes = int(state.range(0));
    const auto song = makeSong(notes);
    PlayAlongModel& model = *song->model;
    playEarlierHits(model, notes);
    // Mid-song, 3 s of unplayed notes behind.
    const double position = 1.0 + (notes / 2 + 40) * kStep;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(model.checkIfNoteMissed(true, position));
    }
}

// One look-up per frame at 60 Hz through the song, wrapping at its end.
template <typename LookUp> void lookUpEveryFrame(benchmark::State& state, LookUp lookUp)
{
    const auto song = makeSong(int(state.range(0)));
    double t = 0.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(lookUp(*song->model, t));
        // Goes back to 0 before reaching the end, so the time looked up stays below the song's
        // length.
        t = t + 0.016 < song->length ? t + 0.016 : 0.0;
    }
}

void secondsToBeats(benchmark::State& state)
{
    lookUpEveryFrame(state, [](PlayAlongModel& model, double t) { return model.secondsToBeats(t); });
}

void tempoAtPosition(benchmark::State& state)
{
    lookUpEveryFrame(state, [](PlayAlongModel& model, double t) { return model.getUserSelectedBpm(t); });
}

void sectionLookUp(benchmark::State& state)
{
    lookUpEveryFrame(state,
                     [](PlayAlongModel& model, double t) { return model.getBigScrubberPosition(t, 800.0); });
}

} // namespace

BENCHMARK(judgeOneNote)->Arg(300)->Arg(3000)->Arg(30000);
BENCHMARK(missScanOneFrame)->Arg(300)->Arg(3000)->Arg(30000);
BENCHMARK(secondsToBeats)->Arg(300)->Arg(3000)->Arg(30000);
BENCHMARK(tempoAtPosition)->Arg(300)->Arg(3000)->Arg(30000);
BENCHMARK(sectionLookUp)->Arg(300)->Arg(3000)->Arg(30000);
