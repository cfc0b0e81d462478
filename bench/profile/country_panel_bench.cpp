// The country panel's keystroke: the search text changes, the 237 entries
// are filtered and the list is laid out again (goal 4 ms), offscreen.
// `--smoke`: a few keystrokes.
#include "app_localizations.h"
#include "models/classes/location_helper.h"
#include "support/smoke.h"
#include "support/test_app_context.h"
#include "utils/context/app_context.h"
#include "widgets/profile/dialog_list_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    const bool smoke = kadenzo::bench::takeSmokeFlag(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The context the app's start would install.
    kadenzo::TestAppContext context;
    kadenzo::appContext().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QStringList entries;
    for (const kadenzo::Country& country :
         kadenzo::LocationHelper::countries(*kadenzo::appContext().localizations()))
    {
        entries.append(country.flagEmoji() + QStringLiteral("  ") + country.name);
    }
    kadenzo::DialogListWidget panel(entries, [](int) {});
    panel.resize(kadenzo::DialogListWidget::kWidth, 780);
    panel.show();
    QApplication::processEvents();

    // A user typing "united k", deleting it, and typing "sa".
    const QStringList queries = {
        QStringLiteral("u"),       QStringLiteral("un"),       QStringLiteral("uni"),
        QStringLiteral("unit"),    QStringLiteral("unite"),    QStringLiteral("united"),
        QStringLiteral("united "), QStringLiteral("united k"), QStringLiteral(""),
        QStringLiteral("s"),       QStringLiteral("sa")};
    const int rounds = smoke ? 1 : 200;
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round)
    {
        for (const QString& query : queries)
        {
            QElapsedTimer timer;
            timer.start();
            panel.setQuery(query);
            // The layouts waiting for the next frame.
            panel.layout()->activate();
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double worst = times.back();
    std::printf(
        "country panel keystroke: median %.3f ms, p95 %.3f ms, worst %.3f ms (goal 4 ms, %zu keystrokes)\n",
        median, times[times.size() * 95 / 100], worst, times.size());
    const bool sane =
        kadenzo::bench::smokeCheck(median > 0 && panel.shownEntries().size() > 1, "country panel");
    return smoke && !sane ? 1 : 0;
}
