// The profile picture's preparation:
// - a 4000 × 3000 JPEG (orientation 6) decoded, turned, scaled, cut and
//   encoded, on the calling thread, as the worker does it;
// - an 8000 × 6000 photo prepared on the worker while the UI thread runs a
//   1 ms timer: the longest gap between its ticks ("max_ui_gap_ms").
#include "support/google_benchmark.h"
#include "support/test_app_context.h"
#include "utils/images/profile_picture_image.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

namespace
{

using namespace kadenzo;

// Makes a synthetic photo, the same on every run. `turned` adds the orientation tag only; the
// pixels stay as they are.
QByteArray photoJpeg(QSize size, bool turned)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
    {
        // Format_RGB32 stores each pixel in 32 bits, so a scan line can be written as QRgb values.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
        {
            // The mask wraps each channel at 256: red at x = 1799 is 257 & 0xFF = 1. The different
            // divisors keep the channels from changing in step.
            line[x] = qRgb((x / 7) & 0xFF, (y / 5) & 0xFF, ((x + y) / 11) & 0xFF);
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    if (!turned)
    {
        return jpeg;
    }
    // An EXIF block with orientation 6 after the start marker.
    const QByteArray exif =
        QByteArray("Exif\0\0MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 32);
    // The explicit lengths here and above matter, since the data contains zero bytes at which a
    // plain C string would end.
    QByteArray segment("\xFF\xE1", 2);
    segment += char(0);
    // The length field counts its own two bytes but not the marker: 32 + 2 = 34. It is written
    // high byte first, and the high byte is fixed at 0, so the block must stay small.
    segment += char(exif.size() + 2);
    return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

void BM_Prepare4000x3000(benchmark::State& state)
{
    // Built before the loop, so making the photo is not part of the time.
    const QByteArray jpeg = photoJpeg(QSize(4000, 3000), true);
    for (auto _ : state)
    {
        const std::optional<QByteArray> prepared = ProfilePictureImage::fixOrientation(jpeg);
        if (!prepared)
        {
            state.SkipWithError("the photo was not prepared");
            return;
        }
        benchmark::DoNotOptimize(prepared->constData());
    }
}
BENCHMARK(BM_Prepare4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UiGapWhilePreparing8000x6000(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    {
        // The inner scope closes the file, and so flushes it, before the worker opens it by path.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(photoJpeg(QSize(8000, 6000), false));
    }
    // Kept across all iterations: the counter reports the single worst gap, not an average.
    double worstGapMs = 0.0;
    for (auto _ : state)
    {
        QFutureWatcher<std::optional<QByteArray>> watcher;
        QEventLoop loop;
        // Connected before `setFuture`, so the finished signal cannot be missed and leave the loop
        // running.
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        qint64 last = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout,
                         [&]
                         {
                             // Ticks at 3,000,000 and 5,500,000 ns make a gap of 2.5 ms. The first
                             // gap counts from the clock's start, as `last` begins at 0.
                             const qint64 now = clock.nsecsElapsed();
                             worstGapMs = std::max(worstGapMs, double(now - last) / 1e6);
                             last = now;
                         });
        clock.start();
        ticker.start();
        watcher.setFuture(ProfilePictureImage::fixOrientationAsync(path));
        loop.exec();
        if (!watcher.result())
        {
            state.SkipWithError("the photo was not prepared");
            return;
        }
    }
    state.counters["max_ui_gap_ms"] = worstGapMs;
}
// Real time, because the work runs on another thread and the main thread's CPU time would leave it
// out.
BENCHMARK(BM_UiGapWhilePreparing8000x6000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the application object, which loads its platform plugin when constructed.
    // A platform chosen from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    // The context the app's start would install.
    kadenzo::TestAppContext context;
    return kadenzo::bench::runGoogleBenchmarks(argc, argv);
}
