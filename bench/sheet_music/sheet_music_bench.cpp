// Quantisation runs at every play start: a 5-minute song of 3000 notes.
// The page repaints every frame while playing: two rows of dense
// sixteenths with 3000 hits in the session, every note, beam, tuplet and
// hairpin drawn and coloured by its hit.
// The whole frame as the program's window draws it: the sheet-music card
// filling the app's root inside the window's scaled canvas, the song
// playing on at 60 frames a second and each note judged as it passes (a
// third of them hit, the rest missed), the window's backing store painted
// as the frame asks; in a 1000 x 700 window (laid out on 1100 x 770, drawn
// at 1 / 1.1) and in a 1400 x 1000 one (drawn unscaled). Its CPU time is
// the whole process's: Qt's raster engine draws large fills on its thread
// pool.
//   --save-frames=DIR / --compare-frames=DIR: whole frames along a few
//   seconds of the song (a row change among them), saved as PNGs or
//   compared with PNGs saved before a change.
#include "models/state/duration_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "services/clock/clock.h"
#include "support/google_benchmark.h"
#include "support/test_app_context.h"
#include "utils/painters/sheet_music_item_index.h"
#include "utils/painters/sheet_music_notes.h"
#include "utils/painters/sheet_music_painter.h"
#include "widgets/canvas/scaled_canvas.h"
#include "widgets/sheet_music/sheet_music_widget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBackingStore>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{

using namespace kadenzo;

constexpr double kSongLength = 300.0; // seconds
constexpr int kNotes = 3000;

std::unique_ptr<PlayAlongModel> makeSong(PlayAlongMode mode = PlayAlongMode::performance)
{
    auto model =
        std::make_unique<PlayAlongModel>(false, nullptr, Chapter{}, Course{}, Difficulty{}, false, mode);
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

// A clock the frames step: the row change runs on it.
class FrameClock : public Clock
{
public:
    QDateTime now() const override { return m_now; }

    std::unique_ptr<ClockTimer> singleShot(std::chrono::milliseconds delay,
                                           std::function<void()> action) override
    {
        auto timer = std::make_unique<Timer>();
        timer->entry = std::make_shared<Entry>(Entry{m_now.addMSecs(delay.count()), std::move(action)});
        m_entries.push_back(timer->entry);
        return timer;
    }

    // On to `to`, running the actions that fall due, earliest first.
    void advanceTo(const QDateTime& to)
    {
        for (;;)
        {
            m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                           [](const std::weak_ptr<Entry>& e) { return e.expired(); }),
                            m_entries.end());
            std::shared_ptr<Entry> next;
            for (const std::weak_ptr<Entry>& e : m_entries)
            {
                const std::shared_ptr<Entry> entry = e.lock();
                if (entry && entry->due <= to && (!next || entry->due < next->due))
                {
                    next = entry;
                }
            }
            if (!next)
            {
                break;
            }
            m_now = std::max(m_now, next->due);
            std::function<void()> action = std::move(next->action);
            next->action = nullptr;
            m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                           [&next](const std::weak_ptr<Entry>& e)
                                           { return e.lock() == next; }),
                            m_entries.end());
            if (action)
            {
                action();
            }
        }
        m_now = to;
    }

private:
    struct Entry
    {
        QDateTime due;
        std::function<void()> action;
    };
    struct Timer : ClockTimer
    {
        std::shared_ptr<Entry> entry;
    };

    QDateTime m_now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL);
    std::vector<std::weak_ptr<Entry>> m_entries;
};

// The whole frame as the window draws it: the card fills the app's root,
// which the scaled canvas shows through its proxy; each frame the song
// moves on, the notes it passed are judged, and the window paints what
// the frame asked to repaint into its backing store.
class WholeFrame
{
public:
    static constexpr QSize kScaledWindow{1000, 700}; // laid out on 1100 x 770
    static constexpr double kStart = 40.0;           // seconds: bar 21, at a row's start

