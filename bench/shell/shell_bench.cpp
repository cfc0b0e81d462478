// The app shell's speed: from the app module's entry point to its first
// frame with an existing database (goal 300 ms), and one full repaint of
// the shell drawn at ratio 1.1 (goal 8 ms).
//
// Each start runs in a child process of its own (the app module keeps its
// state for the process), on a temporary profile whose preferences say the
// first-run guide was done; the first, unmeasured start creates the
// database.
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

// Notes the first paint of the viewport once the app's root is in the canvas.
class FirstFrame : public QObject
{
public:
    explicit FirstFrame(QGraphicsView* canvas) : m_canvas(canvas)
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
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QGraphicsView* m_canvas;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// One start: prints "start <ms>" and, once the shell shows, "repaint
// <median ms> <max ms>" over `repaintCount` repaints. The first start marks
// the guide as done, as a finished guide leaves it, before it starts.
int runChild(bool first, int repaintCount)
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
    FirstFrame frame(canvas);
    canvas->show();
    if (!QTest::qWaitFor([&frame] { return frame.seen; }, 30000))
    {
        std::fprintf(stderr, "no first frame of the app\n");
        return 1;
    }
    std::printf("start %.2f\n", clock.nsecsElapsed() / 1e6);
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
        return runChild(arguments.contains(QStringLiteral("--first")), repaintCount);
    }

    QTemporaryDir profile;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), profile.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), profile.filePath(QStringLiteral("config")));
    // A child's output; what it said on stderr goes on to ours.
    auto child = [&environment, smoke](const QStringList& extra)
    {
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
    child({QStringLiteral("--first")}); // creates the database

    const int kRuns = smoke ? 1 : 10;
    std::vector<double> starts;
    std::vector<double> repaintMedians;
    std::vector<double> repaintMaxima;
    for (int i = 0; i < kRuns; ++i)
    {
        for (const QString& line : child({}).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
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
    if (starts.empty() || repaintMedians.empty())
    {
        std::fprintf(stderr, "the app did not start\n");
        return 1;
    }
    if (smoke &&
        !kadenzo::bench::smokeCheck(int(starts.size()) == kRuns && int(repaintMedians.size()) == kRuns,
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
    return 0;
}
