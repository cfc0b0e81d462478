// The app shell's speed: from the app module's entry point to its first
// frame with an existing database (goal 300 ms), one full repaint of the
// shell drawn at ratio 1.1 (goal 8 ms), and on a new profile from the entry
// point to the first frame that shows the welcome page (goal 1 s).
//
// Each start runs in a child process of its own (the app module keeps its
// state for the process). The shell's starts share a temporary profile whose
// preferences say the first-run guide was done; the first, unmeasured start
// creates the database. Each welcome start has an empty profile of its own.
//
//   kadenzo_shell_bench [--smoke]
// `--smoke`: one measured start and two repaints.
#include "glintel/engine.h"
#include "glintel/project.h"
#include "support/smoke.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

QWidget* appRoot(QGraphicsView* canvas)
{
    if (!canvas || !canvas->scene())
    {
        return nullptr;
    }
    for (QGraphicsItem* item : canvas->scene()->items())
    {
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item); proxy && proxy->widget())
        {
            return proxy->widget();
        }
    }
    return nullptr;
}

// Notes the first paint of the viewport once the app's root is in the canvas
// (with `page`: once a visible page of that name is in the root).
class FirstFrame : public QObject
{
public:
    explicit FirstFrame(QGraphicsView* canvas, QString page = {}) : m_canvas(canvas), m_page(std::move(page))
    {
        canvas->viewport()->installEventFilter(this);
    }
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen)
        {
            QWidget* root = appRoot(m_canvas);
            seen = root && root->objectName() == QLatin1String("KadenzoApp");
            if (seen && !m_page.isEmpty())
            {
                const QWidget* page = root->findChild<QWidget*>(m_page);
                seen = page && page->isVisible();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QGraphicsView* m_canvas;
    QString m_page;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// One start: prints "start <ms>" and, once the shell shows, "repaint
// <median ms> <max ms>" over `repaintCount` repaints. The first start marks
// the guide as done, as a finished guide leaves it, before it starts. A
// welcome start (on an empty profile) prints "welcome <ms>" at the first
// frame that shows the welcome page, and ends.
int runChild(bool first, bool welcome, int repaintCount)
{
    if (first)
    {
        QSettings preferences(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                                  QStringLiteral("/preferences.ini"),
                              QSettings::IniFormat);
        preferences.setValue(QStringLiteral("tried_onboarding"), QStringLiteral("true"));
    }
    QElapsedTimer clock;
    clock.start();
    glintel::Engine engine{glintel::Project(QStringLiteral("data"))};
    if (!engine.run())
    {
        std::fprintf(stderr, "%s\n", qPrintable(engine.errorString()));
        return 1;
    }
    auto* canvas = qobject_cast<QGraphicsView*>(engine.takeRootWidget());
    if (!canvas)
    {
        return 1;
    }
    canvas->resize(1000, 700); // drawn at 1 / 1.1
    FirstFrame frame(canvas, welcome ? QStringLiteral("IntroScreen") : QString());
    canvas->show();
    if (!QTest::qWaitFor([&frame] { return frame.seen; }, 30000))
    {
        std::fprintf(stderr, welcome ? "the welcome page did not show\n" : "no first frame of the app\n");
        return 1;
    }
    std::printf(welcome ? "welcome %.2f\n" : "start %.2f\n", clock.nsecsElapsed() / 1e6);
    if (welcome)
    {
        delete canvas;
        return 0;
    }
    if (!QTest::qWaitFor(
            [canvas] { return appRoot(canvas)->findChild<QWidget*>(QStringLiteral("TabBarWidget")); }, 30000))
    {
        std::fprintf(stderr, "the shell's tab bar did not show\n");
        return 1;
    }
    QTest::qWait(100);
    std::vector<double> repaints;
    for (int i = 0; i < repaintCount; ++i)
    {
        QElapsedTimer one;
        one.start();
        canvas->viewport()->repaint();
        repaints.push_back(one.nsecsElapsed() / 1e6);
    }
    std::printf("repaint %.3f %.3f\n", median(repaints), *std::max_element(repaints.begin(), repaints.end()));
    delete canvas;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    const bool smoke = kadenzo::bench::takeSmokeFlag(argc, argv);
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int repaintCount = smoke ? 2 : 200;
    if (arguments.contains(QStringLiteral("--child")))
    {
        return runChild(arguments.contains(QStringLiteral("--first")),
                        arguments.contains(QStringLiteral("--welcome")), repaintCount);
    }

    // A child's output on a profile of `profile`; what it said on stderr
    // goes on to ours.
    auto child = [smoke](const QTemporaryDir& profile, const QStringList& extra)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), profile.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), profile.filePath(QStringLiteral("config")));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(),
                      QStringList{QStringLiteral("--child")} + extra +
                          (smoke ? QStringList{QStringLiteral("--smoke")} : QStringList{}));
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
        {
            std::fprintf(stderr, "a start failed (exit code %d)\n", process.exitCode());
        }
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    const QTemporaryDir profile;
    child(profile, {QStringLiteral("--first")}); // creates the database

    const int kRuns = smoke ? 1 : 10;
    std::vector<double> starts;
    std::vector<double> repaintMedians;
    std::vector<double> repaintMaxima;
    for (int i = 0; i < kRuns; ++i)
    {
        for (const QString& line : child(profile, {}).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        {
            const QStringList parts = line.split(QLatin1Char(' '));
            if (parts.at(0) == QLatin1String("start"))
            {
                starts.push_back(parts.at(1).toDouble());
            }
            else if (parts.at(0) == QLatin1String("repaint") && parts.size() == 3)
            {
                repaintMedians.push_back(parts.at(1).toDouble());
                repaintMaxima.push_back(parts.at(2).toDouble());
            }
        }
    }
    // Each welcome start on an empty profile of its own.
    std::vector<double> welcomes;
    for (int i = 0; i < kRuns; ++i)
    {
        const QStringList parts =
            child(QTemporaryDir(), {QStringLiteral("--welcome")}).trimmed().split(QLatin1Char(' '));
        if (parts.size() == 2 && parts.at(0) == QLatin1String("welcome"))
        {
            welcomes.push_back(parts.at(1).toDouble());
        }
    }
    if (starts.empty() || repaintMedians.empty() || welcomes.empty())
    {
        std::fprintf(stderr, "the app did not start\n");
        return 1;
    }
    if (smoke &&
        !kadenzo::bench::smokeCheck(int(starts.size()) == kRuns && int(repaintMedians.size()) == kRuns &&
                                        int(welcomes.size()) == kRuns,
                                    "a start was not measured"))
    {
        return 1;
    }
    std::printf("entry point to first frame (existing database), %d starts: median %.1f ms, max %.1f ms "
                "(goal <= 300 ms)\n",
                int(starts.size()), median(starts), *std::max_element(starts.begin(), starts.end()));
    std::printf("full repaint at ratio 1.1 (1000 x 700 window): median %.2f ms, worst run's max %.2f ms "
                "(goal <= 8 ms)\n",
                median(repaintMedians), *std::max_element(repaintMaxima.begin(), repaintMaxima.end()));
    std::printf("entry point to the welcome page's first frame (empty profile), %d starts: median %.1f ms, "
                "max %.1f ms (goal <= 1000 ms)\n",
                int(welcomes.size()), median(welcomes), *std::max_element(welcomes.begin(), welcomes.end()));
    return 0;
}
