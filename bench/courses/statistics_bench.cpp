// The chapter statistics screen with a leaderboard of 1,000 records: from
// its construction to its first frame drawn (goal: under 100 ms), and how
// many list rows that built (rows are built as they scroll into view).
// `--smoke`: one run.
#include "screens/courses/chapter_statistics_screen.h"
#include "services/clock/clock.h"
#include "support/smoke.h"
#include "support/test_app_context.h"
#include "widgets/courses/highscore_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool smoke = kadenzo::bench::takeSmokeFlag(argc, argv);
    QApplication application(argc, argv);
    // The context the app's start would install.
    kadenzo::TestAppContext context;
    QList<kadenzo::HighscoreEntryResponse> records;
    for (int i = 1; i <= 1000; ++i)
    {
        kadenzo::HighscoreEntryResponse entry;
        entry.profile.username = QStringLiteral("player%1").arg(i);
        entry.profile.name = QStringLiteral("Player number %1").arg(i);
        entry.score = 100000.0 / i;
        entry.densePosition = i;
        records.append(entry);
    }

    // The process's one-off costs (the font database, the platform's first
    // window) are not the screen's: a plain page pays them first.
    {
        QLabel warmUp(QStringLiteral("Leaderboards 0123456789"));
        warmUp.resize(375, 800);
        warmUp.show();
        QImage first(375, 800, QImage::Format_ARGB32_Premultiplied);
        warmUp.render(&first);
    }

    const int runs = smoke ? 1 : 30;
    std::vector<double> times;
    int built = 0;
    QImage frame(375, 800, QImage::Format_ARGB32_Premultiplied);
    for (int run = 0; run < runs; ++run)
    {
        QElapsedTimer timer;
        timer.start();
        kadenzo::ChapterStatisticsScreen screen({}, records, {}, kadenzo::systemClock(), nullptr);
        screen.resize(375, 800);
        screen.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        screen.render(&frame);
        times.push_back(timer.nsecsElapsed() / 1e6);
        built = screen.highscoreWidget()->secondColumn()->builtRows() +
                screen.highscoreWidget()->firstColumn()->builtRows();
    }
    const double firstRun = times.front();
    std::sort(times.begin(), times.end());
    std::printf(
        "1000 records: first frame of the first screen %.2f ms, median %.2f ms, max %.2f ms (goal 100 ms); "
        "%d list rows built\n",
        firstRun, times[times.size() / 2], times.back(), built);
    const bool sane =
        kadenzo::bench::smokeCheck(built > 0 && built < 985, "the list rows were not built lazily");
    return smoke && !sane ? 1 : 0;
}