    explicit WholeFrame(QSize window = kScaledWindow)
        : m_model(makeSong()), m_duration(std::make_unique<DurationModel>()),
          m_playback(std::make_unique<PlaybackModel>()), m_canvas(std::make_unique<ScaledCanvas>())
    {
        m_model->calculateSheetMusic();
        m_duration->timeUpdated({kStart, kSongLength, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
        auto* root = new QWidget;
        root->setObjectName(QStringLiteral("benchRoot"));
        root->setAutoFillBackground(true);
        QPalette palette = root->palette();
        palette.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
        root->setPalette(palette);
        m_sheet = new SheetMusicWidget(SessionModels{m_model.get(), m_duration.get(), m_playback.get()}, root,
                                       &m_clock);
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
        m_sheet->setGeometry(root->rect());
        m_sheet->show();
    }

    // Frame `frame` from the start, 1/60 s apart (the song starts over at
    // its end); returns the backing store's own image.
    const QImage& draw(int frame)
    {
        const double span = kSongLength - kStart - 10.0;
        const double time = kStart + std::fmod(frame / 60.0, span);
        if (time < m_lastTime)
        {
            m_judged = 0; // judged again: the last judgement colours a note
        }
        m_lastTime = time;
        m_clock.advanceTo(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL + qint64(frame) * 1000 / 60));
        // The notes passed 0.1 s ago are judged: every third hit.
        const QList<Midi>& events = m_model->songEvents();
        while (m_judged < events.size() && events.at(m_judged).timestamp < time - 0.1)
        {
            const Midi& note = events.at(m_judged);
            if (note.timestamp >= kStart - 1.0 && note.note > 29)
            {
                if (m_judged % 3 == 0)
                {
                    m_model->addPerfectHit(note, nullptr);
                }
                else
                {
                    m_model->addMissedNote(note, nullptr, time);
                }
            }
            ++m_judged;
        }
        m_duration->timeUpdated({time, kSongLength, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
        m_sheet->setFrame(time, std::nullopt, true);
        // The view's dirty region reaches the window as posted events.
        for (int round = 0; round < 3; ++round)
        {
            QCoreApplication::sendPostedEvents();
        }
        QPaintDevice* device = m_canvas->backingStore() ? m_canvas->backingStore()->paintDevice() : nullptr;
        return device && device->devType() == QInternal::Image ? *static_cast<QImage*>(device) : m_none;
    }

private:
    std::unique_ptr<PlayAlongModel> m_model;
    std::unique_ptr<DurationModel> m_duration;
    std::unique_ptr<PlaybackModel> m_playback;
    FrameClock m_clock;
    std::unique_ptr<ScaledCanvas> m_canvas;
    SheetMusicWidget* m_sheet = nullptr;
    qsizetype m_judged = 0;
    double m_lastTime = 0.0;
    QImage m_none;
};

// Frames drawn before the timed ones: the first row change and the glyphs
// the page draws cached.
int warmUpFrames = 120;

void BM_WholeFrameScaled(benchmark::State& state)
{
    WholeFrame frames;
    int frame = 0;
    while (frame < warmUpFrames)
    {
        frames.draw(frame++);
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(frames.draw(frame++).constBits());
    }
}
BENCHMARK(BM_WholeFrameScaled)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_WholeFrame1400x1000(benchmark::State& state)
{
    WholeFrame frames(QSize(1400, 1000));
    int frame = 0;
    while (frame < warmUpFrames)
    {
        frames.draw(frame++);
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(frames.draw(frame++).constBits());
    }
}
BENCHMARK(BM_WholeFrame1400x1000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// How far `image` strays from `reference`: the largest channel difference
// and the pixels that differ at all.
QString difference(const QImage& image, const QImage& reference)
{
    if (image.size() != reference.size())
    {
        return QStringLiteral("size differs");
    }
    const QImage a = image.convertToFormat(QImage::Format_ARGB32);
    const QImage b = reference.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    int differing = 0;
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
            differing += d > 0 ? 1 : 0;
        }
    }
    return QStringLiteral("largest %1, differing %2 of %3 pixels")
        .arg(largest)
        .arg(differing)
        .arg(a.width() * a.height());
}

// Every frame of five seconds in both windows drawn in turn, some saved as
// PNGs or compared with PNGs saved before a change. Returns 1 when a
// frame differs or cannot be saved.
int saveOrCompareFrames(const QString& directory, bool compare)
{
    int failed = 0;
    const QSize windows[] = {WholeFrame::kScaledWindow, QSize(1400, 1000)};
    for (const QSize& window : windows)
    {
        WholeFrame frames(window);
        for (int frame = 0; frame <= 300; ++frame)
        {
            const QImage& image = frames.draw(frame);
            if (frame % 10 != 0 && frame != 1 && frame != 299)
            {
                continue;
            }
            const QString name =
                directory +
                QStringLiteral("/frame%1-%2x%3.png").arg(frame).arg(window.width()).arg(window.height());
            if (compare)
            {
                const QString result = difference(image, QImage(name));
                std::printf("%s: %s\n", qPrintable(name), qPrintable(result));
                failed |= result.startsWith(QStringLiteral("largest 0,")) ? 0 : 1;
            }
            else if (!image.copy().save(name))
            {
                failed = 1;
            }
        }
    }
    return failed;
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
    QFontDatabase::addApplicationFont(QStringLiteral(KADENZO_SCORE_FONT_DIR "/MScoreBC.otf"));
    const QStringList arguments = QApplication::arguments();
    if (arguments.contains(QStringLiteral("--smoke")))
    {
        warmUpFrames = 2;
    }
    for (const QString& argument : arguments)
    {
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
